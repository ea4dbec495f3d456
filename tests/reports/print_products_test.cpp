// PRINTPRODUCTS: the progress window and its reading cycle, the pages of the
// report, the preview, and printing only after Print.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "app/procedures.h"
#include "runtime/headless/driver.h"
#include "reports/products_report_run.h"
#include "runtime/page.h"
#include "runtime/time_slice.h"
#include "tests/reports/report_fixture.h"
#include "tests/runtime/report_support.h"

namespace {

using report_test::NumberedProducts;

// The preview numbers its thumbnails from this control up, and the text of a thumbnail is the page
// file it shows. The tests read report pages through it.
constexpr int FirstThumbnail = 204;

class PrintProducts : public report_test::InFreshFolder {
 protected:
  // The base comes first: it makes the fresh folder the current one and resets the globals, and
  // the driver then starts in that state. ProductsUseCount is a global too, so it is set to zero
  // here, or a count left by one test would reach the checks of the next.
  void SetUp() override {
    InFreshFolder::SetUp();
    ProductsUseCount = 0;
    // Each timer event prints only its minimum, so the events can be counted;
    // the test of the slices sets a length of its own.
    rt::setTimeSliceMicroseconds(0);
    ui_ = std::make_unique<rt::headless::Driver>();
  }
  // Some tests call TearDown and SetUp themselves between their cases, so the pair has to work
  // more than once on the same fixture object.
  void TearDown() override {
    ui_.reset();   // ends the program and its threads while the folder is still there
    while (PRODUCTS.isOpen()) PRODUCTS.close();
    // The slice is a setting of the whole process. Without this the zero of SetUp would stay in
    // force for later tests.
    rt::setTimeSliceMicroseconds(DefaultSlice);
    InFreshFolder::TearDown();
  }
  // Read while the fixture object is built, which is before SetUp puts zero in its place, so this
  // holds the slice that was in force before the test.
  const std::int64_t DefaultSlice = rt::timeSliceMicroseconds();
  rt::headless::Driver& ui() { return *ui_; }

  // Starts the report and runs it until the preview waits.
  void RunToPreview() {
    ui().start(PRINTPRODUCTS);
    ui().runUntilIdle();
    // A failed ASSERT returns from this helper alone; the calling test goes on with its next line.
    ASSERT_NE(ui().window(), nullptr);
    ASSERT_EQ(ui().window()->title(), "Report Preview");
  }

  // The page files the preview shows, walked one at a time.
  std::vector<std::string> PreviewedPages() {
    // The walk takes for granted that the preview is open at its first page with one thumbnail, as
    // it is right after RunToPreview. It ends on the last page and does not go back.
    rt::Window* w = ui().window();
    const std::string status = w->statusText(2);
    // The page count is whatever follows the last space of the status text: "Page 1 of 3" gives
    // "3", so Next is pressed twice.
    const int total = std::stoi(status.substr(status.rfind(' ') + 1));
    std::vector<std::string> pages{w->control(FirstThumbnail)->text};
    while (static_cast<int>(pages.size()) < total) {
      ui().press("?NEXT");
      pages.push_back(w->control(FirstThumbnail)->text);
    }
    return pages;
  }

