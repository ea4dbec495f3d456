// Running sendfax through QProcess.
#include "tools/faxmng/sendfax_call.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTimer>

#include "tools/faxmng/sendfax_arguments.h"

namespace {

// What sendfax said when it failed: its error output, else its output, else how it ended.
std::string failureText(QProcess& p) {
  QString text = QString::fromUtf8(p.readAllStandardError()).trimmed();
  if (text.isEmpty()) text = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
  if (!text.isEmpty()) return text.toStdString();
  if (p.exitStatus() == QProcess::CrashExit) return "sendfax crashed";
  return "sendfax ended with exit code " + std::to_string(p.exitCode());
}

}  // namespace

struct SendfaxCall::Process {
  QProcess* process = new QProcess;   // deleted later: its own signal may be under way
  QTimer limit;
  bool timedOut = false;
  int limitSeconds = 0;
  std::string program;
  std::function<void(const SendfaxOutcome&)> ended;

  void finish() {
    limit.stop();
    SendfaxOutcome outcome;
    QProcess& p = *process;
    if (timedOut) {
      outcome.reason = "sendfax did not finish within " + std::to_string(limitSeconds) + " s";
    } else if (p.error() == QProcess::FailedToStart) {
      outcome.reason = "cannot run " + program + ": " + p.errorString().toStdString();
    } else if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) {
      outcome.submitted = true;
      outcome.jobId = SendfaxJobId(p.readAllStandardOutput().toStdString());
    } else {
      outcome.reason = failureText(p);
    }
    process->disconnect();
    // The callback may end this call: nothing here is touched after it.
    auto callback = std::move(ended);
    callback(outcome);
  }
};

SendfaxCall::SendfaxCall(const std::string& program, const std::vector<std::string>& arguments, int limitSeconds,
                         std::function<void(const SendfaxOutcome&)> ended)
    : process_(std::make_unique<Process>()) {
  Process& p = *process_;
  p.program = program;
  p.limitSeconds = limitSeconds;
  p.ended = std::move(ended);
  QStringList list;
  for (const std::string& a : arguments) list << QString::fromStdString(a);
  p.process->setProgram(QString::fromStdString(program));
  p.process->setArguments(list);
  p.process->setStandardInputFile(QProcess::nullDevice());
  // The server is the one in the arguments, or sendfax's configuration's: a
  // FAXSERVER the manager was started with is no setting of this send.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove(QStringLiteral("FAXSERVER"));
  p.process->setProcessEnvironment(environment);
  QObject::connect(p.process, &QProcess::finished, [&p] { p.finish(); });
  QObject::connect(p.process, &QProcess::errorOccurred, [&p](QProcess::ProcessError e) {
    if (e == QProcess::FailedToStart) p.finish();
  });
  p.limit.setSingleShot(true);
  QObject::connect(&p.limit, &QTimer::timeout, [&p] {
    p.timedOut = true;
    p.process->kill();
  });
}

void SendfaxCall::start() {
  process_->limit.start(process_->limitSeconds * 1000);
  process_->process->start();   // last: the call may be gone once it returns
}

SendfaxCall::~SendfaxCall() {
  QProcess* p = process_->process;
  p->disconnect();
  if (p->state() != QProcess::NotRunning) {
    p->kill();
    p->waitForFinished(2000);
  }
  p->deleteLater();
}
