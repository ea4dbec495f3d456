// From the calls of a send to a submitted fax job.
#include "tools/faxmng/fax_sends.h"

#include <utility>

FaxSends::FaxSends(CallLog& log, SubmissionSettings settings, std::function<void(const Notice&)> tell)
    : submission_(log, std::move(settings), std::move(tell)) {}

FaxSends::~FaxSends() {
  if (auto open = gathering_.begin()) submission_.keep(std::move(*open), "the fax manager ended during the send");
}

namespace {
constexpr auto OpenSendHold = std::chrono::hours(1);
}  // namespace

// The hour counts from the last call of any kind, so a client that vanished in the middle of a
// send does not keep this true forever.
bool FaxSends::busy() const {
  return submission_.busy() || (gathering_.open() && std::chrono::steady_clock::now() - lastCall_ < OpenSendHold);
}

void FaxSends::control(const std::string& command) {
  lastCall_ = std::chrono::steady_clock::now();
  if (command == "GoIdle") {
    // begin() hands back a send that was still open, and it is kept before the submission hears of
    // the new one.
    if (auto open = gathering_.begin())
      submission_.keep(std::move(*open), "a new send began before this one was made active");
    submission_.sendBegins();
  } else if (command == "CancelSend") {
    gathering_.finish();   // the client cancelled: the send is dropped, nothing is faxed
    cancelled_ = true;
  } else if (command == "GoActive") {
    // The exchange reads the flag and clears it in one step, so a cancelled send does not mark the
    // next one as cancelled.
    submission_.submit(gathering_.finish(), std::exchange(cancelled_, false));
  }
}

void FaxSends::transmit(const std::string& item, const std::string& value) {
  // Pokes of other items are not gathered, but they still count as a sign of life for busy().
  lastCall_ = std::chrono::steady_clock::now();
  if (item == "Sendfax") gathering_.take(value);
}