  std::unique_ptr<rt::headless::Driver> ui_;
};

// Gives the texts of a page file that begin with prefix, in the order pageTexts returns them.
// rfind with position 0 can match at the very start only, so "Notes of Product 001" is not found
// by the prefix "Product ".
std::vector<std::string> TextsStarting(const std::string& page, const std::string& prefix) {
  std::vector<std::string> found;
  for (const rt::PageText& t : rt::pageTexts(page))
    if (t.text.rfind(prefix, 0) == 0) found.push_back(t.text);
  return found;
}

TEST_F(PrintProducts, ElevenProductsAPageNumberedAtTheFoot) {
  // perPage lists how many products each page must hold. 12 is one more than a full page, and 100
  // makes nine full pages and a tenth with one product. 25 and 26 lie on either side of the 25
  // products that one timer event prints, so a page must also go on correctly across two events.
  struct Case { int products; std::vector<int> perPage; };
  const Case cases[] = {
      {1, {1}}, {12, {11, 1}}, {13, {11, 2}}, {25, {11, 11, 3}}, {26, {11, 11, 4}},
      {100, {11, 11, 11, 11, 11, 11, 11, 11, 11, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.products << " products");
    // Each case gets its own folder, data file and program. The first round undoes the SetUp that
    // the test framework has already run.
    TearDown();
    SetUp();
    FillFile(PRODUCTS, NumberedProducts(c.products));
    RunToPreview();
    const std::vector<std::string> pages = PreviewedPages();
    // This must hold before the loop below, which uses the page index on perPage as well.
    ASSERT_EQ(pages.size(), c.perPage.size());
    // Counts on across the pages, so a product left out, repeated or out of place at a page break
    // shows up as a wrong name.
    int next = 1;
    for (std::size_t p = 0; p < pages.size(); ++p) {
      SCOPED_TRACE(testing::Message() << "page " << p + 1);
      const auto names = TextsStarting(pages[p], "Product ");
      ASSERT_EQ(static_cast<int>(names.size()), c.perPage[p]);
      for (const std::string& name : names) {
        char expected[21];
        std::snprintf(expected, sizeof expected, "Product %03d", next++);
        EXPECT_EQ(name, expected);
      }
      EXPECT_EQ(TextsStarting(pages[p], "Report the Products File").size(), 1u);
      // "pPage <<<#p": the number right-aligned in four places.
      char number[12];
      // For page 1 this builds "Page " followed by three spaces and the 1. Comparing with a list
      // of one also requires that the page number stands on the page just once.
      std::snprintf(number, sizeof number, "Page %4d", static_cast<int>(p + 1));
      EXPECT_EQ(TextsStarting(pages[p], "Page "), std::vector<std::string>{number});
    }
    ui().press("?EXIT");
    EXPECT_TRUE(ui().ended());
  }
}

TEST_F(PrintProducts, ProductsComeInNameOrderIgnoringCaseWithLongNotesCut) {
  // Far more than a line can take, and of one wide letter, so that the cut is certain to happen.
  // The prefix "WWW" then finds this text and no other on the page.
  const std::string longNotes(255, 'W');
  // The products are stored in an order that differs from the order of their names, so a report
  // that followed the record numbers would fail.
  FillFile(PRODUCTS, {Product(1, "delta", 0, longNotes), Product(2, "Alpha"), Product(3, "charlie"), Product(4, "Bravo"),
                 Product(5, "echo")});
  RunToPreview();
  const std::string page = ui().window()->control(FirstThumbnail)->text;
  // The names are collected in the order pageTexts gives them, not in the order of the inner list,
  // so the comparison checks the order on the page. Whole texts are compared, which keeps notes
  // that mention a name out.
  std::vector<std::string> names;
  for (const rt::PageText& t : rt::pageTexts(page))
    for (const char* n : {"Alpha", "Bravo", "charlie", "delta", "echo"})
      if (t.text == n) names.push_back(t.text);
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "Bravo", "charlie", "delta", "echo"}));
  const auto notes = TextsStarting(page, "WWW");
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_LT(notes[0].size(), longNotes.size());   // cut at the right edge of the line
  // The lower bound makes sure that a good part of the notes is printed and that the cut does not
  // take nearly all of them.
  EXPECT_GT(notes[0].size(), 40u);
  ui().press("?EXIT");
}

