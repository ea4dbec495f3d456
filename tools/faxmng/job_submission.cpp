// The queue of jobs, the wait for their pages and one sendfax call per
// recipient, driven by the event loop so the conversations keep answering.
#include "tools/faxmng/job_submission.h"

#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTimer>

#include <deque>
#include <optional>
#include <set>
#include <vector>

#include "call_log.h"
#include "tools/faxmng/outbox.h"
#include "tools/faxmng/printed_pages.h"
#include "tools/faxmng/sendfax_arguments.h"
#include "tools/faxmng/sendfax_call.h"

namespace {

constexpr int PollMs = 100;
constexpr int SendfaxLimitSeconds = 5 * 60;   // a sendfax that hangs must not hold every later job

QString q(const std::string& s) { return QString::fromStdString(s); }
QString line(const std::string& s) { return CallLog::escaped(q(s)); }

std::string joined(const std::vector<std::string>& items) {
  std::string all;
  for (const std::string& i : items) all += (all.empty() ? "" : " ") + i;
  return all;
}

}  // namespace

// A job moves from waiting through lookForPages() and begin() into current, then sendNext() and
// sendfaxEnded() alternate until no recipient is left, and done() reports. Only then does pump()
// look at the next job. At most one job is current and one sendfax runs at a time; the rest wait
// in order. Everything runs from event loop callbacks or direct calls, so a function that may
// finish a job can also start the next one before it returns.
struct JobSubmission::Work {
  struct Waiting {
    FaxJob job;
    PrintedPages printed;
    // Started by submit(), not when the job reaches the front, so time spent behind another job
    // counts towards the wait for pages.
    QElapsedTimer since;
  };
  // The job whose recipients are being submitted.
  struct Current {
    FaxJob job;
    OutboxJob outbox;
    bool inOutbox = false;
    std::vector<std::vector<std::string>> arguments;   // per recipient; empty: not sendable
    std::size_t next = 0;                              // the recipient sendfax is (or will be) sending
    int submitted = 0;
    int kept = 0;
    SendReport report;
    std::string program;   // sendfax, as found on PATH; empty: none installed
  };

  CallLog& log;
  SubmissionSettings settings;
  std::function<void(const Notice&)> tell;
  // Made by sendBegins() and moved into the waiting job by submit(); a second sendBegins() before
  // that replaces it.
  std::optional<PrintedPages> printedSinceBegin;
  std::deque<Waiting> waiting;
  // Grows for the life of the object, so a page file that went to one job is not offered to a
  // later one whose watch began before it was printed.
  std::set<std::string> taken;   // pages a job has already taken
  std::optional<Current> current;
  QTimer poll;
  std::unique_ptr<SendfaxCall> sendfax;   // the call for recipient current->next

  Work(CallLog& l, SubmissionSettings s, std::function<void(const Notice&)> t)
      : log(l), settings(std::move(s)), tell(std::move(t)) {
    poll.setInterval(PollMs);
    QObject::connect(&poll, &QTimer::timeout, [this] { lookForPages(); });
  }

  void write(const std::string& label, const std::string& text) {
    log.write(QStringLiteral("JOB ") + q(label) + u' ' + line(text));
  }

  std::string recipientLabel(std::size_t i, const FaxJob& job) const {
    const std::string& number = job.recipients[i].number;
    return "recipient " + std::to_string(i + 1) + (number.empty() ? "" : " " + number);
  }

  std::string keptWhere(const Current& c) const {
    return c.inOutbox ? "kept in " + c.outbox.folder() : "not sent (the outbox could not be written)";
  }

  // A job is written to the outbox; on failure it goes on without one.
  Current open(FaxJob job) {
    // Pages are copied first, so that the job file written next names the copies. The first
    // failing step clears inOutbox, which skips the later outbox steps and makes label() give
    // "----"; the job itself still goes on.
    Current c;
    std::string error = c.outbox.make(settings.outbox);
    c.inOutbox = error.empty();
    if (c.inOutbox) {
      std::vector<std::string> copies;
      error = c.outbox.copyPages(job.pages, copies);
      if (error.empty()) job.pages = copies;
      else c.inOutbox = false;
    }
    if (c.inOutbox) {
      error = c.outbox.writeJob(job);
      c.inOutbox = error.empty();
    }
    if (!error.empty()) write(label(c), "outbox: " + error);
    c.job = std::move(job);
    return c;
  }

  void begins(const Current& c, const std::string& what) {
    const std::size_t n = c.job.recipients.size();
    write(label(c), "begins: " + std::to_string(n) + (n == 1 ? " recipient, " : " recipients, ") + what);
    for (const std::string& command : c.job.notUnderstood) write(label(c), "not understood: " + command);
  }

