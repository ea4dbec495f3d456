// ENTERTEXT: the window in which the user types the text that the fax manager
// fills into the cover page. The text box edits GLO.TEXTMESSAGE itself, so the
// variable holds what was typed also after Cancel; the fax run blanks it when
// it ends.
#include "common/window_procedure.h"
#include "data/data.h"
#include "fax/enter_text_window.h"
#include "fax/fax_procedures.h"
#include "runtime/dialog.h"
#include "runtime/window.h"

namespace {

struct EnterTextState {
  rt::Window window{EnterTextWindowDefinition(GLO.TEXTMESSAGE)};
  WindowProcedure proc{window, [this] { window.display(); }, [this] { return window.firstControl(); }};
  int okButton = window.number("?OKBUTTON");
  int cancelButton = window.number("?CANCELBUTTON");
};

void HandleControlEvent(EnterTextState& s) {
  const int accepted = s.window.accepted();
  if (accepted == s.okButton) {
    s.proc.words.ThisResponse = response::Completed;
    s.window.post(rt::event::CloseWindow);
  } else if (accepted == s.cancelButton) {
    s.proc.words.ThisResponse = response::Cancelled;
    s.window.post(rt::event::CloseWindow);
  }
}

}  // namespace

void ENTERTEXT() {
  EnterTextState s;
  s.proc.words = EnterProcedure();
  s.proc.open();   // the window uses no file
  while (s.window.accept()) {
    s.proc.windowEvent();
    HandleControlEvent(s);
  }
  s.proc.close();
}