TEST_F(PrintProducts, TheProgressWindowCountsTwentyFiveProductsATimerEvent) {
  // With 100 products each one is a percent, so the percentages below can be read as counts of
  // products.
  FillFile(PRODUCTS, NumberedProducts(100));
  ui().start(PRINTPRODUCTS);
  rt::Window* progress = ui().find("PRINTPRODUCTS$PROGRESSWINDOW");
  ASSERT_NE(progress, nullptr);
  EXPECT_EQ(progress->title(), "Generating Report");
  EXPECT_EQ(ui().shown("?PROGRESS:USERSTRING"), "");
  EXPECT_EQ(ui().shown("?PROGRESS:PCTTEXT"), "  1% Completed");   // the first product is read
  ui().tick();
  // The count runs one product ahead of the printing, because the next product is read before the
  // event ends: 1 + 25 = 26 here, and 1 + 75 = 76 after three events.
  EXPECT_EQ(ui().shown("?PROGRESS:PCTTEXT"), " 26% Completed");
  EXPECT_EQ(ui().control("?PROGRESS:THERMOMETER").use.number(), 26);
  ui().tick();
  ui().tick();
  EXPECT_EQ(ui().shown("?PROGRESS:PCTTEXT"), " 76% Completed");
  ui().tick();   // the last 25, and the read that finds no more
  EXPECT_EQ(ui().window()->title(), "Report Preview");
  // find gives null once the window is gone: the progress window has closed by the time the
  // preview is up, not merely been covered by it.
  EXPECT_EQ(ui().find("PRINTPRODUCTS$PROGRESSWINDOW"), nullptr);
  ui().press("?EXIT");
}

TEST_F(PrintProducts, ATimerEventGoesOnPrintingWhileItsTimeSliceLasts) {
  FillFile(PRODUCTS, NumberedProducts(100));
  // One minute, far longer than 100 products need. A single event then does what takes four events
  // with the slice of zero from SetUp.
  rt::setTimeSliceMicroseconds(60'000'000);
  ui().start(PRINTPRODUCTS);
  EXPECT_EQ(ui().shown("?PROGRESS:PCTTEXT"), "  1% Completed");
  ui().tick();   // every product, and the read that finds no more
  ASSERT_EQ(ui().window()->title(), "Report Preview");
  // 100 products at eleven a page: nine full pages and one more.
  EXPECT_EQ(PreviewedPages().size(), 10u);
  ui().press("?EXIT");
}

TEST_F(PrintProducts, TwentyFiveProductsAreAllPrintedInTheFirstTimerEvent) {
  FillFile(PRODUCTS, NumberedProducts(25));
  ui().start(PRINTPRODUCTS);
  // The event does not stop at the 25th product without looking further: it also tries to read a
  // 26th, finds the end and finishes the report. One tick is therefore enough to reach the
  // preview.
  ui().tick();
  ASSERT_EQ(ui().window()->title(), "Report Preview");
  EXPECT_EQ(PreviewedPages().size(), 3u);
  ui().press("?EXIT");
}

TEST_F(PrintProducts, AnEmptyFileShowsNoPreviewAndAnswersCancelled) {
  FillFile(PRODUCTS, {});
  ui().start(PRINTPRODUCTS);
  ui().runUntilIdle();
  EXPECT_TRUE(ui().ended());
  // The run answers Cancelled although the user cancelled nothing, since there was no product to
  // print.
  EXPECT_EQ(SharedResponse, response::Cancelled);
  EXPECT_TRUE(ui().messagesShown().empty());
  EXPECT_TRUE(printedJobs().empty());
  // The use count is back at zero and the file closed, so the run has given up what it took even
  // on this early way out.
  EXPECT_EQ(ProductsUseCount, 0);
  EXPECT_FALSE(PRODUCTS.isOpen());
}

TEST_F(PrintProducts, AMissingFileIsCreatedAndCountsAsEmpty) {
  // Nothing has filled PRODUCTS, so the fresh folder holds no data file when the report starts.
  ui().start(PRINTPRODUCTS);
  ui().runUntilIdle();
  EXPECT_TRUE(ui().ended());
  EXPECT_EQ(SharedResponse, response::Cancelled);
  EXPECT_TRUE(std::filesystem::exists("PRODUCTS.db"));
}

