// Conversations with the stand-in fax manager over the bus: what reaches it,
// how failures come back, and starting it by its Windows path.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <signal.h>
#include <sys/prctl.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/dde.h"
#include "runtime/process.h"
#include "runtime/threads.h"
#include "runtime/wait.h"
#include "support/private_bus.h"

namespace {

// Holds conversations with a real child process over a private bus and checks both ends: the
// status and last error the caller gets, and the log the child writes in its own folder. Before
// each test the fixture makes sure that the bus is up and no fax manager is on it. A test then
// starts one where it needs it, opens a channel, sends over it and closes it. The last error is
// shared by the calls, so it has to be read before the next one, and the presence probe is such a
// call too.
const QString FaxManagerPath = QStringLiteral(ZENTIL_BINARY_DIR "/faxmng");

// Children end with the test process, even when it dies.
void endWithParent(QProcess& p) {
  // The modifier runs in the child between fork and exec, so it has to be set before the process
  // is started. The death signal asked for there stays in force across exec.
  p.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

// Asks for a topic no one serves: the fax manager, when there, answers that it
// has no such topic, without a call reaching its log.
bool faxServiceOnBus() {
  int channel = rt::ddeOpen("FAXMNG", "PROBE");
  if (channel >= 1) rt::ddeClose(channel);
  // Only ServiceMissing counts as absent. TopicMissing, the expected answer to the probe, shows
  // that someone is serving.
  return rt::lastError().code != rt::err::ServiceMissing;
}

// Probes every 20 ms until the presence is as wanted. The time is looked at only after a probe
// that did not match, so there is at least one probe even with a limit of 0.
bool waitFor(bool wanted, int ms = 5000) {
  QElapsedTimer clock;
  clock.start();
  while (faxServiceOnBus() != wanted) {
    if (clock.elapsed() > ms) return false;
    QThread::msleep(20);
  }
  return true;
}

// Empty lines are dropped, so the newline that ends the last entry does not add one. A file that
// cannot be opened gives the same empty list as an empty log.
std::vector<std::string> readLines(const QString& file) {
  QFile f(file);
  std::vector<std::string> lines;
  if (!f.open(QIODevice::ReadOnly)) return lines;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (!line.isEmpty()) lines.push_back(line.toStdString());
  return lines;
}

// The stand-in fax manager, run in a folder of its own.
class FaxManager {
 public:
  // Returns void because the ASSERT macros need it; a failed one leaves this method only.
  void start(const QStringList& options = {}) {
    ASSERT_TRUE(QFile::exists(FaxManagerPath)) << "build the faxmng target first";
    // The log is written to the working directory, which is where log() looks for it.
    process_.setWorkingDirectory(folder_.path());
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    endWithParent(process_);
    process_.start(FaxManagerPath, options);
    ASSERT_TRUE(process_.waitForStarted(5000));
    // A running process is not enough: until its name is on the bus, an open would still give
    // ServiceMissing.
    ASSERT_TRUE(waitFor(true)) << "dde.FAXMNG did not appear on the bus";
  }
  // Ends it with SIGTERM; true when it then quit cleanly.
  bool stop() {
    // Lets the destructor call this again after a test has already stopped the process.
    if (process_.state() == QProcess::NotRunning) return false;
    process_.terminate();
    bool finished = process_.waitForFinished(5000);
    // Waits for the name to leave the bus as well, so that the next call, or the next test's
    // SetUp, does not still find it.
    waitFor(false);
    // A process killed by the signal itself counts as a crash exit, so true means it handled
    // SIGTERM and returned 0.
    return finished && process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
  }
  ~FaxManager() { stop(); }
  std::vector<std::string> log() const { return readLines(folder_.filePath(QStringLiteral("faxmng.log"))); }

 private:
  // Declared before process_ and so destroyed after it: the folder outlasts the process that
  // writes in it.
  QTemporaryDir folder_;
  QProcess process_;
};

class ConversationTest : public testing::Test {
 protected:
  // Asked for again in each test: a bus that could not start fails the test
  // instead of skipping it.
  static void SetUpTestSuite() { testsupport::usePrivateBus(); }
  void SetUp() override {
    ASSERT_NE(QCoreApplication::instance(), nullptr);
    ASSERT_TRUE(testsupport::usePrivateBus());
    ASSERT_FALSE(faxServiceOnBus()) << "a fax manager is left over";
  }

  // Not started by the fixture, since each test chooses its own options; its destructor stops it
  // at the end of the test.
  FaxManager fax;
};

TEST_F(ConversationTest, WhatTheFaxRunSendsReachesTheFaxManagerUnchanged) {
  fax.start();
  // Quotes, a comma, a double blank, both kinds of line end and shell characters: whatever a layer
  // in between might alter.
  const std::string text = "Dear \"Ann Lee\",\nnew prices  below;\r\n$(not a command) 'end'";

  int control = rt::ddeOpen("FAXMNG", "CONTROL");
  ASSERT_GE(control, 1) << rt::lastError().text;
  EXPECT_TRUE(rt::ddeExecute(control, "GoIdle").ok());
  EXPECT_TRUE(rt::ddeClose(control).ok());

  int transmit = rt::ddeOpen("FAXMNG", "TRANSMIT");
  ASSERT_GE(transmit, 1) << rt::lastError().text;
  EXPECT_TRUE(rt::ddePoke(transmit, "Sendfax", "setcoverpage(\"C:\\WINFAX\\COVER.CVP\")").ok());
  EXPECT_TRUE(rt::ddePoke(transmit, "Sendfax", "fillcoverpage(\"" + text + "\")").ok());
  EXPECT_TRUE(rt::ddePoke(transmit, "Sendfax", "recipient(\"15551234567\",,,\"Ann Lee\",\"Acme\",,,)").ok());
  EXPECT_EQ(rt::lastError().code, rt::err::None);
  EXPECT_TRUE(rt::ddeClose(transmit).ok());

  control = rt::ddeOpen("FAXMNG", "CONTROL");
  ASSERT_GE(control, 1);
  // The number of the channel just closed is not given out again at once.
  EXPECT_NE(control, transmit);
  EXPECT_TRUE(rt::ddeExecute(control, "GoActive").ok());
  EXPECT_TRUE(rt::ddeClose(control).ok());

  // The log doubles a backslash and writes line ends as \n and \r, which keeps each call on one
  // line, but leaves quotes alone. One backslash sent is therefore two in the log and four in this
  // literal.
  EXPECT_EQ(fax.log(), (std::vector<std::string>{
                           "CONTROL Connect",
                           "CONTROL Execute GoIdle",
                           "CONTROL Disconnect",
                           "TRANSMIT Connect",
                           "TRANSMIT Poke Sendfax setcoverpage(\"C:\\\\WINFAX\\\\COVER.CVP\")",
                           "TRANSMIT Poke Sendfax fillcoverpage(\"Dear \"Ann Lee\",\\nnew prices  below;"
                           "\\r\\n$(not a command) 'end'\")",
                           "TRANSMIT Poke Sendfax recipient(\"15551234567\",,,\"Ann Lee\",\"Acme\",,,)",
                           "TRANSMIT Disconnect",
                           "CONTROL Connect",
                           "CONTROL Execute GoActive",
                           "CONTROL Disconnect",
                       }));
}

TEST_F(ConversationTest, OpeningWhatDoesNotAnswerGivesNoChannel) {
  // The option names the call to refuse in the words of its log entry.
  fax.start({QStringLiteral("--refuse"), QStringLiteral("TRANSMIT Connect")});
  struct Case {
    const char* service;
    const char* topic;
    int code;
  };
  for (const Case& c : {
           Case{"NOSUCH", "CONTROL", rt::err::ServiceMissing},
           Case{"FAXMNG", "NOPE", rt::err::TopicMissing},
           Case{"FAXMNG", "TRANSMIT", rt::err::ConversationRefused},
           Case{"FAX MNG", "CONTROL", rt::err::ServiceMissing},   // no bus name can carry it
           Case{"", "CONTROL", rt::err::ServiceMissing},
           Case{"FAXMNG", "CONTROL/../X", rt::err::TopicMissing},
           Case{"FAXMNG", "", rt::err::TopicMissing},
       }) {
    SCOPED_TRACE(std::string(c.service) + " / " + c.topic);
    // Clears the error of the case before, so the code checked below can only come from this open.
    rt::setLastError(rt::Status::success());
    EXPECT_LT(rt::ddeOpen(c.service, c.topic), 1);
    EXPECT_EQ(rt::lastError().code, c.code);
    EXPECT_FALSE(rt::lastError().text.empty());
  }
  // The refused connect is logged, while unknown services and topics leave no entry.
  EXPECT_EQ(fax.log(), (std::vector<std::string>{"TRANSMIT Connect"}));
}

TEST_F(ConversationTest, RefusedCommandsFailAndTheNextSuccessClearsTheError) {
  // The second refusal is shorter than the full log entry: it covers attach("x.fxs") but not
  // resolution("LOW").
  fax.start({QStringLiteral("--refuse"), QStringLiteral("CONTROL Execute Bogus"), QStringLiteral("--refuse"),
             QStringLiteral("TRANSMIT Poke Sendfax attach")});
  int control = rt::ddeOpen("FAXMNG", "CONTROL");
  int transmit = rt::ddeOpen("FAXMNG", "TRANSMIT");
  ASSERT_GE(control, 1);
  ASSERT_GE(transmit, 1);

  rt::Status s = rt::ddeExecute(control, "Bogus");
  EXPECT_EQ(s.code, rt::err::ConversationRefused);
  EXPECT_NE(s.text.find("Bogus"), std::string::npos) << s.text;
  EXPECT_EQ(rt::lastError().code, rt::err::ConversationRefused);

  EXPECT_EQ(rt::ddePoke(transmit, "Sendfax", "attach(\"x.fxs\")").code, rt::err::ConversationRefused);
  EXPECT_EQ(rt::lastError().code, rt::err::ConversationRefused);
  EXPECT_TRUE(rt::ddePoke(transmit, "Sendfax", "resolution(\"LOW\")").ok());
  // The success has replaced the refusal left by the poke before it.
  EXPECT_EQ(rt::lastError().code, rt::err::None);

  EXPECT_TRUE(rt::ddeClose(transmit).ok());
  EXPECT_TRUE(rt::ddeClose(control).ok());
}

TEST_F(ConversationTest, ChannelsThatAreNotOpenFail) {
  fax.start();
  int channel = rt::ddeOpen("FAXMNG", "CONTROL");
  ASSERT_GE(channel, 1);
  ASSERT_TRUE(rt::ddeClose(channel).ok());
  // Zero, a negative number, a channel already closed and a number not given out.
  for (int bad : {0, -1, channel, channel + 1000}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(rt::ddeExecute(bad, "GoIdle").code, rt::err::NoChannel);
    EXPECT_EQ(rt::ddePoke(bad, "Sendfax", "x").code, rt::err::NoChannel);
    EXPECT_EQ(rt::ddeClose(bad).code, rt::err::NoChannel);
    EXPECT_EQ(rt::lastError().code, rt::err::NoChannel);
  }
  // None of the failed calls got as far as the fax manager.
  EXPECT_EQ(fax.log(), (std::vector<std::string>{"CONTROL Connect", "CONTROL Disconnect"}));
}

TEST_F(ConversationTest, FaxManagerGoneMidConversation) {
  fax.start();
  int channel = rt::ddeOpen("FAXMNG", "TRANSMIT");
  ASSERT_GE(channel, 1);
  EXPECT_TRUE(fax.stop());
  EXPECT_EQ(rt::ddePoke(channel, "Sendfax", "resolution(\"HIGH\")").code, rt::err::ServiceMissing);
  EXPECT_EQ(rt::ddeClose(channel).code, rt::err::ServiceMissing);
  EXPECT_EQ(rt::ddeClose(channel).code, rt::err::NoChannel);   // released all the same
}

TEST_F(ConversationTest, ASecondFaxManagerLeavesTheFirstServing) {
  fax.start();
  QTemporaryDir folder;
  QProcess second;
  second.setWorkingDirectory(folder.path());
  // Run without the FaxManager class, which forwards the error output; here it has to be read.
  second.start(FaxManagerPath, {});
  ASSERT_TRUE(second.waitForFinished(5000));
  EXPECT_EQ(second.exitCode(), 1);
  EXPECT_TRUE(second.readAllStandardError().contains("already served"));

  int channel = rt::ddeOpen("FAXMNG", "CONTROL");
  EXPECT_GE(channel, 1);
  rt::ddeClose(channel);
  // The connect and disconnect just made, so it was the first process that answered.
  EXPECT_EQ(fax.log().size(), 2u);
}

// The fax run holds its conversations on a runtime thread of its own.
int threadChannel = 0;
// Taken inside the thread straight after the execute, because the close that follows sets the last
// error again.
rt::Status threadResult;
void converseOnThread() {
  threadChannel = rt::ddeOpen("FAXMNG", "CONTROL");
  rt::ddeExecute(threadChannel, "GoIdle");
  threadResult = rt::lastError();
  rt::ddeClose(threadChannel);
}

TEST_F(ConversationTest, WorksOnARuntimeThread) {
  fax.start();
  rt::start(converseOnThread, 25000);
  // Its calls wait by yielding: their answers are waited for as the drivers do.
  for (;;) {
    // Runs the threads until none can go on. If none is waiting then, all have ended; otherwise
    // the waits are served and the threads get another turn.
    while (rt::runThreads()) {
    }
    if (!rt::anyWaits()) break;
    rt::serveWaits();
  }
  rt::resetThreads();
  EXPECT_GE(threadChannel, 1);
  EXPECT_TRUE(threadResult.ok()) << threadResult.text;
  EXPECT_EQ(fax.log(), (std::vector<std::string>{"CONTROL Connect", "CONTROL Execute GoIdle",
                                                 "CONTROL Disconnect"}));
}

// What the fax run does when the fax manager does not answer: start it by its
// Windows path and open once more at once. The started program must be found
// on PATH and the second open must reach it.
TEST_F(ConversationTest, StartingTheFaxManagerByItsWindowsPath) {
  QTemporaryDir folder;
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(folder.path()));
  // Copied into a string because setenv may invalidate the pointer that getenv returned.
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (std::string(ZENTIL_BINARY_DIR) + ":" + oldPath).c_str(), 1);

  // Shows that nobody serves yet, so the later open can only reach the program started here.
  EXPECT_LT(rt::ddeOpen("FAXMNG", "CONTROL"), 1);
  // The test holds no process to stop, so the program is told to quit by itself when idle.
  rt::Status started = rt::startProgram("C:\\Winfax\\faxmng.exe", {"--quit-after-idle", "1"});
  int channel = rt::ddeOpen("FAXMNG", "CONTROL");
  // Saved before the close, which sets the last error anew.
  rt::Status opened = rt::lastError();
  if (channel >= 1) rt::ddeClose(channel);

  ::setenv("PATH", oldPath.c_str(), 1);
  // Folder and PATH are put back before any check, and no ASSERT stands in between that could
  // leave the test early.
  QDir::setCurrent(before);
  EXPECT_TRUE(started.ok()) << started.text;
  EXPECT_GE(channel, 1) << opened.text;

  EXPECT_TRUE(waitFor(false)) << "the fax manager did not quit when idle";
  EXPECT_EQ(readLines(folder.filePath(QStringLiteral("faxmng.log"))),
            (std::vector<std::string>{"CONTROL Connect", "CONTROL Disconnect"}));
}

}  // namespace
