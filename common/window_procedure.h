// The plain-window skeleton every window procedure fills in: its procedure
// words, the data files it holds, its window opened (and, when resizable, its
// layout recorded), the first refresh and the refresh pending, the window
// events every procedure answers alike (opened, focus gained, sized, input
// rejected, closing down) and the closing steps. A procedure gives it its own
// refresh and the control that gets the focus when the window opens, and
// handles every other event itself:
//
//   WindowProcedure p(window, [&] { ... }, [&] { return entry; });
//   p.words = EnterProcedure();
//   p.hold(CUSTOMERS);
//   p.open();
//   while (window.accept()) { p.windowEvent(); ...its own events... }
//   p.close();
#pragma once
#include <functional>
#include <vector>

#include "common/resize.h"
#include "data/data.h"
#include "runtime/data_file.h"
#include "runtime/window.h"

class WindowProcedure {
 public:
  enum class Sizing { Fixed, Resizable };

  WindowProcedure(rt::Window& window, std::function<void()> refresh, std::function<int()> focusTarget);
  // A procedure whose thread is discarded before its closing still lets its
  // files go.
  ~WindowProcedure();
  WindowProcedure(const WindowProcedure&) = delete;
  WindowProcedure& operator=(const WindowProcedure&) = delete;

  // Takes `file` through its use counter (common/file_use.h) until close().
  void hold(rt::DataFile& file);
  // Opens the window. A resizable one cannot be made smaller than it opened
  // and its controls follow its size (common/resize.h).
  void open(Sizing sizing = Sizing::Fixed);
  // Unless a validate-all pass is under way: the procedure's refresh, after
  // which no refresh is pending.
  void refresh();
  // The window events every procedure answers alike; any other event is left
  // to the procedure (which also sees these, after the skeleton). A control's
  // event, the most of them, is let through at once.
  void windowEvent() {
    const int e = window_.event();
    if (e >= rt::event::CloseDown || e == rt::event::Rejected) windowEventAlike(e);
  }
  // Lets the files go, closes the window and leaves the procedure's response.
  void close();

  bool windowOpen() const { return windowOpen_; }
  bool firstRefreshDone() const { return firstRefreshDone_; }

  ProcedureWords words;
  // Set when the next refresh must read again rather than only redisplay.
  bool refreshPending = false;

 private:
  struct Held {
    rt::DataFile* file;
    bool held;
  };
  void releaseFiles();
  void windowEventAlike(int event);

  rt::Window& window_;
  std::function<void()> refresh_;
  std::function<int()> focusTarget_;
  std::vector<Held> files_;
  bool windowOpen_ = false;
  bool firstRefreshDone_ = false;
  bool resizable_ = false;
  ResizeRecord layout_;
};
