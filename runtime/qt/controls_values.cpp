// Spin boxes, drop-down lists and progress bars.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QProgressBar>
#include <QProxyStyle>
#include <QSpinBox>
#include <QStyleOptionComplex>
#include <QTimer>

#include <algorithm>
#include <functional>

#include "runtime/picture.h"
#include "runtime/qt/control_kinds.h"
#include "runtime/qt/window_view.h"

namespace rt::qt {
namespace {

int shownNumber(const Control& c) { return QString::fromStdString(c.shown).trimmed().toInt(); }

// The arrows (and the arrow keys) step the model's value within its range: a
// new selection, unlike typing, which is taken when it ends. Any number that
// fits the picture's positions can be typed; the model puts one outside the
// range to its nearest bound when it is taken.
class ArrowSpinBox : public QSpinBox {
 public:
  explicit ArrowSpinBox(QWidget* parent) : QSpinBox(parent) {}
  std::function<void(int)> stepped;
  int low = 0, high = 0;   // the model's range
  void stepBy(int steps) override {
    if (stepped) stepped(steps);
    else QSpinBox::stepBy(steps);
  }

 protected:
  StepEnabled stepEnabled() const override {
    if (isReadOnly()) return StepNone;
    StepEnabled on = StepNone;
    if (value() > low) on |= StepDownEnabled;
    if (value() < high) on |= StepUpEnabled;
    return on;
  }
};

// A spin box as narrow as a preview's Across box: its arrows give up width
// to the number, down to a width they can still be told apart in.
class SpinArrowsStyle : public QProxyStyle {
 public:
  SpinArrowsStyle() : QProxyStyle(QApplication::style()->name()) {}
  int needed = 0;   // pixels the edit field must have
  QRect subControlRect(ComplexControl cc, const QStyleOptionComplex* option, SubControl sc,
                       const QWidget* widget) const override {
    QRect r = QProxyStyle::subControlRect(cc, option, sc, widget);
    if (cc != CC_SpinBox || needed <= 0) return r;
    const QRect up = QProxyStyle::subControlRect(cc, option, SC_SpinBoxUp, widget);
    const QRect edit = QProxyStyle::subControlRect(cc, option, SC_SpinBoxEditField, widget);
    constexpr int kNarrowest = 9;
    const int give = std::clamp(needed - edit.width(), 0, std::max(0, up.width() - kNarrowest));
    if (sc == SC_SpinBoxUp || sc == SC_SpinBoxDown) r.setLeft(r.left() + give);
    else if (sc == SC_SpinBoxEditField) r.setRight(r.right() + give);
    return r;
  }
};

// The largest number the picture's positions hold ("n4": 9999).
int typableMaximum(const Control& c) {
  const Picture pic = Picture::parse(c.def->picture);
  int digits = pic.kind == Picture::Kind::Number && pic.width > 0 ? std::min(pic.width, 9) : 9;
  int most = 1;
  while (digits-- > 0) most *= 10;
  return std::max(most - 1, c.high);
}

class SpinView : public ControlView, public Committing {
 public:
  SpinView(WindowView& owner, const Control& c, QWidget* container)
      : ControlView(owner, c), spin_(new ArrowSpinBox(container)), style_(new SpinArrowsStyle) {
    style_->setParent(spin_);
    spin_->setKeyboardTracking(false);   // a value is taken when typing ends
    spin_->setSingleStep(std::max(1, c.def->step));
    spin_->setAlignment(Qt::AlignRight);
    const int n = number_;
    QObject::connect(spin_, &QSpinBox::valueChanged, spin_, [this, n](int value) {
      const std::string t = std::to_string(value);
      owner_.report([n, t](Window& w) { w.userTyped(n, t); });
    });
    spin_->stepped = [this, n](int steps) {
      if (!owner_.report([n, steps](Window& w) { w.userSpin(n, steps); })) spin_->QSpinBox::stepBy(steps);
    };
  }
  QWidget* widget() const override { return spin_; }
  QSize defaultSize(const Control&) const override {
    return QSize(owner_.units().x(30), owner_.units().y(10));
  }
  // Room for the widest number of the range besides the edit field's margins.
  void placed() override {
    const QFontMetrics metrics(spin_->font());
    constexpr int kEditMargins = 2 * 2 + 1;
    const int widest = std::max(metrics.horizontalAdvance(QString::number(spin_->low)),
                                metrics.horizontalAdvance(QString::number(spin_->high)));
    if (style_->needed == widest + kEditMargins) return;
    style_->needed = widest + kEditMargins;
    spin_->setStyle(style_);   // lays the arrows and the edit field out again
  }
  void commit() override { spin_->interpretText(); }

