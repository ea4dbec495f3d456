// The views of a window's controls: one per control, each showing its
// control's state in the model with a Qt widget and handing the user's input
// on that widget to the model through its window view.
#pragma once
#include <QSize>
#include <QTabWidget>
#include <QWidget>

#include <memory>

#include "runtime/window.h"

namespace rt::qt {

class WindowView;

class ControlView {
 public:
  ControlView(WindowView& owner, const Control& control);
  virtual ~ControlView();
  ControlView(const ControlView&) = delete;
  ControlView& operator=(const ControlView&) = delete;

  int number() const { return number_; }
  Kind kind() const { return kind_; }
  virtual QWidget* widget() const = 0;
  // The widget that takes the keyboard focus; null for controls that take none.
  virtual QWidget* focusTarget() const { return widget(); }
  // Sheets, groups, panels and boxes lie beneath the other controls.
  virtual bool isBackground() const { return false; }

  // Shows the control as the model holds it: geometry, enabled, hidden, tip,
  // accessible name, then what the kind itself shows.
  virtual void refresh(const Control& control);
  // The size in pixels for a control defined without one.
  virtual QSize defaultSize(const Control& control) const;
  // After the control's widget got its geometry.
  virtual void placed() {}

 protected:
  virtual void show(const Control& control) = 0;
  WindowView& owner_;
  const int number_;
  const Kind kind_;
};

// The view for a control of any kind, its widget a child of `container`.
std::unique_ptr<ControlView> makeControlView(WindowView& owner, const Control& control, QWidget* container);

// A sheet: a tab widget whose pages hold the controls of its tabs.
class SheetView : public ControlView {
 public:
  SheetView(WindowView& owner, const Control& control, QWidget* container);
  QWidget* widget() const override { return tabs_; }
  bool isBackground() const override { return true; }
  QTabWidget* tabs() const { return tabs_; }
  // A new page for the tab `number`; its controls are placed on it.
  QWidget* addPage(int number, const QString& caption);

 protected:
  void show(const Control& control) override;

 private:
  QTabWidget* tabs_;
};

}  // namespace rt::qt
