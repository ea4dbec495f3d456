// faxmng submitting sends through sendfax, end to end: faxmng runs as the fax
// run's peer in the test's folder, with the stand-in sendfax of
// faxmng_fixture.h on its PATH.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "runtime/dde.h"
#include "tools/faxmng/sendfax_arguments.h"
#include "tests/fax/faxmng_fixture.h"

namespace {

using namespace faxmngtest;

class FaxmngSubmission : public FaxmngWithSendfax {};

// The fax run of the program with every option, to the customers Ann Lee
// (dialled locally) and Bo Chen (long distance), through the HylaFAX server
// named by FAXSERVER.
TEST_F(FaxmngSubmission, AFaxRunWithEveryOptionIsSubmittedOnceForEachRecipient) {
  sendfaxOnPath(false);
  ::setenv("FAXSERVER", "fax.example", 1);
  ASSERT_TRUE(fax.start());
  ControlRecord con;
  con.COMPANYPHONE = 5551234567;
  con.SELCOVERPAGE = con.SELTEXTMESSAGE = con.HIGHRES = con.SHOWSENDSCREEN = con.SELATTACH = 1;
  con.COVERPAGEFILE = "/srv/fax/cover.ps";
  con.ATTACHFILE = "/srv/fax/terms.pdf";
  FillFile(CONTROL, {con});
  FillFile(CUSTOMERS, {FaxCustomer(1, "Acme", "Ann Lee", 5557654321),
                                FaxCustomer(2, "Bolt Works", "Bo Chen", 4161234567)});
  FillFile(PRODUCTS, {Product(1, "Anvil", 120), Product(2, "Bucket", 15)});

  faxRun({1, 2}, "Dear customer,\nour new prices");

  const Lines lines = jobLines();
  const Args common = {"-h", "fax.example", "-m", "-C", "/srv/fax/cover.ps", "-c", "Dear customer,\nour new prices"};
  auto to = [&](const char* company, const char* destination) {
    Args args = common;
    args.insert(args.end(), {"-x", company, "-d", destination, "--", outboxCopy(), "/srv/fax/terms.pdf"});
    return args;
  };
  EXPECT_EQ(sendfaxCalls(), (std::vector<Args>{to("Acme", "Ann Lee@7654321"), to("Bolt Works", "Bo Chen@14161234567")}));
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "JOB 0001 begins: 2 recipients, host fax.example, pages printed/winFax/job-0001.pdf");
  EXPECT_EQ(lines[1].rfind("JOB 0001 recipient 1 7654321 sendfax -h fax.example -m -C /srv/fax/cover.ps -c "
                           "'Dear customer,\\nour new prices' -x Acme -d 'Ann Lee@7654321' -- ", 0),
            0u)
      << lines[1];
  EXPECT_EQ(lines[2], "JOB 0001 recipient 1 7654321 submitted as job 41");
  EXPECT_EQ(lines[4], "JOB 0001 recipient 2 14161234567 submitted as job 42");
  EXPECT_EQ(lines[5], "JOB 0001 done: 2 submitted, " + outboxFolder(1) + " removed");
  EXPECT_FALSE(fs::exists(folder_ / "outbox/job-0001"));
}

// A customer without a fax number is not faxed to a made-up number: the fax
// is kept, and says why.
TEST_F(FaxmngSubmission, ACustomerWithoutAFaxNumberIsKeptWithNothingToDial) {
  sendfaxOnPath(false);
  ASSERT_TRUE(fax.start());
  ControlRecord con;
  con.COMPANYPHONE = 5551234567;
  FillFile(CONTROL, {con});
  FillFile(CUSTOMERS, {FaxCustomer(1, "No Fax Inc", "Nora", 0), FaxCustomer(2, "Acme", "Ann Lee", 5557654321)});
  FillFile(PRODUCTS, {Product(1, "Anvil", 120)});
  faxRun({1, 2});
  const Lines lines = jobLines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[1], "JOB 0001 recipient 1 kept in " + outboxFolder(1) + ": no number to dial");
  EXPECT_EQ(sendfaxCalls().size(), 1u);
}