 protected:
  void show(const Control& c) override {
    spin_->low = c.low;
    spin_->high = std::max(c.low, c.high);
    const int low = std::min(0, c.low);
    const int high = typableMaximum(c);
    if (spin_->minimum() != low || spin_->maximum() != high) spin_->setRange(low, high);
    const int value = std::clamp(shownNumber(c), spin_->low, spin_->high);
    if (spin_->value() != value) spin_->setValue(value);
    spin_->setReadOnly(c.def->readOnly);
  }

 private:
  ArrowSpinBox* spin_;
  SpinArrowsStyle* style_;
};

// The rows of its source, first column, as the choices.
class ComboView : public ControlView {
 public:
  ComboView(WindowView& owner, const Control& c, QWidget* container)
      : ControlView(owner, c), combo_(new QComboBox(container)) {
    const int n = number_;
    QObject::connect(combo_, &QComboBox::activated, combo_, [this, n](int index) {
      owner_.report([n, index](Window& w) { w.userSelect(n, index + 1); });
    });
  }
  QWidget* widget() const override { return combo_; }

 protected:
  void show(const Control& c) override {
    QStringList items;
    if (c.from) {
      const int rows = c.from->rowCount();
      for (int r = 1; r <= rows; ++r) items << QString::fromStdString(c.from->cell(r, 1).text());
    }
    if (items != items_) {
      items_ = items;
      combo_->clear();
      combo_->addItems(items);
    }
    const int index = c.selected - 1;
    if (index >= 0 && index < combo_->count() && combo_->currentIndex() != index) combo_->setCurrentIndex(index);
  }

 private:
  QComboBox* combo_;
  QStringList items_;
};

// Each value the bar takes is told to the screen reader, so the bar takes a
// new value at most every kValueIntervalMs: a fast run is heard a few times a
// second, not at every percent. The last value waits for its turn.
constexpr int kValueIntervalMs = 250;

class ProgressView : public ControlView {
 public:
  ProgressView(WindowView& owner, const Control& c, QWidget* container)
      : ControlView(owner, c), bar_(new QProgressBar(container)), due_(new QTimer(bar_)) {
    bar_->setTextVisible(false);
    due_->setSingleShot(true);
    QObject::connect(due_, &QTimer::timeout, bar_, [this] { takeValue(); });
  }
  QWidget* widget() const override { return bar_; }
  QWidget* focusTarget() const override { return nullptr; }

 protected:
  void show(const Control& c) override {
    const int high = std::max(c.low, c.high);
    if (bar_->minimum() != c.low || bar_->maximum() != high) bar_->setRange(c.low, high);
    wanted_ = std::clamp(shownNumber(c), c.low, high);
    if (wanted_ == bar_->value()) {
      due_->stop();
    } else if (!taken_.isValid() || taken_.elapsed() >= kValueIntervalMs) {
      takeValue();
    } else if (!due_->isActive()) {
      due_->start(static_cast<int>(kValueIntervalMs - taken_.elapsed()));
    }
  }

 private:
  void takeValue() {
    bar_->setValue(wanted_);
    taken_.start();
  }

  QProgressBar* bar_;
  QTimer* due_;
  QElapsedTimer taken_;
  int wanted_ = 0;
};

}  // namespace

std::unique_ptr<ControlView> makeSpinView(WindowView& owner, const Control& c, QWidget* container) {
  return std::make_unique<SpinView>(owner, c, container);
}
std::unique_ptr<ControlView> makeComboView(WindowView& owner, const Control& c, QWidget* container) {
  return std::make_unique<ComboView>(owner, c, container);
}
std::unique_ptr<ControlView> makeProgressView(WindowView& owner, const Control& c, QWidget* container) {
  return std::make_unique<ProgressView>(owner, c, container);
}

}  // namespace rt::qt
