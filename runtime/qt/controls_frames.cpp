// Panels, groups, boxes, lines, regions and images: what a window draws
// around and beneath its other controls.
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPicture>
#include <QScrollArea>
#include <QSvgRenderer>

#include <algorithm>
#include <functional>

#include "runtime/dialog.h"
#include "runtime/page.h"
#include "runtime/detail/page_file.h"
#include "runtime/qt/control_kinds.h"
#include "runtime/qt/window_view.h"

namespace rt::qt {
namespace {

// The constructor picks the widget by kind, and the pointers it sets steer the rest: group_ is set
// only for a group with a caption and line_ only for a line, so show() and placed() do nothing for
// the other kinds.
class FrameView : public ControlView {
 public:
  FrameView(WindowView& owner, const Control& c, QWidget* container) : ControlView(owner, c) {
    switch (c.def->kind) {
      case Kind::Group:
        // Decided once, at creation: a group that starts without a caption has no group box, so a
        // caption given later does not appear.
        if (!c.text.empty()) {
          group_ = new QGroupBox(container);
          widget_ = group_;
        } else {
          widget_ = new QWidget(container);   // a group without a caption draws nothing
          // Lets clicks through to the widgets beneath, which this invisible area would otherwise
          // catch.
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
        QPalette colours = f->palette();
        // A negative colour means none was given, and the palette's own stays. A plain frame draws
        // its border in the WindowText colour.
        if (c.def->color >= 0) colours.setColor(QPalette::WindowText, QColor::fromRgb(static_cast<QRgb>(c.def->color)));
        if (c.def->fill >= 0) {
          colours.setColor(QPalette::Window, QColor::fromRgb(static_cast<QRgb>(c.def->fill)));
          // Without this a child widget does not paint its Window colour, and the fill would not
          // show.
          f->setAutoFillBackground(true);
        }
        f->setPalette(colours);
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
  // A line stays among the ordinary controls, so a panel or box does not cover it.
  bool isBackground() const override { return kind_ != Kind::Line; }
  void placed() override {
    // The direction is known only once the line has its size: 200 by 2 pixels gives a horizontal
    // line, 2 by 200 a vertical one, and a square counts as horizontal.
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

// A picture file drawn to fill the widget: a stored report page (kept in its
// proportions, on white), an SVG drawing or a bitmap. Clicks go to `clicked`.
class ImageWidget : public QWidget {
 public:
  explicit ImageWidget(QWidget* parent) : QWidget(parent) {}
  std::function<void()> clicked;

  void setFile(const QString& path) {
    // The same path is not loaded again, even if the file's content has changed since.
    if (path == path_) return;
    path_ = path;
    // The old picture is dropped before loading, so a file that cannot be read leaves the widget
    // empty rather than showing the previous one. storedPage_ is not cleared, and page_ tells
    // whether it counts.
    svg_.reset();
    image_ = QImage();
    picture_ = QPicture();
    page_ = false;
    // An SVG is known by its extension alone. Other files are tried as a stored page, then as a
    // bitmap, and last as a QPicture.
    if (path.endsWith(".svg", Qt::CaseInsensitive)) {
      svg_ = std::make_unique<QSvgRenderer>(path);
    } else if (rt::pageSize(path.toStdString()).valid() && storedPage_.load(path.toStdString()).ok()) {
      page_ = true;
    } else if (!image_.load(path)) {
      picture_.load(path);
    }
    update();
  }
  void setFill(int rgb) {
    if (rgb == fill_) return;
    fill_ = rgb;
    update();
  }
  // Without a readable picture the size is empty, which ImageView::defaultSize() replaces with its
  // own.
  QSize naturalSize() const {
    if (svg_ && svg_->isValid()) return svg_->defaultSize();
    if (!image_.isNull()) return image_.size();
    if (page_) return QSize(storedPage_.width(), storedPage_.height());
    return picture_.boundingRect().size();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QRectF target(rect());
    // A stored page gets white paper unless a fill is set. Other pictures without a fill let the
    // background show through.
    if (fill_ >= 0 || page_) p.fillRect(rect(), QColor::fromRgb(static_cast<QRgb>(fill_ >= 0 ? fill_ : 0xFFFFFF)));
    if (svg_ && svg_->isValid()) {
      svg_->render(&p, target);
    } else if (!image_.isNull()) {
      p.setRenderHint(QPainter::SmoothPixmapTransform);
      p.drawImage(target, image_);
    } else if (page_) {
      const double w = storedPage_.width(), h = storedPage_.height();
      // The smaller ratio keeps the whole page in view, and the rest is split evenly as margins. A
      // page of 600 by 800 in a widget of 300 by 300 gets min(0.5, 0.375) = 0.375, so it is drawn
      // 225 by 300 and moved right by 37.5.
      const double scale = std::min(target.width() / w, target.height() / h);
      p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
      p.translate((target.width() - w * scale) / 2, (target.height() - h * scale) / 2);
      storedPage_.play(p, scale);
    } else if (!picture_.isNull()) {
      const QRect b = picture_.boundingRect();
      // Keeps the divisions below from dividing by zero.
      if (b.width() > 0 && b.height() > 0) {
        // Points pass through the later call first: the translation moves the picture's corner to
        // the origin in its own units, then the scale stretches it. With bounds of 100 by 50 at
        // (10, 20) and a target of 200 by 200, the corner (110, 70) becomes (100, 50) and then
        // (200, 200).
        p.scale(target.width() / b.width(), target.height() / b.height());
        p.translate(-b.topLeft());
        p.drawPicture(0, 0, picture_);
      }
    }
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && clicked) clicked();
    QWidget::mousePressEvent(e);
  }

 private:
  QString path_;
  std::unique_ptr<QSvgRenderer> svg_;
  QImage image_;
  QPicture picture_;
  rt::StoredPage storedPage_;
  bool page_ = false;
  int fill_ = -1;
};

// An image control; with scroll bars it shows its picture at the control's
// extent and scrolls over what does not fit.
class ImageView : public ControlView {
 public:
  ImageView(WindowView& owner, const Control& c, QWidget* container) : ControlView(owner, c) {
    // The definition settles for good whether there is a scroll area; show() can only switch its
    // bars on and off.
    if (c.def->vscroll || c.def->hscroll) {
      scroll_ = new QScrollArea(container);
      scroll_->setFocusPolicy(Qt::NoFocus);
      image_ = new ImageWidget(scroll_);
      scroll_->setWidget(image_);
    } else {
      image_ = new ImageWidget(container);
    }
    image_->setFocusPolicy(Qt::NoFocus);
    const int n = number_;
    image_->clicked = [this, n] {
      // A click goes to the model only while the window has this control alerted for the left
      // button.
      if (!owner_.window().alerted(n, key::MouseLeft)) return;
      owner_.report([n](Window& w) { w.userKey(n, key::MouseLeft); });
    };
  }
  QWidget* widget() const override { return scroll_ ? static_cast<QWidget*>(scroll_) : image_; }
  QWidget* focusTarget() const override { return nullptr; }
  QSize defaultSize(const Control&) const override {
    // Falls back to 40 by 40 dialog units when there is no picture to measure.
    const QSize s = image_->naturalSize();
    return s.isEmpty() ? QSize(owner_.units().x(40), owner_.units().y(40)) : s;
  }

 protected:
  void show(const Control& c) override {
    // A control bound to a value takes its file name from what it shows; while that is empty, or
    // without a binding, its text names the file.
    image_->setFile(QString::fromStdString(c.use.bound() && !c.shown.empty() ? c.shown : c.text));
    image_->setFill(c.def->fill);
    image_->setCursor(c.def->cursor == Cursor::Point ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (!scroll_) return;
    scroll_->setVerticalScrollBarPolicy(c.vscroll ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    scroll_->setHorizontalScrollBarPolicy(c.hscroll ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    const bool extent = c.extentW > 0 && c.extentH > 0;
    // With an extent the image keeps that fixed size and scrolls. Without one, or with only one
    // side given, the scroll area fits the image to its visible part.
    scroll_->setWidgetResizable(!extent);
    if (extent) image_->setFixedSize(owner_.units().x(c.extentW), owner_.units().y(c.extentH));
  }

 private:
  QScrollArea* scroll_ = nullptr;
  ImageWidget* image_ = nullptr;
};

}  // namespace

std::unique_ptr<ControlView> makeFrameView(WindowView& owner, const Control& c, QWidget* container) {
  return std::make_unique<FrameView>(owner, c, container);
}
std::unique_ptr<ControlView> makeImageView(WindowView& owner, const Control& c, QWidget* container) {
  return std::make_unique<ImageView>(owner, c, container);
}

}  // namespace rt::qt
