// The headless presenter and the test driver: tests start a program or a
// procedure, act on windows by equate as a user would, answer dialogs, and run
// the runtime threads until every one of them waits.
//
//   rt::headless::Driver ui;              // installs itself as the presenter
//   ui.start(VIEWUSERINFO);
//   ui.runUntilIdle();
//   ui.type("?CON:USERNAME", "Ann");
//   ui.press("?OK");
//   ui.runUntilIdle();
//   EXPECT_EQ(ui.message().caption, "Update Cancelled");
//   ui.answer(rt::button::Yes);
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "runtime/dialog.h"
#include "runtime/detail/pending_dialog.h"
#include "runtime/threads.h"
#include "runtime/window.h"

namespace rt::headless {

class Driver : public Presenter {
 public:
  Driver();
  ~Driver() override;   // ends the program and every thread it left

  // Begins a program whose first thread runs `main` (MAIN, or a single
  // procedure for a focused test). Globals are not touched.
  void start(Procedure main);
  // Runs threads until every one waits for an event or a dialog. A thread
  // that waits for time or a socket (rt::waitForSocket, pauseFor, waitFor) is
  // waited for, the OS thread blocking in poll() meanwhile, unless waits are
  // held. Timers do not fire.
  void settle();
  // While held, settle() returns as soon as every thread waits, a thread in a
  // timed or socket wait included: a test can then act on other windows
  // during that wait. Released, the next settle() serves the waits again.
  void holdWaits(bool held) { holdWaits_ = held; }
  // Holds only `thread`'s waits: settle() still serves them while it serves
  // the others' (a server's answers to other windows), but does not stay for
  // them. 0 holds none.
  void holdWaitsOf(ThreadId thread) { heldThread_ = thread; }
  // Runs threads until every one waits, firing the timers of open windows
  // while no dialog waits for an answer (at most `maxTicks` rounds).
  void runUntilIdle(int maxTicks = 100000);
  // One timer round: every open window with a timer gets one timer event.
  void tick();
  // One look at the files of live lists, as the Qt presenter takes every
  // quarter second; then the threads run. How many windows were told.
  int checkFileChanges();

  bool ended() const { return programEnded(); }
  int exitCode() const { return rt::exitCode(); }
  const std::string& haltText() const { return haltText_; }

  // The window acted on: the newest open one, or the one chosen by title or
  // structure name with use().
  Window* window() { return chosenKnown_ && chosen_ ? chosen_ : findWindow(); }
  Window* find(std::string_view titleOrStructure);
  void use(std::string_view titleOrStructure);
  std::vector<std::string> windowTitles() const;

  // Acting on the window in use; each runs the threads until they wait.
  void type(std::string_view equate, std::string_view text);
  void press(std::string_view equate);           // button or menu item: accepted
  void check(std::string_view equate, bool on);
  void selectRow(std::string_view equate, int row);  // list row or sheet tab
  void key(std::string_view equate, int keyCode, std::string_view character = {});
  void rightClick(std::string_view equate, int row);
  void doubleClick(std::string_view equate, int row);
  void scroll(std::string_view equate, int scrollEvent);
  void dragThumb(std::string_view equate, int thumb);
  void focus(std::string_view equate);
  void closeWindow();                            // the window's close box
  void resize(int w, int h);

  // Reading the window in use.
  Control& control(std::string_view equate);
  std::string shown(std::string_view equate);    // an entry's text, a control's text

  // Dialogs waiting for an answer, oldest first.
  bool hasDialog() const;
  PendingDialog& dialog();                       // the oldest
  const MessageBoxRequest& message();            // the oldest, which must be a message box
  std::vector<MessageBoxRequest> messagesShown() const;   // every message box, in order
  void answer(int buttonCode);                   // message box or pop-up item
  void chooseFile(std::string_view path);
  void cancelFile();

  int beeps() const { return beeps_; }
  // What the last refused entry was said to take ("List Price: whole numbers
  // up to 9 digits"); empty when nothing was refused.
  const std::string& inputHint() const { return inputHint_; }
  std::vector<StdAction> standardActions() const { return actions_; }

  // Presenter.
  void windowOpened(Window&) override;
  void windowClosed(Window&) override;
  void windowChanged(Window&) override { chosenKnown_ = false; }   // its title may be another now
  void controlChanged(Window&, int) override;
  void focusChanged(Window&, int) override;
  void standardAction(Window&, StdAction action) override { actions_.push_back(action); }
  void ask(PendingDialog& dialog) override;
  void beep() override { ++beeps_; }
  void cursorChanged(Cursor) override {}
  void halted(std::string_view text) override { haltText_ = text; }
  void wake() override;
  void inputRefused(Window&, int, const std::string& hint) override { inputHint_ = hint; }

 private:
  // The control of `equate` in the window in use; the driver stops the test
  // when there is none.
  int need(std::string_view equate) {
    Window* w = window();
    if (w && w == neededIn_ && w->controlsRemade() == neededRemade_ && equate == neededEquate_) return needed_;
    return findNeeded(w, equate);
  }
  int findNeeded(Window* w, std::string_view equate);
  Window* findWindow();
  std::string using_;
  // The open window use() names, found again only after a window opened,
  // closed or changed (a user's input goes to a window already at hand).
  Window* chosen_ = nullptr;
  bool chosenKnown_ = false;
  // The control need() found last, looked for again only after a window
  // opened or closed or controls were made or removed in it: a presenter
  // knows the control a user's input is for.
  Window* neededIn_ = nullptr;
  unsigned neededRemade_ = 0;
  std::string neededEquate_;
  int needed_ = 0;
  std::string haltText_;
  std::vector<MessageBoxRequest> shown_;
  std::vector<StdAction> actions_;
  int beeps_ = 0;
  bool holdWaits_ = false;
  std::string inputHint_;
  ThreadId heldThread_ = 0;
  Presenter* previous_ = nullptr;
};

}  // namespace rt::headless
