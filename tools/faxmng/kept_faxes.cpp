// One sendfax call per kept fax, in outbox order, on the event loop.
#include "tools/faxmng/kept_faxes.h"

#include <QStandardPaths>

#include <deque>
#include <utility>

#include "tools/faxmng/call_log.h"
#include "tools/faxmng/outbox.h"
#include "tools/faxmng/sendfax_call.h"

namespace {
constexpr int SendfaxLimitSeconds = 5 * 60;
}  // namespace

// sendAgain() fills left once, and next() and ended() then take turns until it is empty. The fax
// being sent stays at the front until ended() removes it. The constructor fills these members by
// position, so their order matters.
struct KeptFaxes::Work {
  CallLog& log;
  std::string outbox;
  std::function<void(const Notice&)> tell;
  std::deque<KeptFax> left;
  std::unique_ptr<SendfaxCall> sendfax;

  void write(const KeptFax& k, const std::string& text) {
    OutboxJob job;
    job.attach(k.folder);
    log.write(QStringLiteral("JOB ") + QString::fromStdString(job.number()) + QStringLiteral(" recipient ") +
              QString::number(k.recipient) + u' ' +
              CallLog::escaped(QString::fromStdString(k.who.number.empty() ? text : k.who.number + " " + text)));
  }

  void next() {
    sendfax.reset();
    if (left.empty()) return;
    const std::string program = QStandardPaths::findExecutable(QStringLiteral("sendfax")).toStdString();
    if (program.empty()) {   // they stay as they are
      // Emptying the list makes busy() false, so an idle manager can still quit; the outbox is not
      // touched.
      left.clear();
      return;
    }
    const KeptFax& k = left.front();
    sendfax = std::make_unique<SendfaxCall>(program, k.arguments, SendfaxLimitSeconds,
                                            [this](const SendfaxOutcome& o) { ended(o); });
    sendfax->start();
  }

  void ended(const SendfaxOutcome& outcome) {
    // Moved out before pop_front(), since the log lines, outbox updates and notice below still
    // need it.
    KeptFax k = std::move(left.front());
    left.pop_front();
    OutboxJob job;
    job.attach(k.folder);
    if (outcome.submitted) {
      job.sent(k.recipient);
      const std::string id = outcome.jobId.empty() ? "(no id given)" : outcome.jobId;
      write(k, "sent from the outbox as job " + id);
      // Asked only after sent() has recorded this recipient; the folder may hold others that are
      // still kept.
      if (job.removeWhenDone()) log.write(QStringLiteral("JOB ") + QString::fromStdString(job.number() + " " + k.folder + " removed"));
      tell(KeptFaxSentNotice(Who(k.who), k.folder, outcome.jobId));
    } else {
      // A failed write is logged but does not stop the remaining faxes.
      std::string error = job.writeKept(k.recipient, k.who, outcome.reason);
      write(k, "still kept in " + k.folder + ": " + outcome.reason);
      if (!error.empty()) write(k, "outbox: " + error);
    }
    next();   // ends this call, which its callback may do
  }
};

KeptFaxes::KeptFaxes(CallLog& log, std::string outbox, std::function<void(const Notice&)> tell)
    : work_(std::make_unique<Work>(Work{log, std::move(outbox), std::move(tell), {}, {}})) {}

// Writes nothing: this class changes the outbox only in ended(), so faxes not reached remain there
// for a later start.
KeptFaxes::~KeptFaxes() = default;

void KeptFaxes::sendAgain() {
  // A second call during a run would read the same faxes from the outbox and queue them twice.
  if (busy()) return;
  for (KeptFax& k : KeptFaxesIn(work_->outbox))
    if (!k.arguments.empty()) work_->left.push_back(std::move(k));
  work_->next();
}

bool KeptFaxes::busy() const { return !work_->left.empty() || work_->sendfax != nullptr; }
