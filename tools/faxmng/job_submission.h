// Submits the gathered fax jobs through HylaFAX's sendfax, one at a time and
// in the order they came, and writes what happens to the log:
//
//   JOB 0001 begins: 2 recipients, host fax.example, pages printed/winFax/job-0001.pdf
//   JOB 0001 recipient 1 7654321 sendfax -m -C /srv/cover.ps -x Acme -d 'Ann Lee@7654321' -- ...
//   JOB 0001 recipient 1 7654321 submitted as job 17
//   JOB 0001 recipient 2 14161234567 kept in outbox/job-0001: <sendfax's own message>
//   JOB 0001 done: 1 submitted, 1 kept in outbox/job-0001
//
// A job waits for its report's pages (see printed_pages.h) and is written to
// the outbox (outbox.h) before it is submitted; each recipient is one sendfax
// call, so each gets its own job id or its own reason. sendfax is looked up on
// PATH when a job is submitted and started without a shell. A job that cannot
// be sent (no pages, no sendfax, a failed call, the fax manager ending) stays
// in the outbox with its reason. When a job is done its user is told how
// many faxes were submitted and how many kept, and where (run_notice.h).
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "tools/faxmng/fax_job.h"
#include "tools/faxmng/run_notice.h"

class CallLog;

struct SubmissionSettings {
  std::string host;   // the HylaFAX server (-h) for a send that names none; empty: sendfax's own choice
  std::string outbox = "outbox";
  std::string pagesFolder = "printed/winFax";
  int pagesWaitSeconds = 60;                 // after "GoActive", for the report to be printed
};

class JobSubmission {
 public:
  JobSubmission(CallLog& log, SubmissionSettings settings, std::function<void(const Notice&)> tell);
  // Whatever is not sent yet is kept in the outbox, with its reason in the log.
  ~JobSubmission();
  JobSubmission(const JobSubmission&) = delete;
  JobSubmission& operator=(const JobSubmission&) = delete;

  // A send begins: the files printed from now on are its pages.
  void sendBegins();
  // The send is complete: it is submitted once its pages are printed.
  // `cancelled`: its client dropped it, so it comes empty.
  void submit(FaxJob job, bool cancelled = false);
  // A send that will not be completed: kept in the outbox with `reason`.
  void keep(FaxJob job, const std::string& reason);
  // Whether a job is waiting for its pages or being submitted.
  bool busy() const;

 private:
  struct Work;
  std::unique_ptr<Work> work_;
};
