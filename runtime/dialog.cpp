// The dialog services: each hands a PendingDialog to the presenter and waits on
// the calling runtime thread until it is answered.
#include "runtime/dialog.h"

#include <algorithm>
#include <cstdio>

#include "runtime/detail/pending_dialog.h"
#include "runtime/threads.h"
#include "runtime/window.h"

namespace rt {
namespace {

std::vector<PendingDialog*> pending;

// Shows the dialog and waits for its answer. When the program ends first, the
// dialog is withdrawn unanswered.
void ask(PendingDialog& d) {
  d.thread = currentThread();
  pending.push_back(&d);
  // Withdrawn however the wait ends: also when the thread is discarded while
  // it waits (its stack unwinds through here).
  struct Withdraw {
    PendingDialog& d;
    ~Withdraw() { pending.erase(std::remove(pending.begin(), pending.end(), &d), pending.end()); }
  } withdraw{d};
  // A dialog waits for the user, not for work: the busy pointer that the work
  // which raised it put up gives way to the normal one while it is shown, and
  // comes back once it is answered.
  const bool busy = cursor() == Cursor::Busy;
  if (busy) setCursor(Cursor::Normal);
  presenter().ask(d);
  waitUntil([&d] { return d.answered || programEnded(); });
  if (busy && !programEnded() && cursor() == Cursor::Normal) setCursor(Cursor::Busy);
}

}  // namespace

void PendingDialog::answer(int code, std::string chosenFile) {
  if (answered) return;
  result = code;
  chosen = std::move(chosenFile);
  answered = true;
  wakeThreads();
}

const std::vector<PendingDialog*>& pendingDialogs() { return pending; }

int message(const MessageBoxRequest& request) {
  PendingDialog d;
  d.kind = PendingDialog::Kind::Message;
  d.message = request;
  ask(d);
  if (!d.answered || (d.result & request.buttons) == 0) return request.defaultButton;
  return d.result;
}

bool chooseFile(const FileDialogRequest& request, std::string& chosen) {
  PendingDialog d;
  d.kind = PendingDialog::Kind::File;
  d.file = request;
  ask(d);
  if (!d.answered || d.result == 0 || d.chosen.empty()) return false;
  chosen = d.chosen;
  return true;
}

int popup(std::string_view menuText) {
  PendingDialog d;
  d.kind = PendingDialog::Kind::Popup;
  d.popup = parsePopup(menuText);
  ask(d);
  if (!d.answered) return 0;
  for (const auto& item : d.popup)
    if (item.number == d.result && item.number > 0) return item.enabled ? d.result : 0;
  return 0;
}

void halt(int exitCode, std::string_view text) {
  if (!text.empty()) std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
  presenter().halted(text);
  endProgram(exitCode);
}

void beep() { presenter().beep(); }

}  // namespace rt
