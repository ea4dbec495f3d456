// Sending again what the outbox keeps: when the fax manager starts, each fax
// kept with its sendfax arguments (a server that did not answer, no sendfax
// installed, the manager ending first) is handed to sendfax once more, one at
// a time, exactly as it was to go. A fax sent now leaves the outbox and its
// user is told (KeptFaxSentNotice); one that fails again stays, with the new
// reason. The log says either:
//
//   JOB 0001 recipient 2 14161234567 sent from the outbox as job 43
//   JOB 0001 recipient 2 14161234567 still kept in outbox/job-0001: <reason>
//
// Faxes kept without arguments (no number to dial) wait for their user.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "tools/faxmng/run_notice.h"

class CallLog;

class KeptFaxes {
 public:
  KeptFaxes(CallLog& log, std::string outbox, std::function<void(const Notice&)> tell);
  ~KeptFaxes();
  KeptFaxes(const KeptFaxes&) = delete;
  KeptFaxes& operator=(const KeptFaxes&) = delete;

  // Begins sending them; the event loop carries it on.
  void sendAgain();
  bool busy() const;

 private:
  struct Work;
  std::unique_ptr<Work> work_;
};
