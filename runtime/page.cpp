// Stored pages (runtime/detail/page_file.h), in thousandths of an inch:
// their size, a drawing scaled to the size asked for, and their texts.
#include "runtime/page.h"

#include <QImage>
#include <QPainter>

#include "runtime/detail/page_file.h"

namespace rt {

PageSize pageSize(const std::string& path) { return storedPageSize(path); }

// Defined here, not in the header, so users of PageImage need no Qt. Copies share one Impl through
// the shared_ptr, so copying a page does not copy its pixels.
struct PageImage::Impl {
  QImage image;
};

PageImage::PageImage() = default;
PageImage::~PageImage() = default;
PageImage::PageImage(const PageImage&) = default;
PageImage& PageImage::operator=(const PageImage&) = default;
PageImage::PageImage(std::shared_ptr<Impl> impl) : d_(std::move(impl)) {}
// Covers both an image never drawn and a QImage that could not be allocated; the accessors below
// test it before touching d_.
bool PageImage::isNull() const { return !d_ || d_->image.isNull(); }
int PageImage::width() const { return isNull() ? 0 : d_->image.width(); }
int PageImage::height() const { return isNull() ? 0 : d_->image.height(); }
int PageImage::stride() const { return isNull() ? 0 : static_cast<int>(d_->image.bytesPerLine()); }
const std::uint8_t* PageImage::bits() const { return isNull() ? nullptr : d_->image.constBits(); }
std::uint32_t PageImage::pixel(int x, int y) const {
  // 0 is no drawn colour: opaque black reads as 0xFF000000.
  if (isNull() || !d_->image.valid(x, y)) return 0;
  return d_->image.pixel(x, y);
}
bool PageImage::savePng(const std::string& path) const {
  return !isNull() && d_->image.save(QString::fromStdString(path), "PNG");
}

PageImage renderPage(const std::string& path, int widthPx, int heightPx) {
  StoredPage page;
  if (widthPx <= 0 || heightPx <= 0 || !page.load(path).ok()) return {};
  auto impl = std::make_shared<PageImage::Impl>();
  impl->image = QImage(widthPx, heightPx, QImage::Format_RGB32);
  // A new QImage holds uninitialised pixels, so the ground must be painted first.
  impl->image.fill(Qt::white);
  QPainter painter(&impl->image);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
  // Each axis has its own scale, so other proportions stretch the page: 8500 × 11000 drawn at 850
  // × 1100 scales by 0.1 both ways.
  painter.scale(qreal(widthPx) / page.width(), qreal(heightPx) / page.height());
  page.play(painter, 1.0);
  // Drawing must be finished before the image is handed out.
  painter.end();
  return PageImage(std::move(impl));
}

std::vector<PageText> pageTexts(const std::string& path) {
  StoredPage page;
  if (!page.load(path).ok()) return {};
  return page.texts();
}

}  // namespace rt
