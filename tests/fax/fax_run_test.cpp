// FAXPRODUCTS end to end, headless, with the stand-in fax manager as peer:
// what reaches the fax manager (faxmng.log), every notice in its order, and
// the report on the fax printer (a PDF in printed/winFax/).
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QThread>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app/procedures.h"
#include "runtime/dde.h"
#include "runtime/headless/driver.h"
#include "support/settings_form_elsewhere.h"
#include "tests/fax/fax_fixture.h"
#include "tests/runtime/report_support.h"

namespace {

using Log = std::vector<std::string>;

ControlRecord everyOption() {
  ControlRecord con;
  con.COMPANYPHONE = 5551234567;
  con.SELCOVERPAGE = 1;
  con.COVERPAGEFILE = "C:\\WINFAX\\COVER.CVP";
  con.SELTEXTMESSAGE = 1;
  con.HIGHRES = 1;
  con.SHOWSENDSCREEN = 1;
  con.SELATTACH = 1;
  con.ATTACHFILE = "C:\\WINFAX\\PRICES.FXS";
  return con;
}

// The office's number only: no option is on.
ControlRecord noOption() {
  ControlRecord con;
  con.COMPANYPHONE = 5551234567;
  return con;
}

const Log IdleThenTransmit = {"CONTROL Connect", "CONTROL Execute GoIdle", "CONTROL Disconnect", "TRANSMIT Connect"};
const Log CloseThenActive = {"TRANSMIT Disconnect", "CONTROL Connect", "CONTROL Execute GoActive",
                             "CONTROL Disconnect"};

// The fixture names FAXSERVER: each run hands it on first.
Log conversation(const Log& pokes) {
  Log all = IdleThenTransmit;
  all.push_back("TRANSMIT Poke Sendfax faxserver(\"no-fax-server.invalid\")");
  for (const std::string& p : pokes) all.push_back("TRANSMIT Poke Sendfax " + p);
  all.insert(all.end(), CloseThenActive.begin(), CloseThenActive.end());
  return all;
}

class FaxRun : public faxtest::InFaxFolder {
 protected:
  void data(const ControlRecord& settings, const std::vector<CustomersRecord>& customers,
            const std::vector<ProductsRecord>& products) {
    FillFile(CONTROL, {settings});
    FillFile(CUSTOMERS, customers);
    FillFile(PRODUCTS, products);
  }
  void standardData(const ControlRecord& settings) {
    data(settings,
         {FaxCustomer(1, "Acme", "Ann Lee", 5557654321), FaxCustomer(2, "Bolt Works", "Bo Chen", 4161234567)},
         {Product(1, "Anvil", 120, "Heavy"), Product(2, "Bucket", 15), Product(3, "Chisel", 9)});
  }

