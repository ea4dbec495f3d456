// Accessible interfaces for the program's window containers, and the
// announcement of a child window that becomes active.
//
// Qt tells the accessibility bus that a window was activated only for top-level
// windows. A child window of the frame is no top-level window, so its
// activation would pass unheard and a screen reader would meet its first field
// without knowing a new window is there. The child windows therefore get an
// interface of the window role whose state says whether it is the active one,
// and a change of active child is announced as such.
#include "runtime/qt/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStackedWidget>
#include <QTabWidget>

namespace rt::qt {
namespace {

bool isActiveChild(QMdiSubWindow* sub) {
  for (QWidget* p = sub->parentWidget(); p; p = p->parentWidget())
    if (auto* area = qobject_cast<QMdiArea*>(p)) return area->activeSubWindow() == sub && sub->isActiveWindow();
  return false;
}

// A child window of the frame: a window with its title as name, active while
// it is the workspace's active child in the active frame.
class ChildWindowAccessible : public QAccessibleWidget {
 public:
  explicit ChildWindowAccessible(QMdiSubWindow* sub) : QAccessibleWidget(sub, QAccessible::Window) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) {
      const QString name = widget()->accessibleName();
      return name.isEmpty() ? widget()->windowTitle() : name;
    }
    return QAccessibleWidget::text(t);
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.active = isActiveChild(static_cast<QMdiSubWindow*>(widget()));
    return s;
  }
};

// Layout only: a filler without a name, which screen readers pass over on the
// way to the controls inside.
class LayoutAccessible : public QAccessibleWidget {
 public:
  explicit LayoutAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Client) {}
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name || t == QAccessible::Description) return {};
    return QAccessibleWidget::text(t);
  }
};

bool isLayoutContainer(const QString& className, QWidget* w) {
  QWidget* parent = w->parentWidget();
  if (className == QLatin1String("QMdiArea")) return true;   // the frame's workspace
  if (className == QLatin1String("QStackedWidget")) return qobject_cast<QTabWidget*>(parent) != nullptr;
  // A child window's own main window: the child window itself carries the title.
  if (className == QLatin1String("QMainWindow")) return qobject_cast<QMdiSubWindow*>(parent) != nullptr;
  return false;
}

QAccessibleInterface* containerInterface(const QString& className, QObject* object) {
  auto* w = qobject_cast<QWidget*>(object);
  if (!w) return nullptr;
  if (className == QLatin1String("QMdiSubWindow")) return new ChildWindowAccessible(static_cast<QMdiSubWindow*>(w));
  if (isLayoutContainer(className, w)) return new LayoutAccessible(w);
  return nullptr;
}

void announceActive(QWidget* window) {
  QAccessible::State changed;
  changed.active = true;
  QAccessibleStateChangeEvent event(window, changed);
  QAccessible::updateAccessibility(&event);
}

}  // namespace

void installAccessibility() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  QAccessible::installFactory(containerInterface);
}

bool announceChildActivated(QWidget* previous, QWidget* active) {
  if (!QAccessible::isActive() || (active && !active->isActiveWindow())) return false;
  if (previous && previous != active) announceActive(previous);   // its state now says inactive
  if (!active) return true;
  announceActive(active);
  // The control that has the focus comes after the window, so it is heard in it.
  QWidget* focus = QApplication::focusWidget();
  if (focus && active->isAncestorOf(focus)) {
    QAccessibleEvent event(focus, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
  }
  return true;
}

}  // namespace rt::qt
