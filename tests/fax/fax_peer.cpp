// The fax manager peer: faxmng run through QProcess, watched on the bus.
#include "tests/fax/fax_peer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <signal.h>
#include <sys/prctl.h>

#include <filesystem>
#include <fstream>

#include "runtime/dde.h"

namespace faxtest {

namespace {

const QString FaxManagerPath = QStringLiteral(ZENTIL_BINARY_DIR "/faxmng");
}  // namespace

// Asks for a topic no one serves: the fax manager, when there, answers that it
// has no such topic, without a call reaching its log.
bool faxServiceOnBus() {
  // Any outcome but ServiceMissing counts as served, a refusal of the topic included.
  int channel = rt::ddeOpen("FAXMNG", "PROBE");
  if (channel >= 1) rt::ddeClose(channel);
  return rt::lastError().code != rt::err::ServiceMissing;
}

// Asks every 20 ms and gives up after about 5 seconds; a service already in the wanted state
// returns at once.
bool waitForFaxService(bool wanted) {
  QElapsedTimer clock;
  clock.start();
  while (faxServiceOnBus() != wanted) {
    if (clock.elapsed() > 5000) return false;
    QThread::msleep(20);
  }
  return true;
}

// The fax run starts the fax manager in its current folder: the faxmng
// processes running there are the ones it started.
std::vector<std::filesystem::path> programsServingHere() {
  namespace fs = std::filesystem;
  std::vector<fs::path> found;
  std::error_code ec;
  const fs::path here = fs::current_path(ec);
  for (const auto& entry : fs::directory_iterator("/proc", ec)) {
    const std::string pid = entry.path().filename().string();
    // Only the all-digit names in /proc are processes.
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    // A process may end during the scan or belong to another user. Its links then cannot be read,
    // and the error codes make the loop skip it instead of throwing.
    std::error_code e1, e2;
    const fs::path exe = fs::read_symlink(entry.path() / "exe", e1);
    const fs::path cwd = fs::read_symlink(entry.path() / "cwd", e2);
    if (!e1 && !e2 && exe.filename() == "faxmng" && cwd == here) found.push_back(entry.path());
  }
  return found;
}

// Signals only the faxmng processes running in the current folder, so it must be called before the
// test leaves that folder.
void endServingProgram() {
  for (const auto& process : programsServingHere())
    ::kill(static_cast<pid_t>(std::stoi(process.filename().string())), SIGTERM);
  waitForFaxService(false);
}

std::vector<std::string> servingProgramArguments() {
  const auto found = programsServingHere();
  if (found.size() != 1) return {};
  std::ifstream in(found.front() / "cmdline", std::ios::binary);
  std::vector<std::string> args;
  // The arguments in cmdline are separated by NUL bytes and begin with the program's name, which
  // is dropped: faxmng, --refuse gives just --refuse.
  for (std::string a; std::getline(in, a, '\0');) args.push_back(a);
  if (!args.empty()) args.erase(args.begin());
  return args;
}

// Defined here so that the header needs no Qt.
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
  // faxmng.log is written to the working directory, where log() looks for it.
  p.setWorkingDirectory(QDir::currentPath());
  if (errorFile_.empty()) p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  else p.setStandardErrorFile(QString::fromStdString(errorFile_), QIODevice::Append);
  // Runs in the child before faxmng is loaded: the kernel then sends it SIGTERM if the parent
  // dies, so a crashed test leaves no fax manager behind.
  p.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
  p.start(FaxManagerPath, args);
  return p.waitForStarted(5000) && waitForFaxService(true);
}

// Does nothing when no process runs, so TearDown and the destructor can both call it. Waiting for
// the service to leave the bus lets the next test start without it.
void FaxManagerPeer::stop() {
  QProcess& p = process_->process;
  if (p.state() == QProcess::NotRunning) return;
  p.terminate();
  p.waitForFinished(5000);
  waitForFaxService(false);
}

// A log that cannot be opened, as before any call, gives an empty list.
std::vector<std::string> FaxManagerPeer::log() {
  QFile f(QStringLiteral("faxmng.log"));
  std::vector<std::string> lines;
  if (!f.open(QIODevice::ReadOnly)) return lines;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("CONTROL ") || line.startsWith("TRANSMIT ")) lines.push_back(line.toStdString());
  return lines;
}

}  // namespace faxtest
