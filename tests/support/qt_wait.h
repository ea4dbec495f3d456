// Helpers for tests that run under the Qt presenter: running Qt's events until
// something holds (so a hang fails instead of freezing the run), finding a
// window by its title in the model and on screen, and a program that is only
// a frame.
#pragma once
#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QTest>

#include <functional>
#include <string>
#include <string_view>

#include "runtime/window.h"

namespace testsupport {

// Runs Qt's events until `done` holds; false after `ms` without it.
inline bool waitFor(const std::function<bool()>& done, int ms = 5000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > ms) return false;
    QTest::qWait(5);
  }
  return true;
}

// The open window of the model with this title.
inline rt::Window* modelWindow(std::string_view title) {
  for (rt::Window* w : rt::openWindows())
    if (w->title() == title) return w;
  return nullptr;
}

// The frame's child window with this title, under any top-level window.
inline QMdiSubWindow* subWindowTitled(const QString& title) {
  for (QWidget* top : QApplication::topLevelWidgets())
    for (auto* sub : top->findChildren<QMdiSubWindow*>())
      if (sub->windowTitle() == title) return sub;
  return nullptr;
}

// The visible window, top-level or a child of one, with this title.
inline QWidget* shownWindowTitled(const QString& title) {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->isVisible() && top->windowTitle() == title) return top;
    for (QWidget* w : top->findChildren<QWidget*>())
      if (!w->isWindow() && w->windowTitle() == title && w->isVisible()) return w;
  }
  return nullptr;
}

// The frame's child window with this title once it is shown and has settled.
inline QMdiSubWindow* shownSubWindow(const std::string& title) {
  const QString t = QString::fromStdString(title);
  if (!waitFor([&] { return subWindowTitled(t) && subWindowTitled(t)->isVisible(); })) return nullptr;
  QTest::qWait(20);
  return subWindowTitled(t);
}

// A program that is a frame ("Application", 400 × 240 dialog units) until it
// closes; the tests' procedures open their windows in it.
inline void frameOnlyProgram() {
  rt::WindowDef f;
  f.structure = "TEST$FRAME";
  f.title = "Application";
  f.at = {-1, -1, 400, 240};
  f.frame = true;
  f.mdi = false;
  rt::Window frame(f);
  frame.open();
  while (frame.accept()) {
  }
}

// The frame "Application" on screen.
inline QMainWindow* shownFrame() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* m = qobject_cast<QMainWindow*>(w); m && m->isVisible() && m->windowTitle() == "Application") return m;
  return nullptr;
}

}  // namespace testsupport
