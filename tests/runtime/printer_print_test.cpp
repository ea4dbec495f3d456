// The printer: its device name, jobs written as new PDF files under
// printed/<device>/ when CUPS has no such queue, errors before anything is
// sent, a real CUPS queue (started by scripts/services.d/cups.sh), and a print
// server that does not answer holding up only the thread that asked it.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "runtime/headless/driver.h"
#include "runtime/printer.h"
#include "runtime/report.h"
#include "runtime/threads.h"
#include "tests/runtime/report_support.h"

namespace {

using report_test::count;
using report_test::filesIn;

// The tests name files by relative paths and expect numbering to start at job-0001, so each one
// needs a current folder without a "printed" left by another.
class Printer : public report_test::InTempFolder {
 protected:
  // Stores `n` pages, each showing "Line <page>", and keeps them until the test ends.
  std::vector<std::string> makePages(int n, const std::string& word = "Line") {
    rt::ReportDef def;
    def.structure = "PRINTER$TEST";
    def.detailArea = {1000, 1000, 6000, 9000};
    // The field refers to text_ instead of holding a fixed text, so each print() shows what text_
    // contains at that moment. The band is as large as the detail area, 6000 by 9000, so each
    // print fills a page and n prints give n pages.
    def.details = {rt::ReportBandDef{"", {0, 0, 6000, 9000}, {
        rt::reportField("", rt::FieldRef(text_), "", {0, 0, 6000, 200})}}};
    report_ = std::make_unique<rt::Report>(def);
    EXPECT_TRUE(report_->open().ok());
    report_->setPreview(true);
    for (int i = 1; i <= n; ++i) {
      text_ = word + " " + std::to_string(i);
      EXPECT_TRUE(report_->print().ok());
    }
    report_->endPage();
    return report_->pages();
  }
  std::string text_;
  // Declared after text_ so that it is destroyed first: the report's field refers to text_.
  std::unique_ptr<rt::Report> report_;
};

TEST_F(Printer, DeviceNameIsReadAndWrittenAsText) {
  rt::setPrinterName("winFax");
  EXPECT_EQ(rt::printerName(), "winFax");
  const std::string longName(60, 'x');   // kept whole; a 40-character copy is the caller's
  rt::setPrinterName(longName);
  EXPECT_EQ(rt::printerName(), longName);
}

TEST_F(Printer, WithoutACupsQueueEachJobIsANewPdfFileInPrintedDevice) {
  rt::setPrinterName("NoSuchQueue");
  // With a queue of this name the job would go to CUPS, and the file checks below would mean
  // nothing.
  ASSERT_FALSE(rt::printerQueueExists("NoSuchQueue"));
  auto pages = makePages(2);
  // A file an earlier run left is never overwritten.
  std::filesystem::create_directories("printed/NoSuchQueue");
  // Takes number 2 in advance: the first job gets 0001, and the second has to pass over 0002 and
  // become 0003.
  std::ofstream("printed/NoSuchQueue/job-0002.pdf") << "earlier";
  rt::PrintJob first, second;
  ASSERT_TRUE(rt::printPages(pages, "first", &first).ok());
  ASSERT_TRUE(rt::printPages({pages[1]}, "second", &second).ok());
  EXPECT_EQ(first.file, "printed/NoSuchQueue/job-0001.pdf");
  EXPECT_EQ(second.file, "printed/NoSuchQueue/job-0003.pdf");
  EXPECT_EQ(first.pages, 2);
  // 0 means that CUPS did not take the job; the queue tests below expect a number above 0.
  EXPECT_EQ(first.cupsJob, 0);
  EXPECT_EQ(filesIn("printed/NoSuchQueue"),
            (std::vector<std::string>{"job-0001.pdf", "job-0002.pdf", "job-0003.pdf"}));
  std::ifstream earlier("printed/NoSuchQueue/job-0002.pdf");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(earlier), {}), "earlier");
  EXPECT_EQ(report_test::pdfPages(first.file), 2);
  const std::string text = report_test::pdfText(first.file);
  EXPECT_EQ(count(text, "Line 1\n"), 1);
  EXPECT_EQ(count(text, "Line 2\n"), 1);
  // The second job was given pages[1] alone, so the first page's text must be missing from it.
  EXPECT_EQ(report_test::pdfText(second.file).find("Line 1\n"), std::string::npos);
}

TEST_F(Printer, DeviceNameNeverLeadsOutOfThePrintedFolder) {
  struct Case { const char* device; const char* folder; };
  // Slashes and backslashes become "_" and dots stay, so "../../etc" turns into the single name
  // ".._.._etc". The name ".." has no slash to replace and would still mean the parent folder, so
  // it gets a "_" in front; an empty name becomes "_".
  const Case cases[] = {
      {"winFax", "printed/winFax"},
      {"../../etc", "printed/.._.._etc"},
      {"..", "printed/_.."},
      {"", "printed/_"},
      {"a/b\\c", "printed/a_b_c"},
  };
  for (const Case& c : cases) EXPECT_EQ(rt::printedFolder(c.device), c.folder) << c.device;
  auto pages = makePages(1);
  rt::PrintJob job;
  ASSERT_TRUE(rt::printPagesTo("../escape", pages, "t", &job).ok());
  EXPECT_EQ(job.file, "printed/.._escape/job-0001.pdf");
  EXPECT_FALSE(std::filesystem::exists("../escape"));
}