TEST_F(PrintProducts, CancelOrClosingTheProgressWindowPrintsNothing) {
  for (bool cancel : {true, false}) {
    SCOPED_TRACE(cancel ? "Cancel" : "close box");
    TearDown();
    SetUp();
    FillFile(PRODUCTS, NumberedProducts(100));
    ui().start(PRINTPRODUCTS);
    // One event first, so that 25 products are already on pages when the run is stopped. Those
    // pages must lead neither to a preview nor to a print job.
    ui().tick();
    if (cancel) ui().press("?PROGRESS:CANCEL");
    else ui().closeWindow();
    ui().runUntilIdle();
    EXPECT_TRUE(ui().ended());
    EXPECT_EQ(SharedResponse, response::Cancelled);
    EXPECT_TRUE(printedJobs().empty());
    EXPECT_EQ(ProductsUseCount, 0);
  }
}

TEST_F(PrintProducts, ClosingTheProgressWindowBeforeTheFirstCycleIsCancelled) {
  // The first product has been read (the run looks complete so far) but
  // nothing is printed yet: there is nothing to preview.
  FillFile(PRODUCTS, NumberedProducts(3));
  ui().start(PRINTPRODUCTS);
  ui().closeWindow();
  ui().runUntilIdle();
  EXPECT_TRUE(ui().ended());
  EXPECT_EQ(SharedResponse, response::Cancelled);
}

TEST_F(PrintProducts, ExitPrintsNothingAndPrintPrintsEveryPageOnce) {
  // 26 products make three pages, of 11, 11 and 4.
  FillFile(PRODUCTS, NumberedProducts(26));
  RunToPreview();
  ui().press("?EXIT");
  EXPECT_TRUE(ui().ended());
  EXPECT_EQ(SharedResponse, response::Completed);   // the products were read to the end
  EXPECT_TRUE(printedJobs().empty());

  // The report is started again on the same driver and the same data, which works because the
  // first run has ended.
  RunToPreview();
  ui().press("?PRINT");
  // No printer queue took it: a notice tells where the PDF file is.
  const auto jobs = printedJobs();
  // The folder of jobs is shared by both runs, so a count of one also confirms that leaving with
  // Exit printed nothing.
  ASSERT_EQ(jobs.size(), 1u);
  ASSERT_TRUE(ui().hasDialog());
  EXPECT_EQ(ui().message().caption, "Products report");
  // The message must give the full path. The listed path is made absolute against the current
  // folder, which is still the test's own.
  EXPECT_NE(ui().message().text.find(std::filesystem::absolute(jobs[0]).string()), std::string::npos)
      << ui().message().text;
  ui().answer(rt::button::Ok);
  EXPECT_TRUE(ui().ended());
  EXPECT_EQ(SharedResponse, response::Completed);
  EXPECT_EQ(report_test::PdfTitle(jobs[0]), "Products report");
  EXPECT_EQ(report_test::PdfPages(jobs[0]), 3);
  const std::string text = report_test::PdfText(jobs[0]);
  EXPECT_EQ(report_test::Occurrences(text, "Report the Products File"), 3);
  EXPECT_EQ(report_test::Occurrences(text, "Product 026"), 2);   // its name and its notes
  for (int page = 1; page <= 3; ++page) {
    // " +" takes up the spaces in front of the right-aligned number, and the word boundary keeps
    // the pattern for one page from matching the start of a longer number.
    const std::regex pageNumber("Page +" + std::to_string(page) + "\\b");
    EXPECT_EQ(std::distance(std::sregex_iterator(text.begin(), text.end(), pageNumber), std::sregex_iterator()), 1)
        << "Page " << page;
  }
  EXPECT_NE(text.find("List Price"), std::string::npos);
  EXPECT_NE(text.find("Notes of Product 001"), std::string::npos);
}

