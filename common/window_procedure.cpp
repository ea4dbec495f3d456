// The plain-window skeleton of the window procedures.
#include "common/window_procedure.h"

#include "common/file_use.h"
#include "common/rejected_input.h"

// Carries a window procedure through the steps it shares with the others: taking files, opening,
// answering common events and closing. The refresh and focus callbacks supply what differs. Files
// are taken one by one and let go together, either by close() or by the destructor, and the layout
// is recorded once the window is open.
WindowProcedure::WindowProcedure(rt::Window& window, std::function<void()> refresh, std::function<int()> focusTarget)
    : window_(window), refresh_(std::move(refresh)), focusTarget_(std::move(focusTarget)) {}

WindowProcedure::~WindowProcedure() { releaseFiles(); }

void WindowProcedure::hold(rt::DataFile& file) { files_.push_back({&file, UseFile(file)}); }

void WindowProcedure::open(Sizing sizing) {
  window_.open();
  windowOpen_ = true;
  if (sizing == Sizing::Resizable) {
    resizable_ = true;
    window_.setMinimumSize(window_.geometry().w, window_.geometry().h);
    CaptureLayout(layout_, window_, RulesByKind);
  }
}

[[gnu::hot]] void WindowProcedure::refresh() {
  // Returning here leaves refreshPending set, so the postponed reading is still due at the next
  // refresh.
  if (window_.acceptAllMode()) return;
  refresh_();
  // Cleared after the callback, which can still test it while running.
  refreshPending = false;
}

void WindowProcedure::windowEventAlike(int event) {
  switch (event) {
    case rt::event::OpenWindow:
      // If GainFocus came first, it has already refreshed, and only the focus remains to be set.
      if (!firstRefreshDone_) {
        refresh();
        firstRefreshDone_ = true;
      }
      window_.select(focusTarget_());
      break;
    case rt::event::GainFocus:
      refreshPending = true;
      refresh();
      firstRefreshDone_ = true;
      break;
    case rt::event::Sized:
      if (!resizable_) break;
      ApplyResize(layout_, window_);
      refreshPending = true;
      refresh();   // a list may show another number of rows now
      break;
    case rt::event::Rejected:
      AnswerRejectedInput(window_);
      break;
    case rt::event::CloseDown:
      if (resizable_) ReleaseLayout(layout_);
      break;
    default:
      break;
  }
}

void WindowProcedure::releaseFiles() {
  // ReleaseFile clears held, so the destructor running after close() does not count a user down
  // twice.
  for (Held& h : files_) ReleaseFile(*h.file, h.held);
}

void WindowProcedure::close() {
  releaseFiles();
  if (windowOpen_) window_.close();
  LeaveProcedure(words);
}