  std::string label(const Current& c) const { return c.inOutbox ? c.outbox.number() : "----"; }

  // A file of the job's outbox folder that could not be written is said in the log.
  void outboxStep(const Current& c, const std::string& error) {
    if (!error.empty()) write(label(c), "outbox: " + error);
  }

  // The index i counts from 0, while outbox files and log lines count from 1: i = 1 is recipient
  // 2. The report keeps the index as it is.
  void keepRecipient(Current& c, std::size_t i, const std::string& reason) {
    if (c.inOutbox) outboxStep(c, c.outbox.writeKept(static_cast<int>(i + 1), c.job.recipients[i], reason));
    write(label(c), recipientLabel(i, c.job) + " " + keptWhere(c) + ": " + reason);
    ++c.kept;
    c.report.kept.push_back({Who(c.job.recipients[i]), reason, i});
  }

  // Leaves current alone, so callers that finish the current job must reset it afterwards. Call it
  // once per job, when each recipient has been counted as submitted or kept.
  void done(Current& c) {
    std::string summary = "done: " + std::to_string(c.submitted) + " submitted";
    if (c.kept > 0) summary += ", " + std::to_string(c.kept) + " " + keptWhere(c);
    if (c.inOutbox && c.outbox.removeWhenDone()) summary += ", " + c.outbox.folder() + " removed";
    write(label(c), summary);
    c.report.keptFolder = c.inOutbox ? c.outbox.folder() : "";
    tell(SendEndedNotice(c.report));
  }

  // A job none of whose recipients is sent.
  void keepAll(FaxJob job, const std::string& reason) {
    // Works on a local Current, so it can run while another job is being submitted without
    // disturbing that one.
    Current c = open(std::move(job));
    begins(c, "no pages");
    for (std::size_t i = 0; i < c.job.recipients.size(); ++i) keepRecipient(c, i, reason);
    done(c);
  }

  void pump() {
    if (current || waiting.empty()) {
      poll.stop();
      return;
    }
    if (!poll.isActive()) poll.start();
    // Looks at once instead of waiting for the first tick, so a job whose pages are already
    // printed starts without delay.
    lookForPages();
  }

  void lookForPages() {
    // Only the front job is examined, which keeps the order of arrival: a job with pages waits
    // behind one without. The loop goes round again only after the front job has run out of time
    // and been kept.
    while (!current && !waiting.empty()) {
      Waiting& head = waiting.front();
      std::vector<std::string> pages = head.printed.newPages(taken);
      if (!pages.empty()) {
        taken.insert(pages.begin(), pages.end());
        head.job.pages = std::move(pages);
        // The job is moved out before pop_front() destroys the entry that head refers to.
        FaxJob job = std::move(head.job);
        waiting.pop_front();
        begin(std::move(job));
        // begin() may finish the whole job and pump the queue before returning, for example when
        // no recipient can be sent, so head and the queue must not be assumed unchanged here.
        break;
      }
      // Checked after the pages, so printed pages win even past the limit. The LL does the sum in
      // 64 bits: 60 s gives 60000 ms, and large settings do not overflow an int.
      if (head.since.elapsed() < settings.pagesWaitSeconds * 1000LL) break;
      FaxJob job = std::move(head.job);
      waiting.pop_front();
      keepAll(std::move(job), "no pages were printed to winFax within " +
                                  std::to_string(settings.pagesWaitSeconds) + " s");
    }
    if (current || waiting.empty()) poll.stop();
  }

  void begin(FaxJob job) {
    // Saved before open() replaces the pages with their outbox copies, so the log names the files
    // as printed.
    std::vector<std::string> printed = job.pages;
    current = open(std::move(job));
    Current& c = *current;
    const std::string server = c.job.server.empty() ? settings.host : c.job.server;
    c.report.server = server;
    begins(c, (server.empty() ? "sendfax's default host" : "host " + server) + ", pages " + joined(printed));
    c.program = QStandardPaths::findExecutable(QStringLiteral("sendfax")).toStdString();
    c.arguments.resize(c.job.recipients.size());
    for (std::size_t i = 0; i < c.job.recipients.size(); ++i) {
      const FaxRecipient& r = c.job.recipients[i];
      // A recipient kept here leaves its arguments empty, which is the mark that makes sendNext()
      // and keepWhatIsLeft() pass over it.
      if (std::string reason = UnsendableReason(r); !reason.empty()) {
        keepRecipient(c, i, reason);
        continue;
      }
      c.arguments[i] = SendfaxArguments(c.job, r, server);
      // Written before the check for sendfax, so that a fax kept because none is installed still
      // has its arguments in the outbox, where KeptFaxes needs them to send it later. Only the
      // copy in memory is cleared below.
      if (c.inOutbox) outboxStep(c, c.outbox.writeArguments(static_cast<int>(i + 1), c.arguments[i]));
      if (c.program.empty()) {
        keepRecipient(c, i, "no sendfax installed (HylaFAX's client, package hylafax-client)");
        c.arguments[i].clear();
      }
    }
    sendNext();
  }

