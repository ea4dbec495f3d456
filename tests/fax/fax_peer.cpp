// The fax manager peer: faxmng run through QProcess, watched on the bus.
#include "tests/fax/fax_peer.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <signal.h>
#include <sys/prctl.h>

#include "runtime/dde.h"

namespace faxtest {

namespace {

const QString FaxManagerPath = QStringLiteral(ZENTIL_BINARY_DIR "/faxmng");
const QString ServiceName = QStringLiteral("dde.FAXMNG");

QDBusConnectionInterface* busNames() { return QDBusConnection::sessionBus().interface(); }

}  // namespace

bool faxServiceOnBus() {
  QDBusConnectionInterface* names = busNames();
  return names && names->isServiceRegistered(ServiceName).value();
}

bool waitForFaxService(bool wanted) {
  QElapsedTimer clock;
  clock.start();
  while (faxServiceOnBus() != wanted) {
    if (clock.elapsed() > 5000) return false;
    QThread::msleep(20);
  }
  return true;
}

void endServingProgram() {
  QDBusConnectionInterface* names = busNames();
  if (!names || !faxServiceOnBus()) return;
  const uint pid = names->servicePid(ServiceName).value();
  if (pid > 0) ::kill(static_cast<pid_t>(pid), SIGTERM);
  waitForFaxService(false);
}

struct FaxManagerPeer::Process {
  QProcess process;
};

FaxManagerPeer::FaxManagerPeer() : process_(std::make_unique<Process>()) {}
FaxManagerPeer::~FaxManagerPeer() { stop(); }

bool FaxManagerPeer::start(const std::vector<std::string>& options) {
  if (!QFile::exists(FaxManagerPath)) return false;
  QStringList args;
  for (const auto& o : options) args << QString::fromStdString(o);
  QProcess& p = process_->process;
  p.setWorkingDirectory(QDir::currentPath());
  p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  p.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
  p.start(FaxManagerPath, args);
  return p.waitForStarted(5000) && waitForFaxService(true);
}

void FaxManagerPeer::stop() {
  QProcess& p = process_->process;
  if (p.state() == QProcess::NotRunning) return;
  p.terminate();
  p.waitForFinished(5000);
  waitForFaxService(false);
}

std::vector<std::string> FaxManagerPeer::log() {
  QFile f(QStringLiteral("faxmng.log"));
  std::vector<std::string> lines;
  if (!f.open(QIODevice::ReadOnly)) return lines;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (!line.isEmpty()) lines.push_back(line.toStdString());
  return lines;
}

}  // namespace faxtest
