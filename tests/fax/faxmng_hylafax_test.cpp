// A fax run submitted for real to the private HylaFAX server that
// scripts/services.d/hylafax.sh starts for the tests (faxq and hfaxd on a
// spool of their own, on loopback). No modem is needed: the jobs wait in the
// server's queue, where faxstat finds them. Skips only where HylaFAX is not
// installed or the tests do not run as root, or outside ./test; a server
// that is installed but did not start fails it.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/fax/faxmng_fixture.h"

namespace {

using namespace faxmngtest;

std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

struct QueuedJob {
  std::string number, receiver, company;
};

class FaxmngHylafax : public FaxmngTest {
 protected:
  // faxstat's queue of jobs to send, by job id: "-s" with a format of our own
  // (faxstat reads it from ~/.hylarc).
  std::map<std::string, QueuedJob> sendQueue() {
    write(folder_ / "home/.hylarc", "JobFmt: \"%j|%e|%R|%C\"\n");
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("HOME"), QString::fromStdString((folder_ / "home").string()));
    p.setProcessEnvironment(e);
    p.start(QStringLiteral("/usr/bin/faxstat"), {QStringLiteral("-h"), QString::fromStdString(server_),
                                                 QStringLiteral("-s")});
    EXPECT_TRUE(p.waitForFinished(10000));
    std::map<std::string, QueuedJob> jobs;
    std::istringstream rows(p.readAllStandardOutput().toStdString());
    for (std::string row; std::getline(rows, row);) {
      if (row.ends_with('\r')) row.pop_back();   // the protocol's line ends
      std::vector<std::string> f;
      std::istringstream fields(row);
      for (std::string field; std::getline(fields, field, '|');) f.push_back(field);
      if (f.size() == 4) jobs[f[0]] = {f[1], f[2], f[3]};
    }
    return jobs;
  }

  std::string server_ = env("ZENTIL_TEST_HYLAFAX");
};

TEST_F(FaxmngHylafax, AFaxRunIsQueuedOnARealServer) {
  if (std::string failed = env("ZENTIL_TEST_HYLAFAX_FAILED"); !failed.empty()) FAIL() << failed;
  if (std::string why = env("ZENTIL_TEST_HYLAFAX_SKIP"); !why.empty()) GTEST_SKIP() << why;
  if (server_.empty()) GTEST_SKIP() << "no private HylaFAX server (./test starts one)";
  const fs::path spool = env("ZENTIL_TEST_HYLAFAX_SPOOL");

  // The server as a user names it, for Zentil, which hands it on with the run.
  ::setenv("FAXSERVER", server_.c_str(), 1);
  ASSERT_TRUE(fax.start());
  ControlRecord con;
  con.COMPANYPHONE = 5551234567;
  con.SELCOVERPAGE = 1;
  con.COVERPAGEFILE = "/etc/hylafax/faxcover.ps";
  con.SELTEXTMESSAGE = 1;
  FillFile(CONTROL, {con});
  FillFile(CUSTOMERS, {FaxCustomer(1, "Acme", "Ann Lee", 4161234567),
                       // A line break would be a protocol line of its own on the server.
                       FaxCustomer(2, "Bolt\r\nJKILL 1", "Bo Chen", 5557654321)});
  FillFile(PRODUCTS, {Product(1, "Anvil", 120)});
  faxRun({1, 2}, "Our new prices");

  // One job per recipient, each with the server's own job id. A fax the
  // server turned down for once (seen under heavy load: "504 Cannot submit
  // job") is kept, and goes out when the fax manager starts again.
  std::map<int, std::string> idOf;   // by recipient, from 1
  const auto takeIds = [&](const Lines& lines) {
    for (const std::string& line : lines)
      for (const char* marker : {" submitted as job ", " sent from the outbox as job "})
        if (std::size_t at = line.find(marker); at != std::string::npos && line.starts_with("JOB 0001 recipient "))
          idOf[std::stoi(line.substr(std::string("JOB 0001 recipient ").size()))] =
              line.substr(at + std::string(marker).size());
  };
  Lines lines = jobLines();
  takeIds(lines);
  if (idOf.size() < 2) {
    fax.stop();
    ASSERT_TRUE(fax.start());
    for (int i = 0; i < 300 && idOf.size() < 2; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      lines = jobLines();
      takeIds(lines);
    }
  }
  ASSERT_EQ(idOf.size(), 2u) << (lines.empty() ? "no JOB lines" : lines.back());
  const std::vector<std::string> ids = {idOf[1], idOf[2]};

  const std::map<std::string, QueuedJob> queue = sendQueue();
  const QueuedJob expected[] = {{"14161234567", "Ann Lee", "Acme"}, {"7654321", "Bo Chen", "Bolt  JKILL 1"}};
  for (std::size_t i = 0; i < ids.size(); ++i) {
    SCOPED_TRACE("job " + ids[i]);
    ASSERT_EQ(queue.count(ids[i]), 1u);
    const QueuedJob& job = queue.at(ids[i]);
    EXPECT_EQ(job.number, expected[i].number);
    EXPECT_EQ(job.receiver, expected[i].receiver);
    EXPECT_EQ(job.company, expected[i].company);
    // The cover page sendfax made from the template, with the cover text.
    const std::string cover = read(spool / "docq" / ("cover" + ids[i] + ".cover"));
    EXPECT_NE(cover.find("Our new prices"), std::string::npos);
    EXPECT_NE(cover.find(expected[i].receiver), std::string::npos);
  }
}

}  // namespace
