// The screen-reader tests' own desktop: X server, window manager, session and
// accessibility buses, and the program on them.
#include "accessibility/desktop_session.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>

#include "support/private_bus.h"
#include "support/qt_wait.h"

namespace a11y {
namespace {

constexpr int StartMs = 10000;
const QString BusLauncher = QStringLiteral("/usr/libexec/at-spi-bus-launcher");

bool waitUntil(const std::function<bool()>& done) { return testsupport::waitFor(done, StartMs); }

}  // namespace

DesktopSession::~DesktopSession() {
  // Last started, first ended: the program before the buses and the display.
  for (auto it = processes_.rbegin(); it != processes_.rend(); ++it) {
    QProcess& p = **it;
    if (p.state() == QProcess::NotRunning) continue;
    p.terminate();
    if (!p.waitForFinished(3000)) {
      p.kill();
      p.waitForFinished(1000);
    }
  }
}

QProcess* DesktopSession::spawn(const QString& program, const QStringList& arguments, int endSignal) {
  auto p = std::make_unique<QProcess>();
  p->setChildProcessModifier([endSignal] { ::prctl(PR_SET_PDEATHSIG, endSignal); });   // ends with the test
  p->setProcessEnvironment(QProcessEnvironment::systemEnvironment());
  p->setWorkingDirectory(QDir::currentPath());
  p->start(program, arguments);
  QProcess* raw = p.get();
  processes_.push_back(std::move(p));
  return raw->waitForStarted(StartMs) ? raw : nullptr;
}

bool DesktopSession::installed(std::string& why) {
  for (const char* tool : {"Xvfb", "openbox"}) {
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
      why = std::string(tool) + " is not installed";
      return false;
    }
  }
  if (!QFileInfo(BusLauncher).isExecutable()) {
    why = "at-spi-bus-launcher is not installed";
    return false;
  }
  return true;
}

bool DesktopSession::start(std::string& why) {
  if (testing::AssertionResult bus = testsupport::usePrivateBus(); !bus) {
    why = bus.message();
    return false;
  }
  ::setenv("HOME", QDir::currentPath().toLocal8Bit().constData(), 1);   // the tools' settings stay here

  // The X server tells its display number once it accepts clients.
  QProcess* x = spawn(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                              QStringLiteral("-screen"), QStringLiteral("0"),
                                              QStringLiteral("1280x900x24"), QStringLiteral("-nolisten"),
                                              QStringLiteral("tcp")});
  QByteArray display;
  if (!x || !waitUntil([&] {
        x->waitForReadyRead(50);
        display += x->readAllStandardOutput();
        return display.contains('\n') || x->state() == QProcess::NotRunning;
      }) || !display.contains('\n')) {
    why = "Xvfb did not start";
    return false;
  }
  ::setenv("DISPLAY", (":" + display.trimmed()).constData(), 1);

  const QString wmReady = QDir::current().filePath(QStringLiteral("wm-ready"));
  if (!spawn(QStringLiteral("openbox"), {QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                                         QStringLiteral("touch ") + wmReady}) ||
      !waitUntil([&] { return QFileInfo::exists(wmReady); })) {
    why = "openbox did not start";
    return false;
  }

  if (!spawn(BusLauncher, {QStringLiteral("--launch-immediately")})) {
    why = "at-spi-bus-launcher did not start";
    return false;
  }
  QDBusConnection session = QDBusConnection::sessionBus();
  if (!waitUntil([&] { return session.interface()->isServiceRegistered(QStringLiteral("org.a11y.Bus")).value(); })) {
    why = "the accessibility bus did not appear on the session bus";
    return false;
  }
  // What a screen reader does when it starts: programs then join the bus.
  QDBusMessage set = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                    QStringLiteral("org.freedesktop.DBus.Properties"),
                                                    QStringLiteral("Set"));
  set << QStringLiteral("org.a11y.Status") << QStringLiteral("ScreenReaderEnabled")
      << QVariant::fromValue(QDBusVariant(true));
  const QDBusMessage reply = session.call(set);
  if (reply.type() == QDBusMessage::ErrorMessage) {
    why = "cannot set the screen-reader flag: " + reply.errorMessage().toStdString();
    return false;
  }
  return true;
}

