// Menu bars from menu definitions, and the list of child windows in the
// frame's "&Window" menu.
#include "runtime/qt/menu_bar_view.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include "runtime/dialog.h"
#include "runtime/qt/window_view.h"

namespace rt::qt {
namespace {

// Only a menu without an equate qualifies, and the access mark is stripped before comparing, so
// "&Window" matches.
bool isWindowMenu(const ControlDef& def) {
  return def.kind == Kind::Menu && def.equate.empty() && withoutAccessMark(def.text) == "Window";
}

}  // namespace

// The build has to come first: it fills the number-to-action map that refreshAll walks to apply
// the model's current state.
MenuBarView::MenuBarView(WindowView& owner, QMenuBar* bar) : owner_(owner), bar_(bar) {
  build(owner_.window().definition().menu, bar_);
  refreshAll();
}

// Walks the definitions depth first, adding each entry to `into` in definition order and calling
// itself for a menu's children. An entry without an equate gets number 0 and stays out of
// actions_, so refresh never reaches it and it keeps the state set here.
void MenuBarView::build(const std::vector<ControlDef>& defs, QWidget* into) {
  for (const ControlDef& def : defs) {
    const int number = def.equate.empty() ? 0 : owner_.window().number(def.equate);
    QAction* action = nullptr;
    switch (def.kind) {
      case Kind::Menu: {
        auto* menu = new QMenu(QString::fromStdString(def.text), into);
        into->addAction(menu->menuAction());
        build(def.children, menu);
        if (isWindowMenu(def)) {
          windowMenu_ = menu;
          QObject::connect(menu, &QMenu::aboutToShow, menu, [this] { listWindows(); });
        }
        action = menu->menuAction();
        break;
      }
      case Kind::Separator: {
        action = new QAction(into);
        action->setSeparator(true);
        into->addAction(action);
        break;
      }
      case Kind::MenuItem: {
        action = new QAction(QString::fromStdString(def.text), into);
        into->addAction(action);
        // The handler keeps this pointer, so the window's definition must stay in place for as
        // long as the action can be triggered.
        const ControlDef* d = &def;
        QObject::connect(action, &QAction::triggered, action, [this, d, number] { chosen(*d, number); });
        break;
      }
      // Skips the shared steps below, which would dereference a null action.
      default: continue;
    }
    if (!def.message.empty()) action->setStatusTip(QString::fromStdString(def.message));
    if (!def.tip.empty()) action->setToolTip(QString::fromStdString(def.tip));
    if (def.disabled) action->setEnabled(false);
    if (number != 0) actions_[number] = action;
  }
}

void MenuBarView::chosen(const ControlDef& def, int number) {
  if (number == 0) {
    if (def.action != StdAction::None) owner_.standardAction(def.action);
    return;
  }
  const Control* c = owner_.window().control(number);
  if (c && c->use.bound()) {
    // An item with a variable is a check item: choosing it turns it over.
    const bool on = c->use.number() == 0;
    owner_.report([number, on](Window& w) { w.userCheck(number, on); });
    // Qt has already flipped a checkable action's mark when it emits triggered; this sets the mark
    // from the variable again.
    refresh(number);
    return;
  }
  owner_.report([number](Window& w) { w.userAccept(number); });
}

void MenuBarView::refresh(int number) {
  auto it = actions_.find(number);
  if (it == actions_.end()) return;
  const Control* c = owner_.window().control(number);
  if (!c) return;
  QAction* a = it->second;
  const QString text = QString::fromStdString(c->text);
  if (a->text() != text) a->setText(text);
  a->setEnabled(c->enabled);
  a->setVisible(!c->hidden);
  if (c->use.bound() && !a->isSeparator() && !a->menu()) {
    a->setCheckable(true);
    // setChecked emits toggled but not triggered, so showing the model's state does not run chosen
    // again.
    a->setChecked(c->use.number() != 0);   // the check mark shows the item's variable
  }
}

void MenuBarView::refreshAll() {
  for (const auto& [number, action] : actions_) refresh(number);
}

// The child windows below the menu's own items, the active one checked.
void MenuBarView::listWindows() {
  // Deleting an action also takes it out of the menu. This precedes the early returns so that old
  // entries vanish even when no child window is left.
  for (QAction* a : windowItems_) delete a;
  windowItems_.clear();
  QMdiArea* area = owner_.area();
  if (!windowMenu_ || !area) return;
  const QList<QMdiSubWindow*> subs = area->subWindowList(QMdiArea::CreationOrder);
  if (subs.isEmpty()) return;
  windowItems_.push_back(windowMenu_->addSeparator());
  int i = 0;
  for (QMdiSubWindow* sub : subs) {
    ++i;
    QString title = sub->windowTitle();
    title.replace('&', "&&");
    // The first nine windows get their digit as access key: the third, titled "Orders", becomes
    // "&3 Orders", while the tenth shows its title alone. The title is filled in last, so a "%1"
    // inside it stays literal.
    const QString text = i < 10 ? QString("&%1 %2").arg(i).arg(title) : title;
    QAction* a = windowMenu_->addAction(text);
    a->setCheckable(true);
    a->setChecked(sub == area->activeSubWindow());
    // Becomes null if the child window is destroyed before its entry is chosen.
    QPointer<QMdiSubWindow> target = sub;
    QObject::connect(a, &QAction::triggered, a, [area, target] {
      if (!target) return;
      if (target->isMinimized()) target->showNormal();
      area->setActiveSubWindow(target);
    });
    windowItems_.push_back(a);
  }
}

}  // namespace rt::qt