  // Starts the run and picks the customers on these rows of the chooser, one
  // double click each, then presses OK (or Cancel).
  void startAndChoose(const std::vector<int>& rows, bool ok = true) {
    ui.start(FAXPRODUCTS);
    ASSERT_NE(ui.find("Select Recipients"), nullptr);
    ui.use("Select Recipients");
    for (int row : rows) {
      ui.selectRow("?LIST", row);
      ui.doubleClick("?LIST", row);
    }
    ui.press(ok ? "?OKBUTTON" : "?CANCELBUTTON");
    ui.use("");
  }
  void enterText(const std::string& text, bool ok = true) {
    ASSERT_NE(ui.find("Enter Text For Cover Page"), nullptr);
    ui.use("Enter Text For Cover Page");
    ui.type("?GLO:TEXTMESSAGE", text);
    ui.press(ok ? "?OKBUTTON" : "?CANCELBUTTON");
    ui.use("");
  }
  // Runs the rest of the run, closing each notice as it comes: "caption|text".
  std::vector<std::string> closeNotices() {
    std::vector<std::string> seen;
    for (;;) {
      ui.runUntilIdle();
      if (!ui.hasDialog()) break;
      seen.push_back(ui.message().caption + "|" + ui.message().text);
      ui.answer(rt::button::Ok);
    }
    return seen;
  }
  // The fax printer's jobs: PDF files in printed/winFax/.
  std::vector<std::string> faxJobs() { return report_test::filesIn("printed/winFax"); }
  std::string faxedText() {
    auto jobs = faxJobs();
    return jobs.empty() ? std::string() : report_test::pdfText("printed/winFax/" + jobs.front());
  }
};

TEST_F(FaxRun, EveryOptionAndTwoRecipientsReachTheFaxManagerThenTheReportTheFaxPrinter) {
  ASSERT_TRUE(fax.start());
  ASSERT_FALSE(rt::printerQueueExists("winFax"));
  standardData(everyOption());
  startAndChoose({1, 2});
  enterText("Dear customer,\nour new prices");
  EXPECT_EQ(closeNotices(), (std::vector<std::string>{"|closed DDE channel"}));

  EXPECT_TRUE(ui.ended());
  EXPECT_EQ(SharedResponse, response::Completed);
  EXPECT_EQ(faxtest::FaxManagerPeer::log(),
            conversation({"setcoverpage(\"C:\\\\WINFAX\\\\COVER.CVP\")",
                          "fillcoverpage(\"Dear customer,\\nour new prices\")",
                          "attach(\"C:\\\\WINFAX\\\\PRICES.FXS\")", "resolution(\"HIGH\")", "showsendscreen(\"1\")",
                          "recipient(\"7654321\",,,\"Ann Lee\",\"Acme\",,,)",
                          "recipient(\"14161234567\",,,\"Bo Chen\",\"Bolt Works\",,,)"}));
  ASSERT_EQ(faxJobs(), (std::vector<std::string>{"job-0001.pdf"}));
  const std::string text = faxedText();
  for (const char* name : {"Report the Products File", "Anvil", "Bucket", "Chisel"})
    EXPECT_NE(text.find(name), std::string::npos) << name;
  // The office printer is in force again; the run's text and recipients are gone.
  EXPECT_EQ(rt::printerName(), "Office");
  EXPECT_EQ(GLO.SAVEDPRINTER.trimmed(), "Office");
  EXPECT_TRUE(GLO.TEXTMESSAGE.blank());
}

TEST_F(FaxRun, AFaxManagerThatCannotBeReachedFailsEveryStepAndTheReportIsStillFaxPrinted) {
  noFaxManagerOnPath();
  ControlRecord con = everyOption();
  con.SELTEXTMESSAGE = 0;
  standardData(con);
  startAndChoose({1});
  // Not reached: every conversation step fails on the channel that was never opened.
  const std::string noChannel = std::to_string(rt::err::NoChannel);
  EXPECT_EQ(closeNotices(), (std::vector<std::string>{
                                "Notice!|Unable to start or convers with Winfax",
                                "Notice!|DDE execute error = " + noChannel,
                                "Notice!|DDE close error = " + noChannel,
                                "Notice!|error sending coverpage data = " + noChannel,
                                "Notice!|error sending attachment data = " + noChannel,
                                "Notice!|error sending coverpage data = " + noChannel,
                                "Notice!|error sending coverpage data = " + noChannel,
                                "|error sending recipient data = " + noChannel,
                                "|error closing DDE channel = " + noChannel,
                                "|closed DDE channel",
                                "|DDEexecute error = " + noChannel,
                                "|error closing DDE channel = " + noChannel,
                                "Notice!|The fax manager did not take the fax, so it was not sent to:\nAcme, Ann Lee: 7654321",
                            }));
  EXPECT_EQ(SharedResponse, response::Completed);
  EXPECT_EQ(faxJobs().size(), 1u);
  EXPECT_NE(faxedText().find("Chisel"), std::string::npos);
  EXPECT_TRUE(faxtest::FaxManagerPeer::log().empty());
}

// A fax manager that answers every call but those of one member whose first
// argument starts with a text ("Execute", "GoIdle"): it serves the bus name on
// a connection of its own, from a thread of its own.
class StalledFaxManager : public QDBusVirtualObject {
 public:
  StalledFaxManager(QString member, QString argument) : member_(std::move(member)), argument_(std::move(argument)) {}
  bool handleMessage(const QDBusMessage& call, const QDBusConnection& bus) override {
    const bool stalled = call.member() == member_ && !call.arguments().isEmpty() &&
                         call.arguments().last().toString().startsWith(argument_);
    if (!stalled) bus.send(call.createReply());
    return true;
  }
  QString introspect(const QString&) const override { return {}; }

