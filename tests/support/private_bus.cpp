// The private session bus: one dbus-daemon per test process, started on first
// use and ended by the kernel when the test process ends, however it ends.
#include "support/private_bus.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>

#include <signal.h>
#include <sys/prctl.h>

#include <cstdlib>
#include <string>

namespace testsupport {

namespace {

// Generous: on a loaded machine the daemon may take seconds to say where it is.
constexpr int StartMs = 30000;

testing::AssertionResult startDaemon() {
  auto* daemon = new QProcess;   // lives as long as the process
  daemon->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
  daemon->start(QStringLiteral("dbus-daemon"),
                {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
  if (!daemon->waitForStarted(StartMs))
    return testing::AssertionFailure() << "dbus-daemon: " << daemon->errorString().toStdString();
  QByteArray address;
  QElapsedTimer clock;
  clock.start();
  // A quiet moment is no failure: wait until the address is there, the time is
  // up or the daemon has ended.
  while (!address.contains('\n') && clock.elapsed() < StartMs) {
    daemon->waitForReadyRead(100);
    address += daemon->readAllStandardOutput();
    if (daemon->state() == QProcess::NotRunning) break;
  }
  if (!address.contains('\n')) return testing::AssertionFailure() << "dbus-daemon gave no address";
  ::setenv("DBUS_SESSION_BUS_ADDRESS", address.trimmed().constData(), 1);
  return testing::AssertionSuccess();
}

}  // namespace

testing::AssertionResult usePrivateBus() {
  static const testing::AssertionResult started = startDaemon();
  return started;
}

}  // namespace testsupport
