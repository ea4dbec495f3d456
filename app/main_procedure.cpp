// MAIN: opens the application frame, makes sure the settings record gets
// entered, shows the about window, and starts a procedure for each menu item
// chosen, each on a thread of its own. The program ends when the frame closes.
#include "data/data.h"
#include "app/main_frame.h"
#include "app/procedures.h"
#include "app/startup_check.h"
#include "runtime/window.h"

namespace {

constexpr int ViewUserInfoItem = -9;

bool ThreadHasWindow(rt::ThreadId thread) {
  for (const rt::Window* w : rt::openWindows())
    if (w->thread() == thread) return true;
  return false;
}

void startProcedure(int menuItem) {
  if (rt::Procedure p = ProcedureForMenuItem(menuItem)) rt::start(p, ProcedureStackBytes);
}

}  // namespace

void RunFrame(rt::Window& window) {
  bool windowReady = false;
  auto refresh = [&] {
    if (!window.acceptAllMode()) window.display();
  };
  while (window.accept()) {
    switch (window.event()) {
      case rt::event::OpenWindow:
        if (!windowReady) {
          refresh();
          windowReady = true;
        }
        break;
      case rt::event::GainFocus:
        refresh();
        windowReady = true;
        break;
      case rt::event::CloseDown:
        // Every child window closes through its own closing first; one that
        // refuses keeps the frame open.
        if (!rt::closeOtherWindows(window)) window.cycle();
        break;
      default:
        break;
    }
    if (window.accepted() != 0) startProcedure(window.accepted());
  }
}

void MAIN() {
  rt::Window window(MainFrameDefinition());
  ProcedureWords words = EnterProcedure();
  bool windowOpen = false;

  window.open();
  windowOpen = true;
  // The about window comes first, so the settings form the user must fill in
  // opens over it and has the focus. The form is started once the about
  // window has taken its own turn, so the insert request reaches the form.
  const bool settingsMissing = !SettingsRecordExists();
  const rt::ThreadId about = rt::start(ABOUT, ProcedureStackBytes);
  if (settingsMissing) {
    rt::waitUntil([about] { return !rt::threadAlive(about) || ThreadHasWindow(about); });
    SharedRequest = request::Insert;
    startProcedure(ViewUserInfoItem);
  }

  RunFrame(window);

  if (windowOpen) window.close();
  LeaveProcedure(words);
}