 private:
  QString member_;
  QString argument_;
};

// Serves a StalledFaxManager as the fax manager while it lives.
class StalledService {
 public:
  StalledService(const char* member, const char* argument)
      : manager_(new StalledFaxManager(QLatin1String(member), QLatin1String(argument))),
        bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("stalled"))) {
    serving_.start();
    manager_->moveToThread(&serving_);
    served_ = bus_.registerVirtualObject(QStringLiteral("/CONTROL"), manager_) &&
              bus_.registerVirtualObject(QStringLiteral("/TRANSMIT"), manager_) &&
              bus_.registerService(QStringLiteral("dde.FAXMNG"));
  }
  ~StalledService() {
    bus_.unregisterService(QStringLiteral("dde.FAXMNG"));
    QDBusConnection::disconnectFromBus(QStringLiteral("stalled"));
    StalledFaxManager* manager = manager_;
    QMetaObject::invokeMethod(manager, [manager] { delete manager; }, Qt::BlockingQueuedConnection);
    serving_.quit();
    serving_.wait();
  }
  bool served() const { return served_; }

 private:
  QThread serving_;
  StalledFaxManager* manager_;
  QDBusConnection bus_;
  bool served_ = false;
};

TEST_F(FaxRun, AFaxManagerThatNeverAnswersACallEndsItAtItsTimeoutWithItsNotice) {
  StalledService manager("Execute", "GoIdle");
  ASSERT_TRUE(manager.served());
  standardData(noOption());
  const auto began = std::chrono::steady_clock::now();
  startAndChoose({1});
  EXPECT_EQ(closeNotices(), (std::vector<std::string>{"Notice!|DDE execute error = " +
                                                          std::to_string(rt::err::ConversationTimeout),
                                                      "|closed DDE channel", "Notice!|The fax manager did not take the fax, so it was not sent to:\nAcme, Ann Lee: 7654321"}));
  const auto took = std::chrono::steady_clock::now() - began;
  EXPECT_GE(took, std::chrono::milliseconds(4750));   // the bus's coarse timer may end a call 5% early
  EXPECT_EQ(SharedResponse, response::Completed);
  EXPECT_EQ(faxJobs().size(), 1u);
}

// A recipient the fax manager does not answer for ends the recipients there:
// the next would each wait out the timeout and show the same notice. Those
// not sent are named at the end.
TEST_F(FaxRun, AFaxManagerThatStopsAnsweringTheRecipientsIsWaitedForOnce) {
  StalledService manager("Poke", "recipient(");
  ASSERT_TRUE(manager.served());
  standardData(noOption());
  startAndChoose({1, 2, 1});
  EXPECT_EQ(closeNotices(),
            (std::vector<std::string>{"|error sending recipient data = " + std::to_string(rt::err::ConversationTimeout),
                                      "|closed DDE channel",
                                      "Notice!|The fax manager did not take these recipients, so the fax was not "
                                      "sent to them:\nAcme, Ann Lee: 7654321\nBolt Works, Bo Chen: 14161234567\n"
                                      "Acme, Ann Lee: 7654321"}));
}

TEST_F(FaxRun, AFaxManagerNotRunningIsStartedOnceAndThenTalkedTo) {
  faxManagerOnPath();
  standardData(noOption());
  startAndChoose({2});
  EXPECT_EQ(closeNotices(), (std::vector<std::string>{"|closed DDE channel"}));
  // The started fax manager runs in the data folder: its log is here. It
  // ends by itself once idle.
  EXPECT_EQ(faxtest::FaxManagerPeer::log(),
            conversation({"resolution(\"LOW\")", "recipient(\"14161234567\",,,\"Bo Chen\",\"Bolt Works\",,,)"}));
  EXPECT_EQ(faxtest::servingProgramArguments(), (std::vector<std::string>{"--quit-after-idle", "600"}));
}