TEST_F(Printer, BadPagesStopTheJobBeforeAnythingIsPrinted) {
  auto pages = makePages(2);
  std::ofstream("not-a-page.pic") << "not a picture";
  // A page cut short (a full disk, a copy broken off): its size still reads,
  // its drawing does not end.
  std::filesystem::copy_file(pages[1], "cut-short.pic");
  // Five bytes off the end leave the start of the file whole. pageSize() still succeeds, so the
  // job has to read the drawing itself to find the damage.
  std::filesystem::resize_file("cut-short.pic", std::filesystem::file_size(pages[1]) - 5);
  ASSERT_TRUE(rt::pageSize("cut-short.pic").valid());
  struct Case { std::vector<std::string> pages; int code; };
  // Each list begins with a good page, so a job that wrote pages as it went would already have
  // left something behind when it reached the bad one.
  const Case cases[] = {
      {{pages[0], "missing.pic"}, rt::err::FileMissing},
      {{pages[0], "not-a-page.pic"}, rt::err::InvalidFile},
      {{pages[0], "cut-short.pic"}, rt::err::InvalidFile},
  };
  for (const Case& c : cases) {
    rt::PrintJob job;
    rt::Status s = rt::printPagesTo("BadPages", c.pages, "t", &job);
    EXPECT_EQ(s.code, c.code) << s.text;
    EXPECT_EQ(job.pages, 0);
    EXPECT_TRUE(filesIn("printed/BadPages").empty());
  }
  rt::PrintJob none;
  EXPECT_TRUE(rt::printPagesTo("BadPages", std::vector<std::string>{}, "t", &none).ok());   // no pages, no job
  EXPECT_TRUE(filesIn("printed/BadPages").empty());
}

TEST_F(Printer, UnwritablePrintedFolderIsADriverError) {
  // A folder cannot be made below a regular file, so creating printed/Blocked has to fail.
  std::ofstream("printed") << "a file where the folder should be";
  auto pages = makePages(1);
  rt::Status s = rt::printPagesTo("Blocked", pages, "t");
  EXPECT_EQ(s.code, rt::err::DriverError);
  EXPECT_FALSE(s.driverText.empty());
}

TEST_F(Printer, SetupDialogDoesNothingWithoutADisplay) {
  // Setting a name first lets the last check tell an untouched name from one that the dialog
  // cleared.
  rt::setPrinterName("Kept");
  EXPECT_FALSE(rt::printSetupDialog());
  EXPECT_EQ(rt::printerName(), "Kept");
}

TEST_F(Printer, ReportPrintedToTheCupsQueueComesOutAsItsPdf) {
  const char* queue = std::getenv("ZENTIL_TEST_PRINTER");
  const char* out = std::getenv("ZENTIL_TEST_PRINTER_OUT");
  // Both variables are needed: one names the queue, the other the folder where its finished PDFs
  // are looked for.
  if (!queue || !out) GTEST_SKIP() << "no test CUPS queue (scripts/services.d/cups.sh did not start cupsd)";
  ASSERT_TRUE(rt::printerQueueExists(queue));
  rt::setPrinterName(queue);
  auto pages = makePages(3, "Queued");
  rt::PrintJob job;
  rt::Status s = rt::printPages(pages, "cups test", &job);
  ASSERT_TRUE(s.ok()) << s.driverCode << " " << s.driverText;
  ASSERT_GT(job.cupsJob, 0);
  // The job went to the queue, so no file may be reported and no printed folder made as well.
  EXPECT_TRUE(job.file.empty());
  EXPECT_FALSE(std::filesystem::exists("printed"));
  // The file is named after the CUPS job number without padding: job 12 is looked for as
  // job-12.pdf, unlike the four digits used under printed/.
  const std::string pdf = std::string(out) + "/job-" + std::to_string(job.cupsJob) + ".pdf";
  // The queue works on its own after taking the job, so the file turns up later. The loop looks
  // every 100 ms up to 300 times, about 30 seconds.
  for (int i = 0; i < 300 && !std::filesystem::exists(pdf); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(std::filesystem::exists(pdf)) << pdf;
  EXPECT_EQ(report_test::pdfPages(pdf), 3);
  const std::string text = report_test::pdfText(pdf);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(count(text, "Queued " + std::to_string(i) + "\n"), 1);
}

// A stopped queue takes the job and keeps it: the job says so, where one that
// goes straight to the printer does not.
TEST_F(Printer, AJobAStoppedQueueTookSaysItWaitsThere) {
  const char* queue = std::getenv("ZENTIL_TEST_PRINTER");
  const std::string stopped = report_test::stoppedTestQueue();
  if (!queue || stopped.empty()) GTEST_SKIP() << "no test CUPS queue (scripts/services.d/cups.sh did not start cupsd)";
  auto pages = makePages(1);
  rt::PrintJob job;
  ASSERT_TRUE(rt::printPagesTo(stopped, pages, "stopped", &job).ok());
  EXPECT_GT(job.cupsJob, 0);
  EXPECT_TRUE(job.queueStopped);
  // The same PrintJob is passed again with queueStopped still true from the job before, so this
  // call must set it back to false.
  ASSERT_TRUE(rt::printPagesTo(queue, pages, "started", &job).ok());
  EXPECT_FALSE(job.queueStopped);
}

// A print server that takes connections and never answers, until it goes.
class SilentServer {
 public:
  // CUPS takes a server name that begins with "/" as a local socket, so the path has to be
  // absolute.
  SilentServer() : path_(std::filesystem::absolute("silent-cups.sock").string()) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un at{};
    at.sun_family = AF_UNIX;
    // Copying at most one byte less than the array leaves the final zero that at{} put there; a
    // longer path would be cut.
    path_.copy(at.sun_path, sizeof at.sun_path - 1);
    // There is a listen() but no accept(): the system completes connections into the backlog by
    // itself, so a client connects and then waits for a reply that does not come.
    ok_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0 && ::listen(fd_, 8) == 0;
  }
  ~SilentServer() { leave(); }
  bool ok() const { return ok_; }
  const std::string& path() const { return path_; }
  // Closing the socket drops the connections it never took.
  void leave() {
    if (fd_ >= 0) ::close(fd_);
    // leave() runs a second time from the destructor. The -1 keeps it from closing the same
    // descriptor number twice, and removing a path that is already gone is not an error.
    fd_ = -1;
    std::filesystem::remove(path_);
  }

 private:
  std::string path_;
  int fd_ = -1;
  bool ok_ = false;
};

