// ENTERTEXT: the window in which the user types the text that the fax manager
// fills into the cover page. The text box edits GLO.TEXTMESSAGE itself, so the
// variable holds what was typed also after Cancel; the fax run blanks it when
// it ends.
#include "data/data.h"
#include "common/rejected_input.h"
#include "fax/enter_text_window.h"
#include "fax/fax_procedures.h"
#include "runtime/dialog.h"
#include "runtime/window.h"

namespace {

struct EnterTextState {
  rt::Window window{EnterTextWindowDefinition(GLO.TEXTMESSAGE)};
  ProcedureWords words;
  bool refreshPending = false;
  bool firstRefreshDone = false;
  bool filesOpened = false;
  bool windowOpened = false;
  int okButton = window.number("?OKBUTTON");
  int cancelButton = window.number("?CANCELBUTTON");
};

void Refresh(EnterTextState& s) {
  if (s.window.acceptAllMode()) return;
  s.window.display();
  s.refreshPending = false;
}

void HandleWindowEvent(EnterTextState& s) {
  switch (s.window.event()) {
    case rt::event::OpenWindow:
      if (!s.firstRefreshDone) {
        Refresh(s);
        s.firstRefreshDone = true;
      }
      s.window.select(s.window.firstControl());
      break;
    case rt::event::GainFocus:
      s.refreshPending = true;
      Refresh(s);
      s.firstRefreshDone = true;
      break;
    case rt::event::Rejected:
      AnswerRejectedInput(s.window);
      break;
    default:
      break;
  }
}

void HandleControlEvent(EnterTextState& s) {
  const int accepted = s.window.accepted();
  if (accepted == s.okButton) {
    s.words.ThisResponse = response::Completed;
    s.window.post(rt::event::CloseWindow);
  } else if (accepted == s.cancelButton) {
    s.words.ThisResponse = response::Cancelled;
    s.window.post(rt::event::CloseWindow);
  }
}

}  // namespace

void ENTERTEXT() {
  EnterTextState s;
  s.words = EnterProcedure();
  s.filesOpened = true;   // the window uses no file
  s.window.open();
  s.windowOpened = true;
  while (s.window.accept()) {
    HandleWindowEvent(s);
    HandleControlEvent(s);
  }
  if (s.windowOpened) s.window.close();
  LeaveProcedure(s.words);
}
