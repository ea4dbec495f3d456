// The headless presenter and test driver: acts on the model as a user would and
// runs the runtime threads until they wait.
#include "runtime/headless/driver.h"

#include "runtime/change_watch.h"

#include <cstdio>
#include <cstdlib>

#include "runtime/wait.h"

namespace rt::headless {

// Plays the user for tests: an action looks up a control by its equate, calls the window's
// matching input method and, except for focus(), lets settle() run the threads until they wait.
// The driver is also the installed presenter from construction to destruction, and in that role it
// records dialogs, beeps and hints for the test to read. Its callbacks also drop the remembered
// window and control when these may have changed. Asking for a control or dialog that is not there
// aborts the process.
Driver::Driver() {
  previous_ = &presenter();
  setPresenter(this);
  resetThreads();
}

Driver::~Driver() {
  // Threads are reset while this driver is still installed, so that whatever they tell the
  // presenter on the way reaches a live object.
  resetThreads();
  // If the earlier presenter had this same address, putting it back would leave a pointer to the
  // object being destroyed.
  setPresenter(previous_ == this ? nullptr : previous_);
  setKeyCode(0);
  setCursor(Cursor::Normal);
}

void Driver::start(Procedure main) {
  beginProgram(main);
  settle();
}

// Serving a wait can make a thread ready again, so the rounds repeat until only the held thread's
// waits are left, waits are held altogether, or the program has ended.
[[gnu::hot]] void Driver::settle() {
  for (;;) {
    runThreads();   // runs rounds until none runs a thread
    if (holdWaits_ || ended() || !anyWaitsBesides(heldThread_)) return;
    serveWaits();
  }
}

void Driver::runUntilIdle(int maxTicks) {
  settle();
  // A dialog ends the loop because nothing here would answer it. Timers are looked up anew each
  // round, as the threads may have opened or closed windows; one that keeps running is stopped
  // only by maxTicks.
  for (int i = 0; i < maxTicks && !ended() && !hasDialog(); ++i) {
    bool anyTimer = false;
    for (Window* w : openWindows()) anyTimer = anyTimer || w->timer() > 0;
    if (!anyTimer) break;
    tick();
  }
}

int Driver::checkFileChanges() {
  // The rt:: prefix picks the free function; without it the member would call itself.
  const int told = rt::checkFileChanges();
  settle();
  return told;
}

void Driver::tick() {
  std::vector<Window*> copy = openWindows();
  for (Window* w : copy) w->timerTick();
  settle();
}

Window* Driver::find(std::string_view name) {
  // Searched from the newest window back, so the latest of several with the same title wins.
  const auto& all = openWindows();
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if ((*it)->title() == name || (*it)->structure() == name) return *it;
  return nullptr;
}

Window* Driver::findWindow() {
  if (!using_.empty()) {
    // A failed search is remembered too, and the newest window stands in until a window opens,
    // closes or changes, or use() is called again.
    if (!chosenKnown_) {
      chosen_ = find(using_);
      chosenKnown_ = true;
    }
    if (chosen_) return chosen_;
  }
  const auto& all = openWindows();
  return all.empty() ? nullptr : all.back();
}

// The search waits until a window is needed, so a name may be given before its window opens. An
// empty name goes back to the newest window.
void Driver::use(std::string_view name) {
  using_ = name;
  chosenKnown_ = false;
}

std::vector<std::string> Driver::windowTitles() const {
  std::vector<std::string> titles;
  for (Window* w : openWindows()) titles.push_back(w->title());
  return titles;
}

int Driver::findNeeded(Window* w, std::string_view equate) {
  int n = w ? w->number(equate) : 0;
  neededIn_ = n ? w : nullptr;
  // The count is kept with the number so that need() looks again once controls are made or
  // removed.
  neededRemade_ = w ? w->controlsRemade() : 0;
  neededEquate_ = equate;
  needed_ = n;
  if (n == 0) {
    std::fprintf(stderr, "headless driver: no control %.*s in window %s\n", static_cast<int>(equate.size()),
                 equate.data(), w ? w->title().c_str() : "(none)");
    std::abort();
  }
  return n;
}

void Driver::type(std::string_view equate, std::string_view text) {
  int n = need(equate);
  window()->userFocus(n);
  window()->userTyped(n, text);
  settle();
}

void Driver::press(std::string_view equate) {
  int n = need(equate);
  window()->userAccept(n);
  settle();
}

void Driver::check(std::string_view equate, bool on) {
  window()->userCheck(need(equate), on);
  settle();
}

[[gnu::hot]] void Driver::selectRow(std::string_view equate, int row) {
  // Set before the selection goes in, so that code reacting to it finds a left click as the key.
  setKeyCode(key::MouseLeft);
  window()->userSelect(need(equate), row);
  settle();
}

[[gnu::hot]] void Driver::key(std::string_view equate, int code, std::string_view character) {
  window()->userKey(need(equate), code, character);
  settle();
}

void Driver::rightClick(std::string_view equate, int row) {
  int n = need(equate);
  setKeyCode(key::MouseRight);
  window()->userKey(n, key::MouseRight);
  window()->userSelect(n, row);
  settle();
}

void Driver::doubleClick(std::string_view equate, int row) {
  int n = need(equate);
  // The row is marked directly in the model, without userSelect(), so the double-click key is the
  // only input the window receives.
  window()->control(n)->selected = row;
  window()->userKey(n, key::MouseLeft2);
  settle();
}

[[gnu::hot]] void Driver::scroll(std::string_view equate, int scrollEvent) {
  window()->userScroll(need(equate), scrollEvent);
  settle();
}

[[gnu::hot]] void Driver::dragThumb(std::string_view equate, int thumb) {
  window()->userDragThumb(need(equate), thumb);
  settle();
}

// Does not run the threads itself; they run at the next action that settles.
void Driver::focus(std::string_view equate) {
  window()->userFocus(need(equate));
  window()->select(need(equate));
}

void Driver::closeWindow() {
  if (Window* w = window()) w->userClose();
  settle();
}

void Driver::resize(int w, int h) {
  Window* win = window();
  // Works on a copy of the rectangle, so the window keeps its position and only its size changes.
  Rect at = win->geometry();
  at.w = w;
  at.h = h;
  win->userResize(at);
  settle();
}

Control& Driver::control(std::string_view equate) { return *window()->control(need(equate)); }

std::string Driver::shown(std::string_view equate) {
  Control& c = control(equate);
  // A control bound to a variable, or any entry, gives the text it displays; others give their own
  // text.
  return c.use.bound() || c.def->kind == Kind::Entry ? c.shown : c.text;
}

bool Driver::hasDialog() const { return !pendingDialogs().empty(); }

PendingDialog& Driver::dialog() {
  if (!hasDialog()) {
    std::fprintf(stderr, "headless driver: no dialog is waiting\n");
    std::abort();
  }
  return *pendingDialogs().front();
}

const MessageBoxRequest& Driver::message() { return dialog().message; }

std::vector<MessageBoxRequest> Driver::messagesShown() const { return shown_; }

void Driver::answer(int code) {
  dialog().answer(code);
  settle();
}

void Driver::chooseFile(std::string_view path) {
  // Code 1 with a path stands for a chosen file, and code 0 in cancelFile() for none.
  dialog().answer(1, std::string(path));
  settle();
}

void Driver::cancelFile() {
  dialog().answer(0);
  settle();
}

// What a key's way through the model tells the presenter, side by side:
// the headless one draws nothing.
[[gnu::hot]] void Driver::controlChanged(Window&, int) {}
[[gnu::hot]] void Driver::focusChanged(Window&, int) {}
[[gnu::hot]] void Driver::wake() {}

void Driver::windowOpened(Window&) {
  chosenKnown_ = false;
  // The remembered control belongs to a window pointer, and a later window could reuse the address
  // of a closed one.
  neededIn_ = nullptr;
}
void Driver::windowClosed(Window&) {
  chosenKnown_ = false;
  neededIn_ = nullptr;
}

void Driver::ask(PendingDialog& d) {
  // A copy is kept, so messagesShown() still lists a message after it was answered. Other kinds of
  // dialog are not recorded.
  if (d.kind == PendingDialog::Kind::Message) shown_.push_back(d.message);
}

}  // namespace rt::headless
