// Turns the fax manager's calls into fax jobs: CONTROL "GoIdle" begins a send,
// each TRANSMIT poke of item "Sendfax" adds to it, CONTROL "GoActive" hands it
// to the submission; CONTROL "CancelSend" drops it first (the client's run was
// cancelled). Refused calls never get here.
#pragma once
#include <chrono>
#include <functional>
#include <string>

#include "tools/faxmng/job_gathering.h"
#include "tools/faxmng/job_submission.h"

class FaxSends {
 public:
  FaxSends(CallLog& log, SubmissionSettings settings, std::function<void(const Notice&)> tell);
  // A send never made active is kept in the outbox; so is all that is not sent.
  ~FaxSends();
  FaxSends(const FaxSends&) = delete;
  FaxSends& operator=(const FaxSends&) = delete;

  void control(const std::string& command);
  void transmit(const std::string& item, const std::string& value);
  // Whether a job is being submitted, or a send is under way (begun, not made
  // active, and with a call in the last hour: its client may be waiting for
  // its user, who types the cover text meanwhile).
  bool busy() const;

 private:
  std::chrono::steady_clock::time_point lastCall_;
  bool cancelled_ = false;   // "CancelSend" came since the last "GoActive"
  JobSubmission submission_;
  JobGathering gathering_;
};
