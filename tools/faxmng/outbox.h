// The outbox: one folder per job, outbox/job-0001/, written before the job is
// submitted and removed once every recipient has been taken by the server, so
// a job that is not sent (or whose sending is cut short) is never lost.
//
//   job.txt            the job: cover page, cover text, attachments, resolution, ...
//   report-1.pdf ...   copies of the report's pages, which the submission sends
//   recipient-1.args   the sendfax arguments for recipient 1, each ended by a NUL
//                      byte, so `xargs -0 -a recipient-1.args sendfax` sends it again
//   recipient-1.txt    the recipient and why it was kept (written when it is)
//
// Each function returns an error text, empty on success.
#pragma once
#include <string>
#include <vector>

#include "tools/faxmng/fax_job.h"

// A fax kept in the outbox, as its files tell it.
struct KeptFax {
  std::string folder;                   // "outbox/job-0001"
  int recipient = 0;                    // counted from 1
  FaxRecipient who;
  std::string reason;                   // why it was kept
  std::vector<std::string> arguments;   // sendfax's; empty: it cannot be sent as it is
};

// The faxes kept in `outbox`, job by job and recipient by recipient.
std::vector<KeptFax> KeptFaxesIn(const std::string& outbox);

class OutboxJob {
 public:
  // Makes the next free folder job-NNNN under `outbox` (made when missing).
  std::string make(const std::string& outbox);
  // Takes the folder of a job kept earlier, "outbox/job-0001".
  void attach(const std::string& folder);

  const std::string& folder() const { return folder_; }   // "outbox/job-0001"
  const std::string& number() const { return number_; }   // "0001"

  // Copies `pages` in as report-1.pdf, report-2.pdf ...; `copies` gets their
  // absolute paths.
  std::string copyPages(const std::vector<std::string>& pages, std::vector<std::string>& copies) const;
  std::string writeJob(const FaxJob& job) const;
  // Recipients count from 1.
  std::string writeArguments(int recipient, const std::vector<std::string>& arguments) const;
  std::string writeKept(int recipient, const FaxRecipient& who, const std::string& reason) const;
  // The recipient was taken by the server: its files go.
  void sent(int recipient) const;
  // Removes the folder when no recipient is left in it; true when it went.
  bool removeWhenDone() const;

 private:
  std::string file(int recipient, const char* ending) const;
  std::string folder_;
  std::string number_;
};