// Values as a client may send them: each reaches sendfax as one argument.
TEST_F(FaxmngSubmission, QuotesSpacesAndLeadingDashesReachSendfaxAsOneArgumentEach) {
  sendfaxOnPath(false);
  ASSERT_TRUE(fax.start({"--host", "-fax host"}));
  send({"setcoverpage(\"-C my cover.ps\")", "fillcoverpage(\"-n \"quoted\" it's $(id) `x`; rm -rf ~\")",
        "attach(\"-rf *\")", "resolution(\"LOW\")",
        "recipient(\"+1 (416) 555-1234\",,,\"-Ann 'AL' O'Neil\",\"-x Say 'Hi'; echo >x\",,,)"});
  jobLines();
  EXPECT_EQ(sendfaxCalls(), (std::vector<Args>{{"-h", "-fax host", "-l", "-C", "-C my cover.ps", "-c",
                                                "-n \"quoted\" it's $(id) `x`; rm -rf ~", "-x",
                                                "-x Say 'Hi'; echo >x", "-d", "-Ann 'AL' O'Neil@+1 (416) 555-1234",
                                                "--", outboxCopy(), "-rf *"}}));
  EXPECT_FALSE(fs::exists(folder_ / "x"));
}

// Values as a client may send them, with control characters: each reaches
// sendfax with every control character a blank, so none can start a line of
// the HylaFAX protocol. The cover text keeps its line breaks.
TEST_F(FaxmngSubmission, ControlCharactersInValuesReachSendfaxAsBlanks) {
  struct Case {
    const char* sent;
    const char* handedOn;
  };
  const Case cases[] = {
      {"Acme\nJKILL 5", "Acme JKILL 5"},
      {"Ann\r\nLee", "Ann  Lee"},
      {"Bo\tChen\x1b[2J\x7f", "Bo Chen [2J "},
      {"Next\xc2\x85Line", "Next Line"},                       // U+0085, a line break of its own
      {"Caf\xc3\xa9 M\xc3\xbcller", "Caf\xc3\xa9 M\xc3\xbcller"},   // letters beyond ASCII stay
  };
  sendfaxOnPath(false);
  ASSERT_TRUE(fax.start({"--host", "fax.example\nJKILL 5"}));
  std::vector<std::string> pokes = {std::string("setcoverpage(\"") + cases[0].sent + "\")",
                                    "fillcoverpage(\"Dear Ann,\r\nnew\tprices\rsoon\")"};
  for (const Case& c : cases) pokes.push_back(std::string("attach(\"/srv/") + c.sent + "\")");
  for (const Case& c : cases)
    pokes.push_back(std::string("recipient(\"7654321\",,,\"") + c.sent + "\",\"" + c.sent + "\",,,)");
  send(pokes);
  jobLines();
  const std::vector<Args> calls = sendfaxCalls();
  ASSERT_EQ(calls.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].sent);
    Args expected = {"-h", "fax.example JKILL 5", "-l", "-C", cases[0].handedOn, "-c", "Dear Ann,\nnew prices\nsoon",
                     "-x", cases[i].handedOn, "-d", CoverName(cases[i].handedOn) + "@7654321", "--", outboxCopy()};
    for (const Case& c : cases) expected.push_back(std::string("/srv/") + c.handedOn);
    EXPECT_EQ(calls[i], expected);
  }
}

// Each send goes to the server it names, else to --host; the FAXSERVER the
// manager was started with reaches neither the arguments nor sendfax.
TEST_F(FaxmngSubmission, EachSendGoesToTheServerItNamesAndAStartedWithFaxserverCountsForNothing) {
  sendfaxOnPath(false);
  ::setenv("FAXSERVER", "stale.example", 1);
  ASSERT_TRUE(fax.start({"--host", "fallback.example"}));
  const std::string ann = "recipient(\"7654321\",,,\"Ann Lee\",\"Acme\",,,)";
  send({"faxserver(\"first.example\")", ann});
  jobLines(1);
  send({"faxserver(\"\")", ann});
  jobLines(2);
  send({"faxserver(\" second.example:4559 \")", ann});
  jobLines(3);
  send({ann});
  jobLines(4);
  const std::vector<Args> calls = sendfaxCalls();
  ASSERT_EQ(calls.size(), 4u);
  const char* servers[] = {"first.example", "fallback.example", "second.example:4559", "fallback.example"};
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ((Args{calls[i].begin(), calls[i].begin() + 2}), (Args{"-h", servers[i]}));
    EXPECT_EQ(read(folder_ / "sendfax-calls" / (std::to_string(i + 1) + ".faxserver")), "unset\n");
  }
}

