// A fax run submitted for real to a HylaFAX server of the test's own: faxq and
// hfaxd on a copy of the installed spool, listening on a free local port. No
// modem is needed: the job waits in the server's queue, where faxstat finds
// it. Runs only where Debian's hylafax-server is installed and the test runs
// as root (hfaxd works inside its spool with root's rights); skips otherwise.
#include <gtest/gtest.h>

#include <QProcess>

#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/fax/faxmng_fixture.h"

namespace {

using namespace faxmngtest;

const fs::path InstalledSpool = "/var/spool/hylafax";

std::string whyNoServer() {
  if (::geteuid() != 0) return "not root";
  for (const char* program : {"/usr/sbin/faxq", "/usr/sbin/hfaxd", "/usr/bin/sendfax", "/usr/bin/faxstat"})
    if (!fs::exists(program)) return std::string(program) + " is not installed (hylafax-server)";
  if (!fs::exists(InstalledSpool / "etc/config")) return "no configured spool in " + InstalledSpool.string();
  return {};
}

int freePort() {
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof a;
  int port = 0;
  if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &size) == 0)
    port = ntohs(a.sin_port);
  ::close(s);
  return port;
}

// Runs `program` to its end; false when it failed. `out` gets its output.
bool run(const QString& program, const QStringList& args, std::string* out = nullptr) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return false;
  if (out) *out = p.readAllStandardOutput().toStdString();
  return true;
}

class PrivateHylafax {
 public:
  // Empty when the server answers, else why not. The spool lies in a folder
  // of its own that the server's user (uucp) may enter.
  std::string start() {
    std::string pattern = (fs::temp_directory_path() / "zentil-hylafax-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return "no temporary folder";
    top_ = pattern;
    fs::permissions(top_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    const fs::path spool = top_ / "spool";
    if (!run(QStringLiteral("/bin/cp"), {QStringLiteral("-a"), QString::fromStdString(InstalledSpool.string()),
                                         QString::fromStdString(spool.string())}))
      return "cannot copy the spool";
    // Its queues start empty: only this test's jobs are in them.
    for (const char* queue : {"sendq", "doneq", "docq", "pollq", "archive", "log", "info", "status", "client", "tmp"})
      for (const auto& entry : fs::directory_iterator(spool / queue))
        if (entry.path().filename() != "seqf") fs::remove_all(entry.path());
    for (const char* fifo : {"FIFO"}) fs::remove(spool / fifo);
    port_ = freePort();
    const QString dir = QString::fromStdString(spool.string());
    serve(QStringLiteral("/usr/sbin/faxq"), {QStringLiteral("-q"), dir, QStringLiteral("-D")});
    serve(QStringLiteral("/usr/sbin/hfaxd"), {QStringLiteral("-q"), dir, QStringLiteral("-i"),
                                            QString::number(port_), QStringLiteral("-d")});
    for (int i = 0; i < 50; ++i) {
      if (!status().empty()) return {};
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return "the server did not answer on port " + std::to_string(port_);
  }
  ~PrivateHylafax() {
    for (auto& p : processes_) {
      p->terminate();
      p->waitForFinished(3000);
    }
    std::error_code ec;
    if (!top_.empty()) fs::remove_all(top_, ec);
  }
  std::string host() const { return "localhost:" + std::to_string(port_); }
  // faxstat -s: the server's state and its queue of jobs to send.
  std::string status() const {
    std::string out;
    run(QStringLiteral("/usr/bin/faxstat"), {QStringLiteral("-h"), QString::fromStdString(host()), QStringLiteral("-s")},
        &out);
    return out;
  }

 private:
  void serve(const QString& program, const QStringList& args) {
    auto p = std::make_unique<QProcess>();
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    p->start(program, args);
    p->waitForStarted(5000);
    processes_.push_back(std::move(p));
  }
  fs::path top_;
  int port_ = 0;
  std::vector<std::unique_ptr<QProcess>> processes_;
};

using FaxmngHylafax = FaxmngTest;

TEST_F(FaxmngHylafax, AFaxRunIsQueuedOnARealServer) {
  if (std::string why = whyNoServer(); !why.empty()) GTEST_SKIP() << "no HylaFAX server here: " << why;
  PrivateHylafax server;
  if (std::string why = server.start(); !why.empty()) GTEST_SKIP() << "no HylaFAX server: " << why;

  ASSERT_TRUE(fax.start({"--host", server.host()}));
  ControlRecord con;
  con.COMPANYPHONE = 5551234567;
  con.SELTEXTMESSAGE = 1;   // HylaFAX's own cover page with the text
  faxtest::fillFile(CONTROL, {con});
  faxtest::fillFile(CUSTOMERS, {faxtest::customer(1, "Acme", "Ann Lee", 4161234567)});
  faxtest::fillFile(PRODUCTS, {faxtest::product(1, "Anvil", 120)});
  faxRun({1}, "Our new prices");

  const Lines lines = jobLines();
  ASSERT_FALSE(lines.empty());
  const std::string submitted = "JOB 0001 recipient 1 14161234567 submitted as job ";
  ASSERT_EQ(lines.size(), 4u) << lines.back();
  ASSERT_EQ(lines[2].rfind(submitted, 0), 0u) << lines[2];
  const std::string id = lines[2].substr(submitted.size());
  // faxstat's queue: "JID  Pri S  Owner Number ..." then one row per job.
  const std::string status = server.status();
  bool found = false;
  std::istringstream rows(status);
  for (std::string row; std::getline(rows, row);)
    found |= row.rfind(id + " ", 0) == 0 && row.find("14161234567") != std::string::npos;
  EXPECT_TRUE(found) << status;
}

}  // namespace
