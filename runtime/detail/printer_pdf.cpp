// Page files to PDF: each stored picture is played onto a QPdfWriter page,
// scaled from thousandths of an inch to the writer's resolution. Text stays
// text (fonts embedded), lines and boxes stay vectors. Pages are read one at a
// time, so a long report needs no more memory than a short one.
#include "runtime/detail/printer_pdf.h"

#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>

#include <cerrno>

#include "runtime/detail/page_play.h"

namespace rt {

namespace {

constexpr int kResolution = 1200;   // dots per inch of the PDF's user space

Status loadPage(const std::string& path, QPicture& picture) {
  const QString name = QString::fromStdString(path);
  if (!QFileInfo::exists(name)) return Status::failure(err::FileMissing, "File Not Found: " + path);
  if (!picture.load(name) || picture.boundingRect().isEmpty())
    return Status::failure(err::InvalidFile, "Not a valid page: " + path);
  return Status::success();
}

QPageSize pdfPageSize(const QPicture& picture) {
  const QRect r = picture.boundingRect();
  return QPageSize(QSizeF(r.width() / 1000.0, r.height() / 1000.0), QPageSize::Inch, QString(),
                   QPageSize::ExactMatch);
}

}  // namespace

Status writePagesPdf(const std::vector<std::string>& pages, std::string_view title,
                     const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    return Status::driver(EIO, "Cannot write " + path + ": " + file.errorString().toStdString());
  QPdfWriter pdf(&file);
  pdf.setResolution(kResolution);
  pdf.setCreator(QStringLiteral("Zentil"));
  pdf.setTitle(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
  pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
  QPainter painter;
  Status status;
  for (std::size_t i = 0; i < pages.size() && status.ok(); ++i) {
    QPicture picture;
    status = loadPage(pages[i], picture);
    if (!status.ok()) break;
    pdf.setPageSize(pdfPageSize(picture));
    if (i == 0) {
      if (!painter.begin(&pdf)) status = Status::driver(EIO, "Cannot start the PDF " + path);
    } else if (!pdf.newPage()) {
      status = Status::driver(EIO, "Cannot add a page to " + path);
    }
    if (!status.ok()) break;
    playPage(painter, picture, kResolution / 1000.0);
  }
  if (painter.isActive()) painter.end();
  if (status.ok() && (!file.flush() || file.error() != QFileDevice::NoError))
    status = Status::driver(EIO, "Cannot write " + path + ": " + file.errorString().toStdString());
  file.close();
  return status;
}

}  // namespace rt
