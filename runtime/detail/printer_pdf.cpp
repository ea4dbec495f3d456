// Page files to PDF: each stored page is played onto a QPdfWriter page,
// scaled from thousandths of an inch to the writer's resolution. Text stays
// text (fonts embedded), lines and boxes stay vectors. Pages are read one at a
// time, so a long report needs no more memory than a short one.
#include "runtime/detail/printer_pdf.h"

#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cerrno>

#include "runtime/detail/page_file.h"

namespace rt {

namespace {

constexpr int kResolution = 1200;   // dots per inch of the PDF's user space

QPageSize pdfPageSize(const StoredPage& page) {
  return QPageSize(QSizeF(page.width() / 1000.0, page.height() / 1000.0), QPageSize::Inch, QString(),
                   QPageSize::ExactMatch);
}

}  // namespace

Status writePagesPdf(const PageFiles& pages, std::string_view title, const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    return Status::driver(EIO, "Cannot write " + path + ": " + file.errorString().toStdString());
  QPdfWriter pdf(&file);
  pdf.setResolution(kResolution);
  pdf.setCreator(QStringLiteral("Zentil"));
  pdf.setTitle(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
  pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
  QPainter painter;
  StoredPage page;   // one page at a time, its memory kept for the next
  Status status;
  for (int i = 0; i < pages.count && status.ok(); ++i) {
    status = page.load(pages.name(i));
    if (!status.ok()) break;
    pdf.setPageSize(pdfPageSize(page));
    if (i == 0) {
      if (!painter.begin(&pdf)) status = Status::driver(EIO, "Cannot start the PDF " + path);
    } else if (!pdf.newPage()) {
      status = Status::driver(EIO, "Cannot add a page to " + path);
    }
    if (!status.ok()) break;
    page.play(painter, kResolution / 1000.0);
  }
  if (painter.isActive()) painter.end();
  if (status.ok() && (!file.flush() || file.error() != QFileDevice::NoError))
    status = Status::driver(EIO, "Cannot write " + path + ": " + file.errorString().toStdString());
  file.close();
  return status;
}

}  // namespace rt