// The fax manager outlives a run: each run tells it the server as FAXSERVER
// names it then, or that none is named.
TEST_F(FaxRun, EachRunHandsOnTheServerFaxserverNamesThen) {
  ASSERT_TRUE(fax.start());
  standardData(noOption());
  const char* servers[] = {"first.example", "second.example:4559", nullptr};
  for (const char* server : servers) {
    if (server) ::setenv("FAXSERVER", server, 1);
    else ::unsetenv("FAXSERVER");
    startAndChoose({1});
    closeNotices();
  }
  Log pokes;
  for (const std::string& line : faxtest::FaxManagerPeer::log())
    if (line.find("faxserver(") != std::string::npos) pokes.push_back(line);
  EXPECT_EQ(pokes, (Log{"TRANSMIT Poke Sendfax faxserver(\"first.example\")",
                        "TRANSMIT Poke Sendfax faxserver(\"second.example:4559\")",
                        "TRANSMIT Poke Sendfax faxserver(\"\")"}));
}

TEST_F(FaxRun, ChooserCancelledOpensNothingAndPrintsNothing) {
  ASSERT_TRUE(fax.start());
  standardData(everyOption());
  startAndChoose({1}, false);
  EXPECT_TRUE(closeNotices().empty());
  EXPECT_TRUE(ui.ended());
  EXPECT_EQ(SharedResponse, response::Cancelled);
  EXPECT_TRUE(faxtest::FaxManagerPeer::log().empty());
  EXPECT_FALSE(std::filesystem::exists("printed"));
  EXPECT_EQ(rt::printerName(), "Office");
}

// The run ends at once: no recipient, no report. The fax manager is not left
// with an open send and idle: the send is closed and it is made active again.
TEST_F(FaxRun, CoverTextCancelledAfterTheCoverPageEndsTheRunAndLeavesTheFaxManagerActive) {
  ASSERT_TRUE(fax.start());
  standardData(everyOption());
  startAndChoose({1});
  enterText("never sent", false);
  EXPECT_TRUE(closeNotices().empty());
  EXPECT_TRUE(ui.ended());
  EXPECT_EQ(SharedResponse, response::Cancelled);
  EXPECT_EQ(faxtest::FaxManagerPeer::log(), conversation({"setcoverpage(\"C:\\\\WINFAX\\\\COVER.CVP\")"}));
  EXPECT_FALSE(std::filesystem::exists("printed"));
  EXPECT_TRUE(GLO.TEXTMESSAGE.blank());
}

// Cancel in the progress window while the report is being printed: no page
// reaches the fax printer, the fax manager is told to drop the send and is
// made active again.
TEST_F(FaxRun, CancelInTheProgressWindowFaxesNothing) {
  ASSERT_TRUE(fax.start());
  ControlRecord con = everyOption();
  con.SELTEXTMESSAGE = 0;
  std::vector<ProductsRecord> many;
  for (Long id = 1; id <= 3000; ++id) many.push_back(Product(id, ("Product " + std::to_string(id)).c_str(), id));
  data(con, {FaxCustomer(1, "Acme", "Ann Lee", 5557654321)}, many);
  startAndChoose({1});
  ui.settle();
  ASSERT_TRUE(ui.hasDialog());
  EXPECT_EQ(ui.message().text, "closed DDE channel");
  ui.answer(rt::button::Ok);
  ui.settle();
  ASSERT_NE(ui.find("Printing Report"), nullptr);
  ui.tick();
  ui.use("Printing Report");
  ui.press("?PROGRESS:CANCEL");
  ui.use("");
  EXPECT_TRUE(closeNotices().empty());
  EXPECT_TRUE(ui.ended());
  EXPECT_EQ(SharedResponse, response::Cancelled);
  Log expected = conversation({"setcoverpage(\"C:\\\\WINFAX\\\\COVER.CVP\")", "attach(\"C:\\\\WINFAX\\\\PRICES.FXS\")",
                               "resolution(\"HIGH\")", "showsendscreen(\"1\")",
                               "recipient(\"7654321\",,,\"Ann Lee\",\"Acme\",,,)"});
  expected.insert(expected.end() - 2, "CONTROL Execute CancelSend");
  EXPECT_EQ(faxtest::FaxManagerPeer::log(), expected);
  EXPECT_TRUE(faxJobs().empty());
  EXPECT_EQ(rt::printerName(), "Office");
}

