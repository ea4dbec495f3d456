// Spin boxes, drop-down lists and progress bars.
#include <QComboBox>
#include <QProgressBar>
#include <QSpinBox>

#include <algorithm>
#include <functional>

#include "runtime/qt/control_kinds.h"
#include "runtime/qt/window_view.h"

namespace rt::qt {
namespace {

int shownNumber(const Control& c) { return QString::fromStdString(c.shown).trimmed().toInt(); }

// The arrows (and the arrow keys) step the model's value: a new selection,
// unlike typing, which is taken when it ends.
class ArrowSpinBox : public QSpinBox {
 public:
  explicit ArrowSpinBox(QWidget* parent) : QSpinBox(parent) {}
  std::function<void(int)> stepped;
  void stepBy(int steps) override {
    if (stepped) stepped(steps);
    else QSpinBox::stepBy(steps);
  }
};

class SpinView : public ControlView, public Committing {
 public:
  SpinView(WindowView& owner, const Control& c, QWidget* container)
      : ControlView(owner, c), spin_(new ArrowSpinBox(container)) {
    spin_->setKeyboardTracking(false);   // a value is taken when typing ends
    spin_->setSingleStep(std::max(1, c.def.step));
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
  void commit() override { spin_->interpretText(); }

 protected:
  void show(const Control& c) override {
    if (spin_->minimum() != c.low || spin_->maximum() != c.high) spin_->setRange(c.low, std::max(c.low, c.high));
    const int value = std::clamp(shownNumber(c), spin_->minimum(), spin_->maximum());
    if (spin_->value() != value) spin_->setValue(value);
    spin_->setReadOnly(c.def.readOnly);
  }

 private:
  ArrowSpinBox* spin_;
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

class ProgressView : public ControlView {
 public:
  ProgressView(WindowView& owner, const Control& c, QWidget* container)
      : ControlView(owner, c), bar_(new QProgressBar(container)) {
    bar_->setTextVisible(false);
  }
  QWidget* widget() const override { return bar_; }
  QWidget* focusTarget() const override { return nullptr; }

 protected:
  void show(const Control& c) override {
    const int high = std::max(c.low, c.high);
    if (bar_->minimum() != c.low || bar_->maximum() != high) bar_->setRange(c.low, high);
    bar_->setValue(std::clamp(shownNumber(c), c.low, high));
  }

 private:
  QProgressBar* bar_;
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
