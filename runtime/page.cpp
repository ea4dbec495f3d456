// Stored pages: QPicture files in thousandths of an inch, whose bounding
// rectangle is the page. Drawing scales them to the size asked for; reading
// their texts replays them onto a paint engine that only writes texts down.
#include "runtime/page.h"

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPicture>
#include <QTextItem>

#include "runtime/detail/page_play.h"

#include <climits>
#include <cmath>

namespace rt {

namespace {

bool loadPage(const std::string& path, QPicture& picture) {
  if (!picture.load(QString::fromStdString(path))) return false;
  const QRect r = picture.boundingRect();
  return r.width() > 0 && r.height() > 0;
}

// A paint engine that keeps the texts drawn on it and ignores all else.
class TextCatcher : public QPaintEngine {
 public:
  TextCatcher() : QPaintEngine(QPaintEngine::AllFeatures) {}
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState& state) override {
    if (state.state() & QPaintEngine::DirtyTransform) transform_ = state.transform();
  }
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawPath(const QPainterPath&) override {}
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
  void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
  void drawTextItem(const QPointF& p, const QTextItem& item) override {
    const QPointF at = transform_.map(p);
    texts.push_back({static_cast<int>(std::lround(at.x())), static_cast<int>(std::lround(at.y())),
                     item.text().toStdString()});
  }
  Type type() const override { return QPaintEngine::User; }

  std::vector<PageText> texts;

 private:
  QTransform transform_;
};

class TextDevice : public QPaintDevice {
 public:
  explicit TextDevice(QRect page) : page_(page) {}
  QPaintEngine* paintEngine() const override { return &engine; }
  mutable TextCatcher engine;

 protected:
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmWidth: return page_.width();
      case PdmHeight: return page_.height();
      case PdmWidthMM: return page_.width() * 254 / 10000;
      case PdmHeightMM: return page_.height() * 254 / 10000;
      case PdmNumColors: return INT_MAX;
      case PdmDepth: return 32;
      case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 1000;
      case PdmDevicePixelRatio: return 1;
      case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
      default: return 0;
    }
  }

 private:
  QRect page_;
};

}  // namespace

PageSize pageSize(const std::string& path) {
  QPicture picture;
  if (!loadPage(path, picture)) return {};
  return {picture.boundingRect().width(), picture.boundingRect().height()};
}

struct PageImage::Impl {
  QImage image;
};

PageImage::PageImage() = default;
PageImage::~PageImage() = default;
PageImage::PageImage(const PageImage&) = default;
PageImage& PageImage::operator=(const PageImage&) = default;
PageImage::PageImage(std::shared_ptr<Impl> impl) : d_(std::move(impl)) {}
bool PageImage::isNull() const { return !d_ || d_->image.isNull(); }
int PageImage::width() const { return isNull() ? 0 : d_->image.width(); }
int PageImage::height() const { return isNull() ? 0 : d_->image.height(); }
int PageImage::stride() const { return isNull() ? 0 : static_cast<int>(d_->image.bytesPerLine()); }
const std::uint8_t* PageImage::bits() const { return isNull() ? nullptr : d_->image.constBits(); }
std::uint32_t PageImage::pixel(int x, int y) const {
  if (isNull() || !d_->image.valid(x, y)) return 0;
  return d_->image.pixel(x, y);
}
bool PageImage::savePng(const std::string& path) const {
  return !isNull() && d_->image.save(QString::fromStdString(path), "PNG");
}

PageImage renderPage(const std::string& path, int widthPx, int heightPx) {
  QPicture picture;
  if (widthPx <= 0 || heightPx <= 0 || !loadPage(path, picture)) return {};
  auto impl = std::make_shared<PageImage::Impl>();
  impl->image = QImage(widthPx, heightPx, QImage::Format_RGB32);
  impl->image.fill(Qt::white);
  QPainter painter(&impl->image);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
  const QRect page = picture.boundingRect();
  painter.scale(qreal(widthPx) / page.width(), qreal(heightPx) / page.height());
  playPage(painter, picture, 1.0);
  painter.end();
  return PageImage(std::move(impl));
}

std::vector<PageText> pageTexts(const std::string& path) {
  QPicture picture;
  if (!loadPage(path, picture)) return {};
  TextDevice device(picture.boundingRect());
  QPainter painter(&device);
  playPage(painter, picture, 1.0);
  painter.end();
  return std::move(device.engine.texts);
}

}  // namespace rt
