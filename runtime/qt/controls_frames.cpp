// Panels, groups, boxes, lines, regions and images: what a window draws
// around and beneath its other controls.
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QSvgRenderer>

#include "runtime/dialog.h"
#include "runtime/qt/control_kinds.h"
#include "runtime/qt/window_view.h"

namespace rt::qt {
namespace {

class FrameView : public ControlView {
 public:
  FrameView(WindowView& owner, const Control& c, QWidget* container) : ControlView(owner, c) {
    switch (c.def.kind) {
      case Kind::Group:
        if (!c.text.empty()) {
          group_ = new QGroupBox(container);
          widget_ = group_;
        } else {
          widget_ = new QWidget(container);   // a group without a caption draws nothing
          widget_->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        break;
      case Kind::Panel: {
        auto* f = new QFrame(container);
        f->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        widget_ = f;
        break;
      }
      case Kind::Box: {
        auto* f = new QFrame(container);
        f->setFrameStyle(QFrame::Box | QFrame::Plain);
        widget_ = f;
        break;
      }
      case Kind::Line: {
        line_ = new QFrame(container);
        line_->setFrameShadow(QFrame::Sunken);
        widget_ = line_;
        break;
      }
      default:
        widget_ = new QWidget(container);
        widget_->setAttribute(Qt::WA_TransparentForMouseEvents);
        break;
    }
    widget_->setFocusPolicy(Qt::NoFocus);
  }
  QWidget* widget() const override { return widget_; }
  QWidget* focusTarget() const override { return nullptr; }
  bool isBackground() const override { return kind_ != Kind::Line; }
  void placed() override {
    if (line_) line_->setFrameShape(line_->width() >= line_->height() ? QFrame::HLine : QFrame::VLine);
  }

 protected:
  void show(const Control& c) override {
    if (group_) group_->setTitle(QString::fromStdString(withoutAccessMark(c.text)));
  }

 private:
  QWidget* widget_ = nullptr;
  QGroupBox* group_ = nullptr;
  QFrame* line_ = nullptr;
};

// A picture file (a page of a report, a bitmap) drawn to fill the control.
class ImageWidget : public QWidget {
 public:
  explicit ImageWidget(QWidget* parent) : QWidget(parent) {}
  void setFile(const QString& path) {
    if (path == path_) return;
    path_ = path;
    svg_.reset();
    image_ = QImage();
    picture_ = QPicture();
    if (path.endsWith(".svg", Qt::CaseInsensitive)) {
      svg_ = std::make_unique<QSvgRenderer>(path);
    } else if (!image_.load(path)) {
      picture_.load(path);
    }
    update();
  }
  QSize naturalSize() const {
    if (svg_ && svg_->isValid()) return svg_->defaultSize();
    if (!image_.isNull()) return image_.size();
    return picture_.boundingRect().size();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QRectF target(rect());
    if (svg_ && svg_->isValid()) {
      svg_->render(&p, target);
    } else if (!image_.isNull()) {
      p.setRenderHint(QPainter::SmoothPixmapTransform);
      p.drawImage(target, image_);
    } else if (!picture_.isNull()) {
      const QRect b = picture_.boundingRect();
      if (b.width() > 0 && b.height() > 0) {
        p.scale(target.width() / b.width(), target.height() / b.height());
        p.translate(-b.topLeft());
        p.drawPicture(0, 0, picture_);
      }
    }
  }

 private:
  QString path_;
  std::unique_ptr<QSvgRenderer> svg_;
  QImage image_;
  QPicture picture_;
};

class ImageView : public ControlView {
 public:
  ImageView(WindowView& owner, const Control& c, QWidget* container)
      : ControlView(owner, c), image_(new ImageWidget(container)) {
    image_->setFocusPolicy(Qt::NoFocus);
  }
  QWidget* widget() const override { return image_; }
  QWidget* focusTarget() const override { return nullptr; }
  QSize defaultSize(const Control&) const override {
    const QSize s = image_->naturalSize();
    return s.isEmpty() ? QSize(owner_.units().x(40), owner_.units().y(40)) : s;
  }

 protected:
  void show(const Control& c) override {
    image_->setFile(QString::fromStdString(c.use.bound() && !c.shown.empty() ? c.shown : c.text));
  }

 private:
  ImageWidget* image_;
};

}  // namespace

std::unique_ptr<ControlView> makeFrameView(WindowView& owner, const Control& c, QWidget* container) {
  return std::make_unique<FrameView>(owner, c, container);
}
std::unique_ptr<ControlView> makeImageView(WindowView& owner, const Control& c, QWidget* container) {
  return std::make_unique<ImageView>(owner, c, container);
}

}  // namespace rt::qt
