// A window's menu bar built from its menu definitions: menus, items and
// separators, the items' messages as status-bar hints, and the "&Window" menu
// that lists the frame's open child windows.
#pragma once
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <map>
#include <vector>

#include "runtime/window.h"

namespace rt::qt {

class WindowView;

class MenuBarView {
 public:
  MenuBarView(WindowView& owner, QMenuBar* bar);
  // Shows the model's state of menu entry `number` (negative).
  void refresh(int number);
  void refreshAll();

 private:
  void build(const std::vector<ControlDef>& defs, QWidget* into);
  void chosen(const ControlDef& def, int number);
  void listWindows();

  WindowView& owner_;
  QMenuBar* bar_;
  std::map<int, QAction*> actions_;
  QPointer<QMenu> windowMenu_;
  std::vector<QAction*> windowItems_;
};

}  // namespace rt::qt
