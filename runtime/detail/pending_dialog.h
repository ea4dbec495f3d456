// A dialog waiting for its answer: what the dialog services hand a presenter.
// The presenter (or the test driver) calls answer(); the thread that asked
// then goes on.
#pragma once
#include <string>
#include <vector>

#include "runtime/dialog.h"
#include "runtime/threads.h"

namespace rt {

struct PendingDialog {
  enum class Kind { Message, File, Popup };
  Kind kind = Kind::Message;
  ThreadId thread = 0;
  MessageBoxRequest message;
  FileDialogRequest file;
  std::vector<PopupItem> popup;
  bool answered = false;
  int result = 0;          // button code, popup item number, or 1 when a file was chosen
  std::string chosen;      // the file chosen

  void answer(int code, std::string chosenFile = {});
};

// Dialogs waiting for an answer, oldest first.
const std::vector<PendingDialog*>& pendingDialogs();

}  // namespace rt
