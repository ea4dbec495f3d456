// What the fax manager tells its user when a send ends and when a kept fax is
// sent later: a short summary and a body of one line per fax, as the desktop
// notification shows them (desktop_notice.h) and the log keeps them.
//
//   Fax: 1 submitted, 1 kept in outbox/job-0001
//   Submitted to fax.example:
//     Ann Lee, Acme, 7654321: job 41
//   Kept in outbox/job-0001:
//     Bo Chen, Bolt Works, 14161234567: Can not reach service hylafax at host "fax.example".
#pragma once
#include <string>
#include <vector>

#include "tools/faxmng/fax_job.h"

struct Notice {
  std::string summary;
  std::string body;
};

// One send's outcome, recipient by recipient.
struct SendReport {
  struct Fax {
    std::string who;      // Who() of the recipient
    std::string detail;   // the server's job id, or why it was kept
    std::size_t order = 0;   // the recipient's place in the send: the lines follow it
  };
  std::string server;         // where the faxes went; empty: sendfax's default host
  std::string keptFolder;     // the outbox folder of the kept faxes; empty: none could be written
  std::vector<Fax> submitted;
  std::vector<Fax> kept;
};

// "Ann Lee, Acme, 7654321": the contact and company that are given, and the number.
std::string Who(const FaxRecipient& recipient);

Notice SendEndedNotice(const SendReport& report);
// A send that named no recipient.
Notice NothingToSendNotice();
// A send its client cancelled before making it active.
Notice CancelledNotice();
// A fax kept in `folder` earlier that was sent now.
Notice KeptFaxSentNotice(const std::string& who, const std::string& folder, const std::string& jobId);