// What is kept carries its server: the README's resend sends it there.
TEST_F(FaxmngSubmission, AKeptFaxsArgumentsNameItsServer) {
  sendfaxOnPath(true);
  ASSERT_TRUE(fax.start());
  send({"faxserver(\"fax.example\")", "recipient(\"7654321\",,,\"Ann Lee\",\"Acme\",,,)"});
  jobLines();
  EXPECT_EQ(nulSeparated(read(folder_ / "outbox/job-0001/recipient-1.args")),
            (Args{"-h", "fax.example", "-l", "-n", "-x", "Acme", "-d", "Ann Lee@7654321", "--", outboxCopy()}));
}

// A manager told to end when idle waits while a send is under way (its user
// may be typing the cover text) and while a job waits for its pages; then it
// ends, and what it could not send is in the outbox.
TEST_F(FaxmngSubmission, AnIdleManagerEndsOnlyOnceNoSendIsUnderWayAndNoJobWaits) {
  sendfaxOnPath(false);
  ASSERT_TRUE(fax.start({"--quit-after-idle", "1", "--pages-wait", "2"}));
  int control = rt::ddeOpen("FAXMNG", "CONTROL");
  ASSERT_TRUE(rt::ddeExecute(control, "GoIdle").ok());
  rt::ddeClose(control);
  std::this_thread::sleep_for(std::chrono::milliseconds(1600));
  ASSERT_TRUE(faxtest::faxServiceOnBus());
  int transmit = rt::ddeOpen("FAXMNG", "TRANSMIT");
  EXPECT_TRUE(rt::ddePoke(transmit, "Sendfax", "recipient(\"7654321\",,,\"Ann Lee\",\"Acme\",,,)").ok());
  rt::ddeClose(transmit);
  control = rt::ddeOpen("FAXMNG", "CONTROL");
  EXPECT_TRUE(rt::ddeExecute(control, "GoActive").ok());
  rt::ddeClose(control);
  std::this_thread::sleep_for(std::chrono::milliseconds(1600));
  EXPECT_TRUE(faxtest::faxServiceOnBus());   // the job still waits for its pages
  EXPECT_TRUE(faxtest::waitForFaxService(false));
  EXPECT_TRUE(fs::exists(folder_ / "outbox/job-0001/recipient-1.txt"));
}

TEST_F(FaxmngSubmission, AFailedSubmissionKeepsTheJobInTheOutboxWithSendfaxsMessage) {
  sendfaxOnPath(true);
  ASSERT_TRUE(fax.start());
  send({"resolution(\"HIGH\")", "recipient(\"555-CALL\",,,\"Ann Lee\",\"Acme\",,,)",
        "recipient(\"7654321\",,,\"Bo Chen\",\"Bolt Works\",,,)", "dial(\"5551234\")"});
  const Lines lines = jobLines();
  const std::string kept = "kept in " + outboxFolder(1);
  EXPECT_EQ(lines, (Lines{
                       "JOB 0001 begins: 2 recipients, sendfax's default host, pages printed/winFax/job-0001.pdf",
                       "JOB 0001 not understood: dial(\"5551234\")",
                       "JOB 0001 recipient 1 555-CALL " + kept + ": not a fax number: 555-CALL",
                       "JOB 0001 recipient 2 7654321 sendfax -m -n -x 'Bolt Works' -d 'Bo Chen@7654321' -- " +
                           outboxCopy(),
                       "JOB 0001 recipient 2 7654321 " + kept + ": " + Unreachable,
                       "JOB 0001 done: 0 submitted, 2 " + kept,
                   }));
  // Everything to send it again is in the outbox.
  const fs::path job = folder_ / "outbox/job-0001";
  EXPECT_EQ(read(job / "report-1.pdf"), Page);
  EXPECT_EQ(nulSeparated(read(job / "recipient-2.args")), sendfaxCalls().at(0));
  EXPECT_NE(read(job / "recipient-2.txt").find(std::string("kept: ") + Unreachable), std::string::npos);
  EXPECT_NE(read(job / "recipient-1.txt").find("kept: not a fax number"), std::string::npos);
  EXPECT_NE(read(job / "job.txt").find("resolution: high"), std::string::npos);
}

