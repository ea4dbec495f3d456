// One run of sendfax: started without a shell (each argument one argument),
// with no input and without FAXSERVER in its environment, and killed when it has not ended after a time limit. The
// outcome is handed to a callback once, from the event loop (or at once when
// sendfax cannot be started).
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct SendfaxOutcome {
  bool submitted = false;
  std::string jobId;    // from sendfax's answer; may be empty even when submitted
  std::string reason;   // why not submitted: sendfax's own error output, or how it ended
};

class SendfaxCall {
 public:
  SendfaxCall(const std::string& program, const std::vector<std::string>& arguments, int limitSeconds,
              std::function<void(const SendfaxOutcome&)> ended);
  // Starts sendfax. The callback may come before this returns (sendfax could
  // not be started) and may destroy the call.
  void start();
  // A sendfax still running is killed; the callback is not called then. The
  // callback itself may destroy the call.
  ~SendfaxCall();
  SendfaxCall(const SendfaxCall&) = delete;
  SendfaxCall& operator=(const SendfaxCall&) = delete;

 private:
  struct Process;
  std::unique_ptr<Process> process_;
};