// A stopped printer takes the job without printing it: the user is told it
// waits there, not left to think it printed.
TEST_F(PrintProducts, PrintingToAStoppedPrinterSaysTheReportWaitsInItsQueue) {
  const std::string stopped = report_test::stoppedTestQueue();
  // An empty name means there is no such queue on this machine. The test is then skipped rather
  // than failed.
  if (stopped.empty()) GTEST_SKIP() << "no test CUPS queue (scripts/services.d/cups.sh did not start cupsd)";
  // Replaces the test device that SetUp chose; the SetUp of the next test chooses it again.
  rt::setPrinterName(stopped);
  FillFile(PRODUCTS, NumberedProducts(2));
  RunToPreview();
  ui().press("?PRINT");
  ASSERT_TRUE(ui().hasDialog());
  EXPECT_EQ(ui().message().caption, "Products report");
  EXPECT_EQ(ui().message().text, "The printer " + stopped +
                                     " is stopped: the report waits in its queue and is printed once the printer is "
                                     "started again.");
  ui().answer(rt::button::Ok);
  EXPECT_TRUE(ui().ended());
  // This looks in the folder of the test device: the job went to the queue, and no PDF file was
  // written there in its place.
  EXPECT_TRUE(printedJobs().empty());
}

TEST_F(PrintProducts, TheToolbarPrintButtonPrintsAndTheCloseBoxDoesNot) {
  FillFile(PRODUCTS, NumberedProducts(2));
  RunToPreview();
  ui().closeWindow();
  EXPECT_TRUE(ui().ended());
  EXPECT_TRUE(printedJobs().empty());
  // A second run in the same folder. As the first left no job, the single one counted below comes
  // from the toolbar button.
  RunToPreview();
  ui().press("?PRINTBUTTON");
  EXPECT_EQ(printedJobs().size(), 1u);
  ASSERT_TRUE(ui().hasDialog());   // where the file went
  ui().answer(rt::button::Ok);
  EXPECT_TRUE(ui().ended());
}

TEST_F(PrintProducts, AReadErrorEndsTheReportWithThePagesSoFar) {
  FillFile(PRODUCTS, NumberedProducts(100));
  ui().start(PRINTPRODUCTS);
  ui().tick();          // 25 printed, the 26th read
  PRODUCTS.close();     // the file goes away under the run
  // This event still prints the 26th product, which was already in memory, and fails on the read
  // of the 27th. Hence 26 products on three pages, with 26 - 22 = 4 on the last.
  ui().tick();
  ASSERT_TRUE(ui().hasDialog());
  EXPECT_EQ(ui().message().caption, "Record Retrieval Error");
  EXPECT_NE(ui().message().text.find("attempting to access a record from the Products file."), std::string::npos);
  // The error does not throw the finished pages away: once the message is answered, the run goes
  // on to the preview.
  ui().answer(rt::button::Ok);
  ui().runUntilIdle();
  ASSERT_EQ(ui().window()->title(), "Report Preview");
  const auto pages = PreviewedPages();
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(TextsStarting(pages[2], "Product ").size(), 4u);   // products 23 to 26
  ui().press("?EXIT");
}

TEST_F(PrintProducts, AReportThatCannotOpenEndsCancelledAfterSayingWhy) {
  FillFile(PRODUCTS, NumberedProducts(3));
  const char* before = std::getenv("TMPDIR");
  // The value is copied because the pointer from getenv may no longer be good after setenv. The
  // null check on before is kept for later, so that a variable that was not set is removed again
  // and not left empty.
  const std::string saved = before ? before : "";
  ::setenv("TMPDIR", "/nonexistent-zentil-folder", 1);   // no page folder can be made
  ui().start(PRINTPRODUCTS);
  // Put back before the first ASSERT, which would leave the test and with it the changed variable.
  // The fixture made its own folder earlier, in SetUp, so the change does not touch it.
  if (before) ::setenv("TMPDIR", saved.c_str(), 1);
  else ::unsetenv("TMPDIR");
  ASSERT_TRUE(ui().hasDialog());
  EXPECT_EQ(ui().message().caption, "Report Error");
  EXPECT_NE(ui().message().text.find("opening the report"), std::string::npos);
  ui().answer(rt::button::Ok);
  ui().runUntilIdle();
  EXPECT_TRUE(ui().ended());
  EXPECT_EQ(SharedResponse, response::Cancelled);
}