  void sendNext() {
    // Passes over recipients already kept. Once none is left, c refers to a destroyed job after
    // current.reset(), so nothing may use it beyond that point; pump() comes after the reset
    // because it does nothing while a job is current.
    Current& c = *current;
    while (c.next < c.arguments.size() && c.arguments[c.next].empty()) ++c.next;
    if (c.next == c.arguments.size()) {
      done(c);
      current.reset();
      pump();
      return;
    }
    const std::vector<std::string>& args = c.arguments[c.next];
    write(label(c), recipientLabel(c.next, c.job) + " " + CommandLineText("sendfax", args));
    sendfax = std::make_unique<SendfaxCall>(c.program, args, SendfaxLimitSeconds,
                                            [this](const SendfaxOutcome& outcome) { sendfaxEnded(outcome); });
    sendfax->start();
  }

  void sendfaxEnded(const SendfaxOutcome& outcome) {
    Current& c = *current;
    const std::size_t i = c.next;
    if (outcome.submitted) {
      if (c.inOutbox) c.outbox.sent(static_cast<int>(i + 1));
      write(label(c), recipientLabel(i, c.job) + " submitted as job " +
                          (outcome.jobId.empty() ? "(no id given)" : outcome.jobId));
      ++c.submitted;
      c.report.submitted.push_back(
          {Who(c.job.recipients[i]), "job " + (outcome.jobId.empty() ? "(no id given)" : outcome.jobId), i});
    } else {
      keepRecipient(c, i, outcome.reason);
    }
    // Destroys the call whose callback is running, so whatever is needed from outcome has been
    // read above. next must move on before sendNext(), or the same recipient would be sent twice.
    sendfax.reset();
    ++c.next;
    sendNext();
  }

  // The fax manager ends: nothing still to do is lost.
  void keepWhatIsLeft() {
    // With four recipients and the second in sendfax, the first stays submitted, the second is
    // kept as unfinished, and the increment stops the loop from keeping it again; the third and
    // fourth are kept as not sent. Recipients with empty arguments were kept by begin() and are
    // not counted twice.
    if (current) {
      Current& c = *current;
      if (sendfax) {
        sendfax.reset();
        keepRecipient(c, c.next, "the fax manager ended before sendfax finished");
        ++c.next;
      }
      for (; c.next < c.arguments.size(); ++c.next)
        if (!c.arguments[c.next].empty()) keepRecipient(c, c.next, "the fax manager ended before it was sent");
      done(c);
      current.reset();
    }
    while (!waiting.empty()) {
      FaxJob job = std::move(waiting.front().job);
      waiting.pop_front();
      keepAll(std::move(job), "the fax manager ended before the report's pages were printed");
    }
  }
};

JobSubmission::JobSubmission(CallLog& log, SubmissionSettings settings, std::function<void(const Notice&)> tell)
    : work_(std::make_unique<Work>(log, std::move(settings), std::move(tell))) {}

// Calls tell and writes the log, so both, and whatever tell refers to, must outlive this object.
JobSubmission::~JobSubmission() { work_->keepWhatIsLeft(); }

void JobSubmission::sendBegins() { work_->printedSinceBegin.emplace(work_->settings.pagesFolder); }

void JobSubmission::submit(FaxJob job, bool cancelled) {
  Work& w = *work_;
  // Without a sendBegins() the watch is made only now. Either way it is cleared before the check
  // for recipients, so an empty send does not pass its watch on to the next.
  PrintedPages printed = w.printedSinceBegin ? std::move(*w.printedSinceBegin) : PrintedPages(w.settings.pagesFolder);
  w.printedSinceBegin.reset();
  if (job.recipients.empty()) {
    w.log.write(QStringLiteral("JOB nothing to send: no recipients"));
    w.tell(cancelled ? CancelledNotice() : NothingToSendNotice());
    return;
  }
  w.waiting.push_back({std::move(job), std::move(printed), {}});
  w.waiting.back().since.start();
  w.pump();
}

void JobSubmission::keep(FaxJob job, const std::string& reason) { work_->keepAll(std::move(job), reason); }

// A send that has begun but is not submitted yet does not count.
bool JobSubmission::busy() const { return work_->current.has_value() || !work_->waiting.empty(); }
