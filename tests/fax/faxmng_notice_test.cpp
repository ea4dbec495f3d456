// faxmng telling its user how each send went: a desktop notification through
// a stand-in notification service on the test's bus, or its standard error
// and the log without one; kept faxes sent again when it starts; and
// `faxmng --status`.
#include <gtest/gtest.h>

#include <QProcess>

#include <signal.h>
#include <sys/prctl.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/private_bus.h"
#include "tests/fax/faxmng_fixture.h"

namespace {

using namespace faxmngtest;

const QString StandIn = QStringLiteral(ZENTIL_BINARY_DIR "/zentil-test-notifications");

struct Shown {
  std::string app, icon, summary, body;
  bool operator==(const Shown&) const = default;
};

void PrintTo(const Shown& s, std::ostream* os) { *os << s.app << " | " << s.summary << " | " << s.body; }

class FaxmngNotices : public FaxmngWithSendfax {
 protected:
  // A bus of this test process's own: a stand-in notification service that a
  // test running beside it put on a shared bus would be found here too.
  static void SetUpTestSuite() { testsupport::usePrivateBus(); }
  void TearDown() override {
    fax.stop();
    if (service_.state() != QProcess::NotRunning) {
      service_.terminate();
      service_.waitForFinished(3000);
    }
    FaxmngWithSendfax::TearDown();
  }

  // The stand-in notification service, on the bus before faxmng starts;
  // `markup`: it reads markup in the body.
  void notificationService(bool markup = true) {
    service_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    QStringList args{QString::fromStdString(record().string())};
    if (!markup) args << QStringLiteral("--plain");
    service_.start(StandIn, args);
    ASSERT_TRUE(service_.waitForStarted(5000));
    for (int i = 0; i < 250 && !fs::exists(record()); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(fs::exists(record()));
  }

  // The notifications shown, once there are `count` (or after 10 s).
  std::vector<Shown> shown(std::size_t count) {
    std::vector<Shown> all;
    for (int i = 0; i < 500; ++i) {
      const Args fields = nulSeparated(read(record()));
      all.clear();
      for (std::size_t f = 0; f + 3 < fields.size(); f += 4)
        all.push_back({fields[f], fields[f + 1], fields[f + 2], fields[f + 3]});
      if (all.size() >= count) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return all;
  }

  // What `faxmng --status` prints in the test's folder.
  std::string status() {
    QProcess p;
    p.setWorkingDirectory(QString::fromStdString(folder_.string()));
    p.start(QStringLiteral(ZENTIL_BINARY_DIR "/faxmng"), {QStringLiteral("--status")});
    EXPECT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 0);
    return p.readAllStandardOutput().toStdString();
  }

  fs::path record() const { return folder_ / "notifications"; }

  QProcess service_;
};

const std::string Ann = "recipient(\"7654321\",,,\"Ann Lee\",\"Acme\",,,)";

TEST_F(FaxmngNotices, ASendThatKeptAFaxSaysHowManyWereSubmittedAndKeptAndWhere) {
  notificationService();
  sendfaxOnPath(false);
  ASSERT_TRUE(fax.start());
  send({"faxserver(\"fax.example\")", Ann, "recipient(\"555-CALL\",,,\"Bo Chen\",\"Bolt & <Sons>\",,,)",
        "recipient(\"\",,,\"Cy Dunn\",\"Cole\",,,)"});
  jobLines();
  EXPECT_EQ(shown(1), (std::vector<Shown>{{"faxmng", "printer", "Fax: 1 submitted, 2 kept in outbox/job-0001",
                                           "Submitted to fax.example:\n"
                                           "  Ann Lee, Acme, 7654321: job 41\n"
                                           "Kept in outbox/job-0001:\n"
                                           "  Bo Chen, Bolt &amp; &lt;Sons&gt;, 555-CALL: not a fax number: 555-CALL\n"
                                           "  Cy Dunn, Cole: no number to dial"}}));
}

// Cole is kept before sendfax runs (nothing to dial), Ann Lee after it
// failed: the lines go by the send's order all the same.
TEST_F(FaxmngNotices, TheLinesFollowTheOrderOfTheSend) {
  notificationService();
  sendfaxOnPath(true);
  ASSERT_TRUE(fax.start());
  send({Ann, "recipient(\"\",,,\"\",\"Cole\",,,)"});
  jobLines();
  const std::vector<Shown> notes = shown(1);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].summary, "Fax not sent: 2 faxes kept in outbox/job-0001");
  EXPECT_EQ(notes[0].body, "Kept in outbox/job-0001:\n  Ann Lee, Acme, 7654321: " + std::string(Unreachable) +
                               "\n  Cole: no number to dial");
}