// The driver starts a plain function without arguments or result, so FaxRun leaves here what it
// saw for the test to check afterwards.
std::string printerDuringRun;

// The fax run's use of the engine: no preview, the fax printer for the run.
void FaxRun() {
  // The steps go in pairs around the printing: enter and leave the procedure, take and release the
  // products. The report is closed before the products are released, and the answer is put in
  // words before LeaveProcedure receives them.
  ProductsReportRun run(FaxProductsReport);
  ProcedureWords words = EnterProcedure();
  TakeProducts(run);
  words.ThisResponse = ProduceProductsReport(run);
  // Read while the report is still open. After CloseProductsReport it could no longer show which
  // printer was in force during the run.
  printerDuringRun = rt::printerName();
  CloseProductsReport(run);
  ReleaseProducts(run);
  LeaveProcedure(words);
}

TEST_F(PrintProducts, TheFaxRunPrintsTheSameReportToTheFaxPrinterAndPutsThePrinterBack) {
  FillFile(PRODUCTS, NumberedProducts(26));
  ui().start(FaxRun);
  // The same engine runs behind a progress window of its own, with another title and structure
  // name than PRINTPRODUCTS has.
  EXPECT_EQ(ui().window()->title(), "Printing Report");
  EXPECT_EQ(ui().window()->structure(), "FAXPRODUCTS$PROGRESSWINDOW");
  ui().runUntilIdle();
  EXPECT_TRUE(ui().ended());
  EXPECT_EQ(SharedResponse, response::Completed);
  // The report took the fax printer as it opened; the user's printer is in
  // force again at once for anything else printed meanwhile.
  EXPECT_EQ(printerDuringRun, report_test::TestPrinter);
  EXPECT_EQ(rt::printerName(), report_test::TestPrinter);
  EXPECT_EQ(GLO.SAVEDPRINTER.trimmed(), report_test::TestPrinter);
  std::vector<std::filesystem::path> jobs;
  // Jobs lie in a folder named after their device, so finding the file here proves that it went to
  // the fax printer.
  for (const auto& e : std::filesystem::directory_iterator(rt::printedFolder("winFax"))) jobs.push_back(e.path());
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(report_test::PdfPages(jobs[0]), 3);
  EXPECT_EQ(report_test::Occurrences(report_test::PdfText(jobs[0]), "Report the Products File"), 3);
}

TEST_F(PrintProducts, AFaxRunOfAnEmptyFileLeavesThePrinterAlone) {
  FillFile(PRODUCTS, {});
  ui().start(FaxRun);
  ui().runUntilIdle();
  EXPECT_EQ(SharedResponse, response::Cancelled);
  // With no product to print the fax printer is not chosen at any point, so the user's printer is
  // still in force after the run and no folder for the fax device appears.
  EXPECT_EQ(printerDuringRun, report_test::TestPrinter);
  EXPECT_FALSE(std::filesystem::exists(rt::printedFolder("winFax")));
}

TEST(ProductsToPrinter, TheFrameMenuItemStartsThePrintRun) {
  // Compares the addresses of two functions. Nothing is started, so the test needs neither a
  // folder nor a driver.
  EXPECT_EQ(ProcedureForMenuItem(-13), &PRINTPRODUCTS);
}

}  // namespace
