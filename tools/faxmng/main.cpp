// faxmng: the fax manager. It serves dde.FAXMNG on the session bus with the
// topics CONTROL (commands such as GoIdle and GoActive) and TRANSMIT (pokes
// of item Sendfax), writes every call it receives to faxmng.log in the
// current folder, and submits each completed send to a HylaFAX server through
// sendfax (fax_sends.h). It ends when its bus goes away, on SIGTERM or
// SIGINT, or after --quit-after-idle seconds without a call and with no job
// left to submit. It tells its user how each send went (desktop_notice.h),
// sends again at start what the outbox keeps (kept_faxes.h), and with
// --status prints the recent sends and the kept faxes and ends.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <memory>
#include <string_view>
#include <vector>

#include "call_log.h"
#include "conversation_topic.h"
#include "quit_signals.h"
#include "tools/faxmng/desktop_notice.h"
#include "tools/faxmng/fax_sends.h"
#include "tools/faxmng/kept_faxes.h"
#include "tools/faxmng/outbox.h"
#include "tools/faxmng/status_text.h"
#include "tools/faxmng/one_line.h"

namespace {

const QString ServiceName = QStringLiteral("dde.FAXMNG");
const QString LogFileName = QStringLiteral("faxmng.log");
constexpr int BusCheckMs = 500;

int fail(const QString& text) {
  std::fprintf(stderr, "faxmng: %s\n", qPrintable(text));
  return 1;
}

struct Options {
  bool status = false;
  int quitAfterIdleSeconds = 0;   // 0: never
  QStringList refusals;
  SubmissionSettings submission;
};

bool positiveNumber(const QString& text, int& number) {
  bool ok = false;
  number = text.toInt(&ok);
  return ok && number > 0;
}

// The HylaFAX server for a send that names none: --host. The manager's own
// FAXSERVER counts for nothing: a manager outlives the program that started
// it, and would keep a server its user has since changed. Each send names the
// server its client has now (job_gathering.h).
std::string faxServer(const QCommandLineParser& parser, const QCommandLineOption& host) {
  return parser.isSet(host) ? SingleLine(parser.value(host).toStdString()) : std::string();
}

// Empty when the options are good, else what is wrong with them.
QString parseOptions(const QCoreApplication& app, Options& options) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Stand-in fax manager serving dde.FAXMNG."));
  parser.addHelpOption();
  QCommandLineOption idle(QStringLiteral("quit-after-idle"),
                          QStringLiteral("Quit after <seconds> without a call."),
                          QStringLiteral("seconds"));
  QCommandLineOption refuse(QStringLiteral("refuse"),
                            QStringLiteral("Answer every call whose log line starts with "
                                           "<prefix> with an error (may be repeated)."),
                            QStringLiteral("prefix"));
  QCommandLineOption host(QStringLiteral("host"),
                          QStringLiteral("The HylaFAX server for a send that names none (default: "
                                         "sendfax's own configuration)."),
                          QStringLiteral("host[:port]"));
  QCommandLineOption outbox(QStringLiteral("outbox"),
                            QStringLiteral("Where jobs are kept until sent (default: outbox)."),
                            QStringLiteral("folder"), QStringLiteral("outbox"));
  QCommandLineOption pagesWait(QStringLiteral("pages-wait"),
                               QStringLiteral("How long a completed send waits for its report to be "
                                              "printed (default: 60)."),
                               QStringLiteral("seconds"), QStringLiteral("60"));
  QCommandLineOption status(QStringLiteral("status"),
                            QStringLiteral("Print the recent sends (from faxmng.log) and the faxes the outbox "
                                           "keeps, and end."));
  parser.addOptions({idle, refuse, host, outbox, pagesWait, status});
  parser.process(app);
  options.status = parser.isSet(status);
  options.refusals = parser.values(refuse);
  options.submission.host = faxServer(parser, host);
  options.submission.outbox = parser.value(outbox).toStdString();
  if (!positiveNumber(parser.value(pagesWait), options.submission.pagesWaitSeconds))
    return QStringLiteral("--pages-wait needs a number of seconds above 0");
  if (parser.isSet(idle) && !positiveNumber(parser.value(idle), options.quitAfterIdleSeconds))
    return QStringLiteral("--quit-after-idle needs a number of seconds above 0");
  return {};
}

// --status: what the log and the outbox in the current folder tell.
int printStatus(const Options& options) {
  std::vector<std::string> lines;
  std::ifstream in(LogFileName.toStdString());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::fputs(StatusText(lines, KeptFaxesIn(options.submission.outbox)).c_str(), stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  Options options;
  if (QString wrong = parseOptions(app, options); !wrong.isEmpty()) return fail(wrong);
  if (options.status) return printStatus(options);

  CallLog log;
  if (!log.open(LogFileName)) return fail(LogFileName + QStringLiteral(": ") + log.errorString());
  // Declared before what tells it: it outlives them.
  DesktopNotices notices(log);
  const auto tell = [&notices](const Notice& n) { notices.tell(n); };
  FaxSends sends(log, options.submission, tell);
  KeptFaxes kept(log, options.submission.outbox, tell);

  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return fail(QStringLiteral("no session bus: ") + bus.lastError().message());

  QTimer idle;
  idle.setSingleShot(true);
  auto stillWanted = [&] {
    if (options.quitAfterIdleSeconds > 0) idle.start(options.quitAfterIdleSeconds * 1000);
  };
  QObject::connect(&idle, &QTimer::timeout, &app, [&] {
    if (sends.busy() || kept.busy()) stillWanted();
    else app.quit();
  });

  // The topics come first: once the name is on the bus, they answer.
  std::vector<std::unique_ptr<ConversationTopic>> topics;
  for (const char* name : {"CONTROL", "TRANSMIT"}) {
    topics.push_back(std::make_unique<ConversationTopic>(QString::fromLatin1(name), log, options.refusals));
    QObject::connect(topics.back().get(), &ConversationTopic::called, &app, stillWanted);
    const bool control = std::string_view(name) == "CONTROL";
    QObject::connect(topics.back().get(), &ConversationTopic::executed, &app, [&sends, control](const QString& c) {
      if (control) sends.control(c.toStdString());
    });
    QObject::connect(topics.back().get(), &ConversationTopic::poked, &app,
                     [&sends, control](const QString& item, const QString& value) {
                       if (!control) sends.transmit(item.toStdString(), value.toStdString());
                     });
    if (!bus.registerObject(QStringLiteral("/") + QString::fromLatin1(name), topics.back().get(),
                            QDBusConnection::ExportAllSlots))
      return fail(QStringLiteral("cannot serve topic ") + QString::fromLatin1(name));
  }
  auto registered = bus.interface()->registerService(ServiceName, QDBusConnectionInterface::DontQueueService,
                                                     QDBusConnectionInterface::DontAllowReplacement);
  if (!registered.isValid() || registered.value() != QDBusConnectionInterface::ServiceRegistered)
    return fail(ServiceName + QStringLiteral(" is already served on this bus"));

  if (!quitOnTerminationSignals()) return fail(QStringLiteral("cannot watch for termination signals"));
  QTimer busWatch;
  QObject::connect(&busWatch, &QTimer::timeout, &app, [&] {
    if (!QDBusConnection::sessionBus().isConnected()) app.quit();
  });
  busWatch.start(BusCheckMs);
  stillWanted();
  QTimer::singleShot(0, &app, [&kept] { kept.sendAgain(); });
  const int code = app.exec();
  notices.ending();
  return code;
}
