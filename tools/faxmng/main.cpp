// faxmng: the stand-in fax manager. It serves dde.FAXMNG on the session bus
// with the topics CONTROL (commands such as GoIdle and GoActive) and TRANSMIT
// (pokes of item Sendfax) and writes every call it receives to faxmng.log in
// the current folder. It ends when its bus goes away, on SIGTERM or SIGINT,
// or after --quit-after-idle seconds without a call.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <vector>

#include "call_log.h"
#include "conversation_topic.h"
#include "quit_signals.h"

namespace {

const QString ServiceName = QStringLiteral("dde.FAXMNG");
const QString LogFileName = QStringLiteral("faxmng.log");
constexpr int BusCheckMs = 500;

int fail(const QString& text) {
  std::fprintf(stderr, "faxmng: %s\n", qPrintable(text));
  return 1;
}

struct Options {
  int quitAfterIdleSeconds = 0;   // 0: never
  QStringList refusals;
};

bool parseOptions(const QCoreApplication& app, Options& options) {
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
  parser.addOption(idle);
  parser.addOption(refuse);
  parser.process(app);
  options.refusals = parser.values(refuse);
  if (!parser.isSet(idle)) return true;
  bool ok = false;
  options.quitAfterIdleSeconds = parser.value(idle).toInt(&ok);
  return ok && options.quitAfterIdleSeconds > 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  Options options;
  if (!parseOptions(app, options)) return fail(QStringLiteral("--quit-after-idle needs a number of seconds above 0"));

  CallLog log;
  if (!log.open(LogFileName)) return fail(LogFileName + QStringLiteral(": ") + log.errorString());

  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return fail(QStringLiteral("no session bus: ") + bus.lastError().message());

  QTimer idle;
  idle.setSingleShot(true);
  QObject::connect(&idle, &QTimer::timeout, &app, &QCoreApplication::quit);
  auto stillWanted = [&] {
    if (options.quitAfterIdleSeconds > 0) idle.start(options.quitAfterIdleSeconds * 1000);
  };

  // The topics come first: once the name is on the bus, they answer.
  std::vector<std::unique_ptr<ConversationTopic>> topics;
  for (const char* name : {"CONTROL", "TRANSMIT"}) {
    topics.push_back(std::make_unique<ConversationTopic>(QString::fromLatin1(name), log, options.refusals));
    QObject::connect(topics.back().get(), &ConversationTopic::called, &app, stillWanted);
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
  return app.exec();
}
