// Buttons, check boxes and radio buttons.
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include "runtime/qt/button_icons.h"
#include "runtime/qt/control_kinds.h"
#include "runtime/qt/window_view.h"

namespace rt::qt {
namespace {

class ButtonView : public ControlView {
 public:
  ButtonView(WindowView& owner, const Control& c, QWidget* container)
      : ControlView(owner, c), button_(new QPushButton(container)) {
    button_->setAutoDefault(false);
    button_->setDefault(c.def->isDefault);
    if (!c.def->icon.empty()) button_->setIcon(buttonIcon(c.def->icon));
    const int n = number_;
    QObject::connect(button_, &QPushButton::clicked, button_, [this, n] {
      // Pressed without the focus leaving an entry (a screen reader's or
      // voice control's press, Space on a button reached by Tab before the
      // typing was taken): what was typed is taken first.
      owner_.commitEntries();
      owner_.report([n](Window& w) { w.userAccept(n); });
    });
  }
  QWidget* widget() const override { return button_; }
  void placed() override {
    if (button_->icon().isNull()) return;
    const int side = std::max(8, std::min(button_->width(), button_->height()) - 6);
    button_->setIconSize(QSize(side, side));
  }

 protected:
  void show(const Control& c) override {
    const QString text = QString::fromStdString(c.text);
    if (button_->text() != text) button_->setText(text);
    button_->setDefault(c.def->isDefault);
  }

 private:
  QPushButton* button_;
};

// Check boxes and radio buttons: the model keeps which are on; the widgets
// never change that on their own.
class CheckView : public ControlView {
 public:
  CheckView(WindowView& owner, const Control& c, QWidget* container) : ControlView(owner, c) {
    const int n = number_;
    if (c.def->kind == Kind::Radio) {
      auto* radio = new QRadioButton(container);
      radio->setAutoExclusive(false);
      box_ = radio;
      QObject::connect(radio, &QRadioButton::clicked, radio, [this, n, radio] {
        radio->setChecked(true);   // a second click does not turn a radio off
        owner_.report([n](Window& w) { w.userCheck(n, true); });
      });
    } else {
      auto* check = new QCheckBox(container);
      box_ = check;
      QObject::connect(check, &QCheckBox::clicked, check, [this, n](bool on) {
        owner_.report([n, on](Window& w) { w.userCheck(n, on); });
      });
    }
  }
  QWidget* widget() const override { return box_; }

 protected:
  void show(const Control& c) override {
    const QString text = QString::fromStdString(c.text);
    if (box_->text() != text) box_->setText(text);
    if (box_->isChecked() != c.checked) box_->setChecked(c.checked);
  }

 private:
  QAbstractButton* box_ = nullptr;
};

}  // namespace

std::unique_ptr<ControlView> makeButtonView(WindowView& owner, const Control& c, QWidget* container) {
  return std::make_unique<ButtonView>(owner, c, container);
}

std::unique_ptr<ControlView> makeCheckView(WindowView& owner, const Control& c, QWidget* container) {
  return std::make_unique<CheckView>(owner, c, container);
}

}  // namespace rt::qt
