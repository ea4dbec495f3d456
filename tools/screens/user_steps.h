// What the screenshot tour does as a user: acts on the program's windows
// through the window model (choosing menu items, pressing buttons, picking
// rows and tabs, typing), answers message boxes by clicking their buttons on
// the screen, and between steps lets the runtime threads run and Qt paint.
// Windows are named by their structure or their title.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "runtime/detail/pending_dialog.h"
#include "runtime/window.h"

class UserSteps {
 public:
  explicit UserSteps(std::string outputFolder) : output_(std::move(outputFolder)) {}

  // Runs Qt's event loop (and with it the runtime threads) until `ready`
  // holds or `ms` have passed; false on the time-out, which is noted.
  bool waitFor(const std::string& what, const std::function<bool()>& ready, int ms = 15000);
  // Runs the event loop for `ms`, so every change is painted.
  void pause(int ms = 250);

  rt::Window* window(std::string_view name) const;
  bool waitForWindow(std::string_view name);
  bool waitForClosed(std::string_view name);

  // Each acts on the named window and then lets the program answer.
  // A button or menu item; the program then gets `settleMs` to answer.
  bool press(std::string_view name, std::string_view equate, int settleMs = 250);
  bool selectRow(std::string_view name, std::string_view equate, int row);   // list row or sheet tab
  bool doubleClick(std::string_view name, std::string_view equate, int row);
  bool spin(std::string_view name, std::string_view equate, int steps);
  bool type(std::string_view name, std::string_view equate, std::string_view text);
  // A key pressed on a control (`character`: what it types, if anything).
  bool key(std::string_view name, std::string_view equate, int code, std::string_view character = {});
  bool dragThumb(std::string_view name, std::string_view equate, int thumb);   // a list's thumb let go at 0..100
  bool close(std::string_view name);

  // The oldest message box waiting for its answer; null when none waits.
  static const rt::PendingDialog* waitingMessage();
  bool waitForMessage();
  // Clicks the button of the waiting message box that answers `buttonCode`.
  bool answer(int buttonCode);

  // The rows a list control shows now (0 when there is no such list).
  int listRows(std::string_view name, std::string_view equate) const;

  // Saves the picture of the frame as OUTDIR/<name>.png, after letting Qt
  // paint for `settleMs`.
  bool shot(const std::string& name, int settleMs = 250);

  int failures() const { return failures_; }

 private:
  bool failed(const std::string& what);
  rt::Window* need(std::string_view name, std::string_view equate, int& number);

  std::string output_;
  int failures_ = 0;
};