// The job goes out from the pages where they were printed; the log says why
// there is no outbox copy.
TEST_F(FaxmngSubmission, AnOutboxThatCannotBeWrittenIsLoggedAndTheJobIsStillSubmitted) {
  sendfaxOnPath(false);
  write(folder_ / "taken", "a file, not a folder");
  ASSERT_TRUE(fax.start({"--outbox", "taken/outbox"}));
  send({"recipient(\"7654321\",,,\"\",\"\",,,)"});
  const Lines lines = jobLines();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0].rfind("JOB ---- outbox: cannot make taken/outbox: ", 0), 0u) << lines[0];
  EXPECT_EQ(lines[3], "JOB ---- recipient 1 7654321 submitted as job 41");
  EXPECT_EQ(lines[4], "JOB ---- done: 1 submitted");
  EXPECT_EQ(sendfaxCalls(), (std::vector<Args>{{"-l", "-n", "-d", "7654321", "--", "printed/winFax/job-0001.pdf"}}));
}

TEST_F(FaxmngSubmission, WithNoSendfaxInstalledTheJobIsKeptAndTheLogSaysSo) {
  noSendfaxOnPath();
  ASSERT_TRUE(fax.start());
  send({"resolution(\"LOW\")", "recipient(\"7654321\",,,\"Ann Lee\",\"Acme\",,,)"});
  const Lines lines = jobLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "JOB 0001 recipient 1 7654321 kept in " + outboxFolder(1) +
                          ": no sendfax installed (HylaFAX's client, package hylafax-client)");
  EXPECT_EQ(nulSeparated(read(folder_ / "outbox/job-0001/recipient-1.args")),
            (Args{"-l", "-n", "-x", "Acme", "-d", "Ann Lee@7654321", "--", outboxCopy()}));
}

// Sends that cannot be submitted are kept: no pages printed in time, the fax
// manager ending while a send waits for its pages. One without recipients
// has nothing to keep.
TEST_F(FaxmngSubmission, SendsWithoutPagesAreKeptAndOnesWithoutRecipientsSendNothing) {
  sendfaxOnPath(false);
  ASSERT_TRUE(fax.start({"--pages-wait", "1"}));
  send({"resolution(\"LOW\")"});
  send({"recipient(\"7654321\",,,\"Ann Lee\",\"Acme\",,,)"}, false);
  Lines lines = jobLines(2);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "JOB nothing to send: no recipients");
  EXPECT_EQ(lines[1], "JOB 0001 begins: 1 recipient, no pages");
  EXPECT_EQ(lines[2], "JOB 0001 recipient 1 7654321 kept in " + outboxFolder(1) +
                          ": no pages were printed to winFax within 1 s");

  fax.stop();
  ASSERT_TRUE(fax.start({"--pages-wait", "60"}));
  send({"recipient(\"7654321\",,,\"Bo Chen\",\"Bolt Works\",,,)"}, false);
  fax.stop();
  lines = jobLines(3);
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[5], "JOB 0002 recipient 1 7654321 kept in " + outboxFolder(2) +
                          ": the fax manager ended before the report's pages were printed");
  EXPECT_TRUE(sendfaxCalls().empty());
  EXPECT_TRUE(fs::exists(folder_ / "outbox/job-0002/recipient-1.txt"));
}

// The client's run was cancelled after its recipients went over: the send is
// dropped, nothing is handed to sendfax and nothing waits in the outbox.
TEST_F(FaxmngSubmission, ASendTheClientCancelledIsDroppedAndFaxesNothing) {
  sendfaxOnPath(false);
  ASSERT_TRUE(fax.start({"--pages-wait", "1"}));
  send({"recipient(\"7654321\",,,\"Ann Lee\",\"Acme\",,,)"}, false, true);
  Lines lines = jobLines(1);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "JOB nothing to send: no recipients");
  fax.stop();
  EXPECT_TRUE(sendfaxCalls().empty());
  EXPECT_FALSE(fs::exists(folder_ / "outbox/job-0001"));
}

}  // namespace