// OK (or Enter) with no one chosen says so; nothing reaches the fax manager
// and nothing is printed.
TEST_F(FaxRun, OkWithNoRecipientSaysThatNothingWasSent) {
  ASSERT_TRUE(fax.start());
  ControlRecord con = everyOption();
  con.SELTEXTMESSAGE = 0;
  standardData(con);
  startAndChoose({});
  EXPECT_EQ(closeNotices(), (std::vector<std::string>{"Notice!|No recipient was chosen, so no fax was sent."}));
  EXPECT_EQ(SharedResponse, response::Cancelled);
  EXPECT_TRUE(faxtest::FaxManagerPeer::log().empty());
  EXPECT_FALSE(std::filesystem::exists("printed"));
  EXPECT_EQ(rt::printerName(), "Office");
}

TEST_F(FaxRun, TheSameCustomerTwiceIsSentTwice) {
  ASSERT_TRUE(fax.start());
  standardData(noOption());
  startAndChoose({2, 2});   // both customers fit the page, which stays as it is
  closeNotices();
  const std::string bolt = "recipient(\"14161234567\",,,\"Bo Chen\",\"Bolt Works\",,,)";
  EXPECT_EQ(faxtest::FaxManagerPeer::log(), conversation({"resolution(\"LOW\")", bolt, bolt}));
}

TEST_F(FaxRun, AnOptionByteOf2CountsAsOff) {
  ASSERT_TRUE(fax.start());
  ControlRecord con = everyOption();
  con.SELCOVERPAGE = con.SELTEXTMESSAGE = con.HIGHRES = con.SHOWSENDSCREEN = con.SELATTACH = 2;
  standardData(con);
  startAndChoose({1});
  closeNotices();
  EXPECT_EQ(faxtest::FaxManagerPeer::log(),
            conversation({"resolution(\"LOW\")", "recipient(\"7654321\",,,\"Ann Lee\",\"Acme\",,,)"}));
}

// Another station's settings form holds CONTROL to write meanwhile: the run
// still faxes with the office's options and number, not with none.
TEST_F(FaxRun, TheOptionsAreReadWhileAnotherStationsSettingsFormIsOpen) {
  ASSERT_TRUE(fax.start());
  ControlRecord con = noOption();
  con.HIGHRES = 1;
  standardData(con);
  OtherStation other(HoldSettingsFileAsItsFormDoes);
  ASSERT_TRUE(other.awaitReady());
  startAndChoose({1});
  closeNotices();
  EXPECT_EQ(faxtest::FaxManagerPeer::log(),
            conversation({"resolution(\"HIGH\")", "recipient(\"7654321\",,,\"Ann Lee\",\"Acme\",,,)"}));
  EXPECT_EQ(other.finish(), 0);
}

// The saved copy holds 40 characters; the printer the user chose comes back whole.
TEST_F(FaxRun, APrinterNameLongerThan40CharactersComesBackWhole) {
  ASSERT_TRUE(fax.start());
  const std::string office = "Office-Printer-On-The-Second-Floor-Next-To-The-Kitchen";
  ASSERT_GT(office.size(), 40u);
  rt::setPrinterName(office);
  standardData(noOption());
  startAndChoose({1});
  closeNotices();
  EXPECT_EQ(faxJobs().size(), 1u);
  EXPECT_EQ(GLO.SAVEDPRINTER.trimmed(), office.substr(0, 40));
  EXPECT_EQ(rt::printerName(), office);
}

TEST_F(FaxRun, AnEmptyProductsFileSendsEverythingButPrintsNoPage) {
  ASSERT_TRUE(fax.start());
  data(noOption(), {FaxCustomer(1, "Acme", "Ann Lee", 5557654321)}, {});
  startAndChoose({1});
  EXPECT_EQ(closeNotices(), (std::vector<std::string>{
                                "|closed DDE channel",
                                "Notice!|There are no products to fax, so no fax was sent to:\nAcme, Ann Lee: 7654321"}));
  EXPECT_EQ(SharedResponse, response::Cancelled);
  EXPECT_EQ(faxtest::FaxManagerPeer::log(),
            conversation({"resolution(\"LOW\")", "recipient(\"7654321\",,,\"Ann Lee\",\"Acme\",,,)"}));
  EXPECT_FALSE(std::filesystem::exists("printed"));
  EXPECT_EQ(rt::printerName(), "Office");
}

