// The tour's steps on the window model and on the message boxes on screen.
#include "user_steps.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QThread>

#include <cstdio>

#include "frame_picture.h"
#include "runtime/detail/pending_dialog.h"

namespace {

// A code outside the list becomes NoButton, for which the box has no button, so answer() reports a
// failure.
QMessageBox::StandardButton StandardButtonOf(int code) {
  switch (code) {
    case rt::button::Ok: return QMessageBox::Ok;
    case rt::button::Yes: return QMessageBox::Yes;
    case rt::button::No: return QMessageBox::No;
    case rt::button::Abort: return QMessageBox::Abort;
    case rt::button::Retry: return QMessageBox::Retry;
    case rt::button::Ignore: return QMessageBox::Ignore;
    case rt::button::Cancel: return QMessageBox::Cancel;
    default: return QMessageBox::NoButton;
  }
}

// Qt may still list hidden boxes among the top-level widgets, hence the visibility test.
QMessageBox* MessageBoxOnScreen() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) return box;
  return nullptr;
}

}  // namespace

// Always returns false, so a step can count, print and return its failure in one statement.
bool UserSteps::failed(const std::string& what) {
  ++failures_;
  std::fprintf(stderr, "zentil-screens: %s\n", what.c_str());
  return false;
}

// `ready` is asked before the clock and the program's end are checked, so it runs at least once,
// and waiting for the program to end succeeds. Any other wait gives up as soon as the program has
// ended. `ready` may itself run events through nested steps, and that time counts against `ms`.
bool UserSteps::waitFor(const std::string& what, const std::function<bool()>& ready, int ms) {
  QElapsedTimer clock;
  clock.start();
  while (!ready()) {
    if (clock.elapsed() > ms || rt::programEnded()) return failed("gave up waiting for " + what);
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(2);
  }
  return true;
}

// With 0 the loop body never runs, so no events are handled; the report progress picture relies on
// this.
void UserSteps::pause(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(2);
  }
}

// Looks through the open windows afresh on each call, so steps fetch the pointer anew instead of
// keeping it across a pause, during which the window may close.
rt::Window* UserSteps::window(std::string_view name) const {
  for (rt::Window* w : rt::openWindows())
    if (w->isOpen() && (w->structure() == name || w->title() == name)) return w;
  return nullptr;
}

bool UserSteps::waitForWindow(std::string_view name) {
  return waitFor("the window " + std::string(name), [&] { return window(name) != nullptr; });
}

bool UserSteps::waitForClosed(std::string_view name) {
  return waitFor("the window " + std::string(name) + " to close", [&] { return window(name) == nullptr; });
}

// Finds the window and control for a step, noting a failure if either is missing. An empty equate
// asks for the window alone and gives number 0; for a named control, 0 means it does not exist.
rt::Window* UserSteps::need(std::string_view name, std::string_view equate, int& number) {
  rt::Window* w = window(name);
  if (!w) {
    failed("no open window " + std::string(name));
    return nullptr;
  }
  number = equate.empty() ? 0 : w->number(equate);
  if (!equate.empty() && number == 0) {
    failed("no control " + std::string(equate) + " in " + std::string(name));
    return nullptr;
  }
  return w;
}

bool UserSteps::press(std::string_view name, std::string_view equate, int settleMs) {
  int n = 0;
  rt::Window* w = need(name, equate, n);
  if (!w) return false;
  // Set before the action, so the mouse key is already in place when userAccept runs.
  rt::setKeyCode(rt::key::MouseLeft);
  w->userAccept(n);
  pause(settleMs);
  return true;
}

bool UserSteps::selectRow(std::string_view name, std::string_view equate, int row) {
  int n = 0;
  rt::Window* w = need(name, equate, n);
  if (!w) return false;
  rt::setKeyCode(rt::key::MouseLeft);
  w->userSelect(n, row);
  pause();
  return true;
}

// Selects the row first, as the first click would, then sends the double-click key to the list,
// which carries no row of its own.
bool UserSteps::doubleClick(std::string_view name, std::string_view equate, int row) {
  int n = 0;
  rt::Window* w = need(name, equate, n);
  if (!w) return false;
  rt::setKeyCode(rt::key::MouseLeft);
  w->userSelect(n, row);
  pause(100);
  w->userKey(n, rt::key::MouseLeft2);
  pause();
  return true;
}

bool UserSteps::spin(std::string_view name, std::string_view equate, int steps) {
  int n = 0;
  rt::Window* w = need(name, equate, n);
  if (!w) return false;
  w->userSpin(n, steps);
  pause();
  return true;
}

bool UserSteps::type(std::string_view name, std::string_view equate, std::string_view text) {
  int n = 0;
  rt::Window* w = need(name, equate, n);
  if (!w) return false;
  // Focus moves to the field before the text arrives, as it would for a user.
  w->userFocus(n);
  w->userTyped(n, text);
  pause();
  return true;
}

bool UserSteps::key(std::string_view name, std::string_view equate, int code, std::string_view character) {
  int n = 0;
  rt::Window* w = need(name, equate, n);
  if (!w) return false;
  w->userKey(n, code, character);
  pause();
  return true;
}

bool UserSteps::dragThumb(std::string_view name, std::string_view equate, int thumb) {
  int n = 0;
  rt::Window* w = need(name, equate, n);
  if (!w) return false;
  w->userDragThumb(n, thumb);
  pause();
  return true;
}

bool UserSteps::close(std::string_view name) {
  int n = 0;
  rt::Window* w = need(name, "", n);
  if (!w) return false;
  w->userClose();
  pause();
  return true;
}

const rt::PendingDialog* UserSteps::waitingMessage() {
  for (const rt::PendingDialog* d : rt::pendingDialogs())
    if (d->kind == rt::PendingDialog::Kind::Message && !d->answered) return d;
  return nullptr;
}

// Both must hold: the runtime's pending record and a visible Qt box, since answer() clicks the
// real widget.
bool UserSteps::waitForMessage() {
  return waitFor("a message box", [] { return waitingMessage() && MessageBoxOnScreen(); });
}

// Waits for a box itself, so callers need not. The button is found by its standard role, not its
// caption.
bool UserSteps::answer(int buttonCode) {
  if (!waitForMessage()) return false;
  QMessageBox* box = MessageBoxOnScreen();
  QAbstractButton* button = box->button(StandardButtonOf(buttonCode));
  if (!button) return failed("the message box \"" + box->windowTitle().toStdString() + "\" has no such button");
  button->click();
  pause();
  return true;
}

// A missing window, control or list source gives 0 without noting a failure, so waits can poll it
// while a window is still loading.
int UserSteps::listRows(std::string_view name, std::string_view equate) const {
  rt::Window* w = window(name);
  rt::Control* c = w ? w->control(equate) : nullptr;
  return c && c->from ? c->from->rowCount() : 0;
}

bool UserSteps::shot(const std::string& name, int settleMs) {
  // Runs before the save, so changes from the last step are painted first.
  pause(settleMs);
  const std::string path = output_ + "/" + name + ".png";
  if (!SaveFramePicture(path)) return failed("could not save " + path);
  std::printf("%s\n", path.c_str());
  return true;
}