// A send its client cancelled says so, not that it had no recipients.
TEST_F(FaxmngNotices, ACancelledSendSaysItWasCancelled) {
  notificationService();
  sendfaxOnPath(false);
  ASSERT_TRUE(fax.start());
  send({Ann}, false, true);
  jobLines();
  const std::vector<Shown> notes = shown(1);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].summary, "Fax cancelled");
  EXPECT_EQ(notes[0].body, "The fax run was cancelled: nothing was sent.");
}

// A service that shows the body as plain text gets the names as typed.
TEST_F(FaxmngNotices, AServiceWithoutMarkupGetsTheBodyAsTyped) {
  notificationService(false);
  sendfaxOnPath(false);
  ASSERT_TRUE(fax.start());
  send({"recipient(\"7654321\",,,\"Bo Chen\",\"Bolt & <Sons>\",,,)"});
  jobLines();
  const std::vector<Shown> notes = shown(1);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].body, "Submitted to sendfax's default host:\n  Bo Chen, Bolt & <Sons>, 7654321: job 41");
}

// No notification service: the same on standard error and in the log.
TEST_F(FaxmngNotices, WithoutANotificationServiceItSaysSoOnStandardErrorAndInTheLog) {
  sendfaxOnPath(false);
  fax.errorsTo((folder_ / "faxmng.err").string());
  ASSERT_TRUE(fax.start());
  send({"faxserver(\"\")", Ann});
  jobLines();
  fax.stop();
  const std::string errors = read(folder_ / "faxmng.err");
  EXPECT_EQ(errors.rfind("faxmng: Fax: 1 fax submitted\nSubmitted to sendfax's default host:\n"
                         "  Ann Lee, Acme, 7654321: job 41\n(not shown on the desktop: ",
                         0),
            0u)
      << errors;
  const std::string log = read(folder_ / "faxmng.log");
  EXPECT_NE(log.find(" Fax: 1 fax submitted | Submitted to sendfax's default host:\\n  Ann Lee, Acme, 7654321: job 41\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("NOTICE not shown on the desktop: "), std::string::npos);
}

// A fax kept because the server did not answer goes out when the fax
// manager next starts, and says so; --status tells what is kept meanwhile.
TEST_F(FaxmngNotices, AKeptFaxIsSentWhenTheManagerStartsAgainAndStatusTellsWhatIsKept) {
  sendfaxOnPath(true);
  ASSERT_TRUE(fax.start());
  send({"faxserver(\"fax.example\")", Ann});
  jobLines();
  fax.stop();
  const std::string kept = status();
  EXPECT_NE(kept.find("  Fax not sent: 1 fax kept in outbox/job-0001\n"), std::string::npos) << kept;
  EXPECT_NE(kept.find("Kept in the outbox:\n  outbox/job-0001 recipient 1: Ann Lee, Acme, 7654321\n"
                      "    kept: " + std::string(Unreachable) +
                      "\n    send it again: xargs -0 -a outbox/job-0001/recipient-1.args sendfax\n"),
            std::string::npos)
      << kept;

  notificationService();
  sendfaxOnPath(false);
  ASSERT_TRUE(fax.start());
  const std::vector<Shown> notes = shown(1);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].summary, "Kept fax sent");
  EXPECT_EQ(notes[0].body, "Ann Lee, Acme, 7654321, kept in outbox/job-0001: submitted as job 42");
  EXPECT_EQ(sendfaxCalls().at(1), sendfaxCalls().at(0));   // exactly as it was to go, -h fax.example too
  EXPECT_FALSE(fs::exists(folder_ / "outbox/job-0001"));
  fax.stop();
  const std::string after = status();
  EXPECT_NE(after.find("  Kept fax sent\n"), std::string::npos) << after;
  EXPECT_NE(after.find("Kept in the outbox:\n  nothing\n"), std::string::npos) << after;
}

}  // namespace