// A double quote in a value would end its quoted argument: it is sent as an
// apostrophe. A control character would start a line of its own further on:
// it is sent as a blank. The cover text keeps its line breaks.
TEST_F(FaxRun, QuotesAndControlCharactersInValuesCannotChangeTheCommand) {
  ASSERT_TRUE(fax.start());
  ControlRecord con = noOption();
  con.SELCOVERPAGE = con.SELTEXTMESSAGE = con.SELATTACH = 1;
  con.COVERPAGEFILE = "C:\\A\"),attach(\"X.cvp\n";
  con.ATTACHFILE = "B\".FXS\r\nJKILL 5";
  data(con, {FaxCustomer(1, "Say \"Hi\"\nJKILL 5", "Ann \"AL\"\tLee\x1b", 5557654321)}, {Product(1, "Anvil", 120)});
  startAndChoose({1});
  enterText("Dear \"Ann\",\r\nprices\")\x07");
  closeNotices();
  EXPECT_EQ(faxtest::FaxManagerPeer::log(),
            conversation({"setcoverpage(\"C:\\\\A'),attach('X.cvp\")", "fillcoverpage(\"Dear 'Ann',\\nprices')\")",
                          "attach(\"B'.FXS  JKILL 5\")", "resolution(\"LOW\")",
                          "recipient(\"7654321\",,,\"Ann 'AL' Lee\",\"Say 'Hi' JKILL 5\",,,)"}));
}

TEST_F(FaxRun, RefusedPokesShowTheirNoticesAndTheRunGoesOn) {
  ASSERT_TRUE(fax.start({"--refuse", "TRANSMIT Poke Sendfax recipient", "--refuse", "CONTROL Execute GoActive"}));
  standardData(noOption());
  startAndChoose({1});
  const std::string refused = std::to_string(rt::err::ConversationRefused);
  EXPECT_EQ(closeNotices(), (std::vector<std::string>{"|error sending recipient data = " + refused,
                                                      "|closed DDE channel", "|DDEexecute error = " + refused,
                                                      "Notice!|The fax manager did not take the fax, so it was not sent to:\nAcme, Ann Lee: 7654321"}));
  EXPECT_EQ(SharedResponse, response::Completed);
  EXPECT_EQ(faxJobs().size(), 1u);
}

// Each failure notice tells only that a step failed: the run's last notice
// names exactly whom the fax did not go to (also those with no number to
// dial, which the fax manager takes and keeps), and says nothing when it went
// to everyone.
TEST_F(FaxRun, TheRecipientsTheFaxManagerDidNotTakeAreNamedAtTheEnd) {
  ASSERT_TRUE(fax.start({"--refuse", "TRANSMIT Poke Sendfax recipient(\"1416"}));
  data(noOption(),
       {FaxCustomer(1, "Acme", "Ann Lee", 5557654321), FaxCustomer(2, "Bolt Works", "Bo Chen", 4161234567),
        FaxCustomer(3, "Cog & Co", "", 0)},
       {Product(1, "Anvil", 120)});
  startAndChoose({1, 2, 3});
  const std::string refused = std::to_string(rt::err::ConversationRefused);
  EXPECT_EQ(closeNotices(),
            (std::vector<std::string>{"|error sending recipient data = " + refused, "|closed DDE channel",
                                      "Notice!|The fax manager did not take these recipients, so the fax was not "
                                      "sent to them:\nBolt Works, Bo Chen: 14161234567\n\n"
                                      "These recipients have no fax number, so the fax was not sent to them:\n"
                                      "Cog & Co: no fax number"}));
  EXPECT_EQ(SharedResponse, response::Completed);
  EXPECT_EQ(faxJobs().size(), 1u);
}