bool DesktopSession::startProgram(const QString& path, std::string& why) {
  auto env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.remove(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"));   // the flag set above must do
  auto p = std::make_unique<QProcess>();
  p->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
  p->setProcessEnvironment(env);
  p->setWorkingDirectory(QDir::currentPath());
  p->setStandardErrorFile(QDir::current().filePath(QStringLiteral("program-errors.txt")));
  p->start(path, {});
  program_ = p.get();
  processes_.push_back(std::move(p));
  if (!program_->waitForStarted(StartMs)) {
    why = "cannot start " + path.toStdString();
    return false;
  }
  return true;
}

bool DesktopSession::startScreenReader(const QString& debugFile, std::string& why) {
  if (QStandardPaths::findExecutable(QStringLiteral("orca")).isEmpty()) {
    why = "orca is not installed";
    return false;
  }
  // Orca writes its debug file in blocks, but a terminal line by line: it
  // writes to the terminal `script` gives it, and `script` copies each line
  // to `debugFile` at once, so what Orca said can be read while it runs.
  const QStringList orca{QStringLiteral("script"), QStringLiteral("--quiet"), QStringLiteral("--flush"),
                         QStringLiteral("--return"), QStringLiteral("--command"),
                         QStringLiteral("exec orca --replace -d speech --debug-file /dev/tty"), debugFile};
  // `orca --replace` kills every other Orca of the user on the machine (and
  // without it Orca will not start beside one), so test runs side by side
  // would end each other's. In a PID namespace of its own Orca sees only
  // itself; where none can be made, Orca runs as it is.
  if (ownPidNamespace()) {
    reader_ = spawn(QStringLiteral("unshare"), QStringList{QStringLiteral("--pid"), QStringLiteral("--fork"),
                                                           QStringLiteral("--mount-proc"), QStringLiteral("--kill-child")} +
                                                   orca,
                    SIGKILL);   // unshare holds off SIGTERM; its --kill-child ends Orca with it
    inNamespace_ = true;
  } else {
    reader_ = spawn(orca.first(), orca.mid(1));
  }
  auto ready = [&] {
    QFile file(debugFile);
    return file.open(QIODevice::ReadOnly) && file.readAll().contains("Startup complete");
  };
  // Orca may take a while to look at a busy desktop before it says it is up.
  if (!reader_ || !testsupport::waitFor(ready, 3 * StartMs)) {
    why = "orca did not start";
    return false;
  }
  return true;
}

void DesktopSession::endScreenReader() {
  if (!reader_ || reader_->state() == QProcess::NotRunning) return;
  // `script` hands SIGTERM on to Orca, which then writes the rest and ends.
  if (inNamespace_) {
    // unshare holds off SIGTERM while its child runs: its child (`script`)
    // gets it, and unshare ends with it.
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(reader_->processId()));
    if (children.open(QIODevice::ReadOnly))
      for (const QByteArray& pid : children.readAll().split(' '))
        if (pid.trimmed().toInt() > 0) ::kill(pid.trimmed().toInt(), SIGTERM);
  } else {
    reader_->terminate();
  }
  if (!reader_->waitForFinished(10000)) reader_->kill();
}

bool DesktopSession::ownPidNamespace() {
  static const bool possible = [] {
    QProcess probe;
    probe.start(QStringLiteral("unshare"), {QStringLiteral("--pid"), QStringLiteral("--fork"),
                                            QStringLiteral("--mount-proc"), QStringLiteral("true")});
    return probe.waitForFinished(StartMs) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
  }();
  return possible;
}

std::string DesktopSession::programErrors() {
  QFile file(QDir::current().filePath(QStringLiteral("program-errors.txt")));
  return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

}  // namespace a11y
