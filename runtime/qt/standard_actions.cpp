// The standard actions of menu items and buttons: closing a window, the
// clipboard commands on the focused control, arranging the frame's child
// windows, printer setup (the printer layer's dialog, unless a hook is set) and
// help (the manual at the window's section).
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>

#include "runtime/help_section.h"
#include "runtime/printer.h"
#include "runtime/qt/application.h"
#include "runtime/qt/help_window.h"
#include "runtime/qt/presenter.h"
#include "runtime/qt/window_view.h"

namespace rt::qt {
namespace {

std::function<void()>& printSetupHandler() {
  static std::function<void()> handler;
  return handler;
}

enum class Clip { Cut, Copy, Paste };

void onFocused(Clip what) {
  QWidget* w = QApplication::focusWidget();
  if (auto* e = qobject_cast<QLineEdit*>(w)) {
    if (what == Clip::Cut) e->cut();
    else if (what == Clip::Copy) e->copy();
    else e->paste();
  } else if (auto* t = qobject_cast<QPlainTextEdit*>(w)) {
    if (what == Clip::Cut) t->cut();
    else if (what == Clip::Copy) t->copy();
    else t->paste();
  } else if (auto* r = qobject_cast<QTextEdit*>(w)) {
    if (what == Clip::Cut) r->cut();
    else if (what == Clip::Copy) r->copy();
    else r->paste();
  }
}

// Minimised child windows in a row along the bottom of the area.
void arrangeIcons(QMdiArea* area) {
  int x = 0;
  const int bottom = area->viewport()->height();
  for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::CreationOrder)) {
    if (!sub->isMinimized()) continue;
    sub->move(x, std::max(0, bottom - sub->height()));
    x += sub->width();
  }
}

}  // namespace

void setPrintSetupHandler(std::function<void()> handler) { printSetupHandler() = std::move(handler); }

// Called by the model from a runtime thread: the work itself runs after the
// turn, from the event loop.
void WindowView::standardAction(StdAction action) {
  QPointer<QMdiArea> area = presenter_.frame() ? presenter_.frame()->area() : nullptr;
  auto later = [this](std::function<void()> work) { QTimer::singleShot(0, this, std::move(work)); };
  switch (action) {
    case StdAction::Close:
      later([this] { report([](Window& w) { w.userClose(); }); });
      break;
    case StdAction::Cut: later([] { onFocused(Clip::Cut); }); break;
    case StdAction::Copy: later([] { onFocused(Clip::Copy); }); break;
    case StdAction::Paste: later([] { onFocused(Clip::Paste); }); break;
    case StdAction::Tile:
      later([area] { if (area) area->tileSubWindows(); });
      break;
    case StdAction::Cascade:
      later([area] { if (area) area->cascadeSubWindows(); });
      break;
    case StdAction::ArrangeIcons:
      later([area] { if (area) arrangeIcons(area); });
      break;
    case StdAction::PrintSetup:
      later([] {
        if (printSetupHandler())
          printSetupHandler()();
        else
          printSetupDialog();
      });
      break;
    case StdAction::Help: {
      const std::string section = helpSection(window_.definition());
      later([section] { showHelp(section); });
      break;
    }
    case StdAction::None:
      break;
  }
}

}  // namespace rt::qt