// The fax manager was there for the recipients but is gone when the send is
// to be made active: nobody gets the fax, and the user is told who.
TEST_F(FaxRun, AFaxManagerGoneBeforeTheSendIsMadeActiveNamesEveryRecipient) {
  ASSERT_TRUE(fax.start());
  standardData(noOption());
  startAndChoose({1, 2});
  ui.settle();
  ASSERT_TRUE(ui.hasDialog());
  EXPECT_EQ(ui.message().text, "closed DDE channel");
  fax.stop();
  ASSERT_TRUE(faxtest::waitForFaxService(false));
  noFaxManagerOnPath();
  ui.answer(rt::button::Ok);
  const std::vector<std::string> seen = closeNotices();
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), "Notice!|The fax manager did not take the fax, so it was not sent to:\n"
                         "Acme, Ann Lee: 7654321\nBolt Works, Bo Chen: 14161234567");
}

// The fax printer's folder cannot be made: the report's failure is shown and
// the run says the fax went to no one.
TEST_F(FaxRun, AFaxPrinterThatCannotStoreThePagesSendsToNoOne) {
  ASSERT_TRUE(fax.start());
  standardData(noOption());
  { std::ofstream blocking("printed"); }   // a file where the printer's folder would go
  startAndChoose({2});
  const std::vector<std::string> seen = closeNotices();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], "|closed DDE channel");
  EXPECT_EQ(seen[1].rfind("Report Error|Error: (Cannot make the folder printed/winFax", 0), 0u) << seen[1];
  EXPECT_EQ(seen[2], "Notice!|The report could not be printed for the fax, so no fax was sent to:\n"
                     "Bolt Works, Bo Chen: 14161234567");
}

// A second run while one is under way would mix its options, cover text and
// conversations with the first's: it says so and ends.
void FrameStartingTwoRuns() {
  rt::Window frame(rt::WindowDef{.structure = "TEST$FRAME", .title = "Frame"});
  frame.open();
  rt::start(FAXPRODUCTS, 25000);
  rt::start(FAXPRODUCTS, 25000);
  while (frame.accept()) {
  }
}

TEST_F(FaxRun, ASecondRunWhileOneIsUnderWayIsHeldOff) {
  ASSERT_TRUE(fax.start());
  standardData(noOption());
  ui.start(FrameStartingTwoRuns);
  ASSERT_TRUE(ui.hasDialog());
  EXPECT_EQ(ui.message().caption, "Notice!");
  EXPECT_EQ(ui.message().text, "A fax is being sent. Wait until it is done before sending another.");
  ui.answer(rt::button::Ok);
  EXPECT_EQ(SharedResponse, response::Cancelled);
  ui.use("Select Recipients");
  ui.selectRow("?LIST", 1);
  ui.doubleClick("?LIST", 1);
  ui.press("?OKBUTTON");
  ui.use("");
  // While the fax report is being produced, a report another thread opens
  // gets the office printer.
  ui.settle();
  ASSERT_TRUE(ui.hasDialog());   // "closed DDE channel"
  ui.answer(rt::button::Ok);
  ASSERT_NE(ui.find("Printing Report"), nullptr);
  EXPECT_EQ(rt::printerName(), "Office");
  closeNotices();
  EXPECT_EQ(faxJobs().size(), 1u);
  EXPECT_EQ(faxtest::FaxManagerPeer::log(),
            conversation({"resolution(\"LOW\")", "recipient(\"7654321\",,,\"Ann Lee\",\"Acme\",,,)"}));
  ui.find("Frame")->userClose();
  ui.settle();
  EXPECT_TRUE(ui.ended());
}

TEST_F(FaxRun, TheFramesProductsToFaxStartsARun) {
  standardData(noOption());
  ui.start(MAIN);
  while (ui.hasDialog()) ui.answer(rt::button::Ok);   // whatever the about window says
  ui.use("Application");
  ui.press("?REPORTSPRODUCTSTOFAX");
  ASSERT_NE(ui.find("Select Recipients"), nullptr);
  ui.use("Select Recipients");
  ui.press("?CANCELBUTTON");
  EXPECT_EQ(ui.find("Select Recipients"), nullptr);
  EXPECT_TRUE(faxtest::FaxManagerPeer::log().empty());
  ui.use("Application");
  ui.press("?EXIT");
  while (ui.hasDialog()) ui.answer(rt::button::Ok);
  EXPECT_TRUE(ui.ended());
}

}  // namespace