struct Asking {
  // found starts as true, so a false at the end must come from printerQueueExists.
  bool done = false, found = true, stop = false;
  int otherTurns = 0;
};
Asking asking;
// Set by the test and cleared by otherWindow, so each poke gives one counted turn.
bool poke = false;

void otherWindow() {
  while (!asking.stop) {
    // stop is part of the condition because the thread would otherwise sleep on after the last
    // poke. The round that stop ends is counted too, so the test reads otherTurns before it lets
    // the server go.
    rt::waitUntil([] { return poke || asking.stop; });
    poke = false;
    ++asking.otherTurns;
  }
}

TEST_F(Printer, AServerThatDoesNotAnswerHoldsUpOnlyTheThreadThatAskedIt) {
  SilentServer server;
  ASSERT_TRUE(server.ok());
  setenv("CUPS_SERVER", server.path().c_str(), 1);
  asking = Asking{};
  rt::headless::Driver ui;
  ui.holdWaits(true);
  ui.start([] {
    // The other thread has to start before the question is asked, since the asking thread does not
    // get past that call while the server is silent.
    rt::start(otherWindow, 25000);
    asking.found = rt::printerQueueExists("ZentilNowhere");
    asking.done = true;
    asking.stop = true;
    // Waits for otherWindow to end, which leaves this thread as the last one, so that ended() can
    // hold below.
    rt::waitUntil([] { return rt::threadCount() == 1; });
  });
  // Each poke is settled before the next. poke is a bool, so two set without a turn in between
  // would count as one.
  for (int i = 0; i < 5; ++i) {
    poke = true;
    rt::wakeThreads();
    ui.settle();
  }
  EXPECT_EQ(asking.otherTurns, 5);
  // The question is still open after the five turns, which shows that they ran during the wait and
  // not after it.
  EXPECT_FALSE(asking.done);
  server.leave();
  ui.holdWaits(false);
  // The limit of 100 rounds makes a question that never returns fail the test instead of hanging
  // it.
  for (int i = 0; i < 100 && !asking.done; ++i) ui.settle();
  EXPECT_TRUE(asking.done);
  EXPECT_FALSE(asking.found);
  EXPECT_TRUE(ui.ended());
}

// The lambda given to ui.start captures nothing, so its input and its results pass through these
// variables.
rt::Status threadStatus;
rt::PrintJob threadJob;
bool threadFound = false;
std::vector<std::string> threadPages;
std::string threadQueue;

TEST_F(Printer, FromARuntimeThreadAJobStillReachesTheCupsQueue) {
  const char* queue = std::getenv("ZENTIL_TEST_PRINTER");
  if (!queue) GTEST_SKIP() << "no test CUPS queue (scripts/services.d/cups.sh did not start cupsd)";
  threadQueue = queue;
  // The pages are made before the driver starts, so the runtime thread does nothing but ask for
  // the queue and print.
  threadPages = makePages(2, "Aside");
  threadJob = rt::PrintJob{};
  rt::headless::Driver ui;
  ui.start([] {
    threadFound = rt::printerQueueExists(threadQueue);
    threadStatus = rt::printPagesTo(threadQueue, threadPages, "aside test", &threadJob);
  });
  EXPECT_TRUE(ui.ended());
  EXPECT_TRUE(threadFound);
  ASSERT_TRUE(threadStatus.ok()) << threadStatus.driverCode << " " << threadStatus.driverText;
  EXPECT_GT(threadJob.cupsJob, 0);
}

}  // namespace
