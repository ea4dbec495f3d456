// The report engine: bands on pages, page breaks, page numbers, fields cut to
// their width, page files kept and deleted, and when the pages are printed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "runtime/page.h"
#include "runtime/printer.h"
#include "runtime/report.h"
#include "tests/runtime/report_support.h"

namespace {

using report_test::count;
using report_test::textsStarting;

// The report's fields are bound to these members, so a test fills them before each print. The
// notes have no fixed length and can therefore run past the width of their field.
struct Row {
  rt::Str<20> name;
  rt::Long price = 0;
  std::string notes;
};

// Header at the top, seven 1-inch details per page, the page number in the footer.
rt::ReportDef smallReport(Row& row) {
  rt::ReportDef def;
  def.structure = "TEST$REPORT";
  // Places are x, y, width and height in thousandths of an inch. A height of 7000 holds seven
  // details of 1000, and the area ends at 8500, above the footer at 9000.
  def.detailArea = {1000, 1500, 6000, 7000};
  // The header ends at 1000 + 400 = 1400, clear of the detail area at 1500. Places inside a band
  // count from the band's own corner, so the grey box lies from 1200 to 1400 down the page.
  def.header = rt::ReportBandDef{"", {1000, 1000, 6000, 400}, {
      rt::reportText({0, 0, 6000, 200}, "Test Header", rt::Align::Center, {"", 0, true}),
      rt::reportBox({0, 200, 6000, 200}, rt::color::Black, rt::color::LightGray)}};
  def.details = {rt::ReportBandDef{"?DETAIL", {0, 0, 6000, 1000}, {
      rt::reportField("?NAME", row.name, "s20", {0, 100, 2000, 170}),
      rt::reportField("?PRICE", row.price, "n10", {4000, 100, 1000, 170}, rt::Align::Right),
      rt::reportField("?NOTES", rt::FieldRef(row.notes), "s255", {0, 400, 1000, 170}),
      rt::reportLine({0, 900, 6000, 0})}}};
  def.footer = rt::ReportBandDef{"", {1000, 9000, 6000, 200}, {
      rt::reportPageNumber("?PAGECOUNT", "pPage <<<#p", {5000, 0, 1000, 135}, rt::Align::Default,
                           {"Arial", 8})}};
  return def;
}

// Two digits keep one name from being the start of another: "Product 1" would also be counted
// inside "Product 10".
std::string productName(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "Product %02d", i);
  return name;
}

// Takes out blanks only, so the text of a page number compares whatever room its picture leaves
// before the digits. Line breaks stay, and the check on the printed text relies on them.
std::string withoutBlanks(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
  return s;
}

std::string rep(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The row belongs to the fixture and each report is local to a test, so the bound fields outlive
// the report that reads them.
class ReportEngine : public report_test::InTempFolder {
 protected:
  // Prints `n` details named Product 01, Product 02, ...
  void printRows(rt::Report& report, int n) {
    // A failed assertion here leaves this helper only; the calling test goes on.
    for (int i = 1; i <= n; ++i) {
      row.name = productName(i);
      row.price = i * 100;
      ASSERT_TRUE(report.print(-1).ok());
    }
  }
  Row row;
};

TEST_F(ReportEngine, DetailsFillTheAreaOneBelowTheOtherThenANewPageBegins) {
  struct Case { int details; std::vector<int> perPage; };
  // No details make no page at all, the seventh still fits, and the eighth begins a page: 15
  // details give 7, 7 and 1.
  const Case cases[] = {{0, {}}, {1, {1}}, {7, {7}}, {8, {7, 1}}, {15, {7, 7, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.details);
    rt::Report report(smallReport(row));
    ASSERT_TRUE(report.open().ok());
    report.setPreview(true);
    printRows(report, c.details);
    ASSERT_TRUE(report.endPage().ok());
    const auto pages = report.pages();
    ASSERT_EQ(pages.size(), c.perPage.size());
    // Counts on across the pages, so a detail lost or repeated at a page break shows up as a wrong
    // name.
    int product = 1;
    for (std::size_t p = 0; p < pages.size(); ++p) {
      SCOPED_TRACE(pages[p]);
      auto names = textsStarting(pages[p], "Product");
      ASSERT_EQ(static_cast<int>(names.size()), c.perPage[p]);
      for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(names[i].text, productName(product++));
        // Distances are taken from the first name on the page, which leaves out where in its field
        // a text is drawn.
        EXPECT_EQ(names[i].y - names[0].y, static_cast<int>(i) * 1000);
        EXPECT_EQ(names[i].x, 1000);
      }
      // The first detail starts at the top of the detail area.
      EXPECT_GT(names[0].y, 1600);
      // The name field starts at 1500 + 100 = 1600 and is 170 high, so the text must lie within
      // it.
      EXPECT_LT(names[0].y, 1600 + 170);
      EXPECT_EQ(textsStarting(pages[p], "Test Header").size(), 1u);
      auto footer = textsStarting(pages[p], "Page");
      ASSERT_EQ(footer.size(), 1u);
      EXPECT_EQ(withoutBlanks(footer[0].text), "Page" + std::to_string(p + 1));
      EXPECT_GT(footer[0].y, 9000);
    }
    report.close();
  }
}

TEST_F(ReportEngine, FirstDetailGoesBelowAHeaderThatReachesIntoTheArea) {
  rt::ReportDef def = smallReport(row);
  // From 1781 to the area's end at 8500 there are 6719, room for six details of 1000; the seventh
  // goes to a second page.
  def.header->at.h = 781;   // the header now ends at 1781, inside the area (1500)
  rt::Report report(def);
  ASSERT_TRUE(report.open().ok());
  report.setPreview(true);
  printRows(report, 7);
  report.endPage();
  ASSERT_EQ(report.pages().size(), 2u);   // 6 fit below the header, not 7
  auto names = textsStarting(report.pages()[0], "Product");
  ASSERT_EQ(names.size(), 6u);
  EXPECT_GT(names[0].y, 1781 + 100);
  EXPECT_LT(names[0].y, 1781 + 100 + 170);
  report.close();
}

TEST_F(ReportEngine, FieldIsShownOnOneLineCutAtItsWidth) {
  // Liberation Sans digits are 0.556 em wide: at 10 points 77.3 thousandths,
  // so 12 whole digits fit the 1000-wide notes field and the 13th does not.
  struct Case { std::string notes; std::string shown; };
  // A line break within the notes is shown as a blank. The accented letter takes two bytes, so the
  // twelve that fit are 24 bytes, and a cut counted in bytes would give a different result.
  const Case cases[] = {
      {"12345", "12345"},
      {"012345678901234567890123456789", "012345678901"},
      {"ab\ncd", "ab cd"},
      {rep("\xC3\xA9", 30), rep("\xC3\xA9", 12)},   // never half a UTF-8 character
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.notes);
    rt::Report report(smallReport(row));
    ASSERT_TRUE(report.open().ok());
    report.setPreview(true);
    row.name = "Product 01";
    row.notes = c.notes;
    ASSERT_TRUE(report.print().ok());
    report.endPage();
    ASSERT_EQ(report.pages().size(), 1u);
    std::vector<std::string> atNotes;
    // The notes field of the first detail starts at x 1000 and y 1500 + 400 = 1900. The range
    // leaves out the name above it, and collecting every text in it shows that the notes are drawn
    // as one piece. Empty notes draw no text at all.
    for (auto& t : rt::pageTexts(report.pages()[0]))
      if (t.x >= 1000 && t.x < 1100 && t.y > 1900 && t.y < 2100) atNotes.push_back(t.text);
    if (c.shown.empty()) EXPECT_TRUE(atNotes.empty());
    else EXPECT_EQ(atNotes, std::vector<std::string>{c.shown});
    report.close();
  }
}

TEST_F(ReportEngine, RightAlignedFieldEndsAtTheRightEdgeOfItsPlace) {
  rt::Report report(smallReport(row));
  ASSERT_TRUE(report.open().ok());
  report.setPreview(true);
  row.name = "x";
  row.price = 42;
  report.print();
  report.endPage();
  auto price = textsStarting(report.pages()[0], "42");
  ASSERT_EQ(price.size(), 1u);
  // Right edge 1000 + 4000 + 1000; two digits of 77.3 before it.
  EXPECT_NEAR(price[0].x, 6000 - 2 * 77.3, 3);
  report.close();
}

// With preview on and no flush asked for, close throws the pages away: the files and their folder
// go, the list is emptied and nothing is printed.
TEST_F(ReportEngine, PagesAreFilesUntilCloseDeletesThemUnprinted) {
  rt::setPrinterName("EngineTestDevice");
  rt::Report report(smallReport(row));
  ASSERT_TRUE(report.open().ok());
  report.setPreview(true);
  printRows(report, 8);
  ASSERT_TRUE(report.endPage().ok());
  const auto pages = report.pages();
  ASSERT_EQ(pages.size(), 2u);
  const auto folder = std::filesystem::path(pages[0]).parent_path();
  for (const auto& page : pages) {
    EXPECT_TRUE(std::filesystem::exists(page));
    EXPECT_LE(page.size(), 80u);   // fits a preview queue entry
    EXPECT_EQ(rt::pageSize(page).width, 8500);
    EXPECT_EQ(rt::pageSize(page).height, 11000);
  }
  EXPECT_NE(pages[0], pages[1]);
  ASSERT_TRUE(report.close().ok());
  for (const auto& page : pages) EXPECT_FALSE(std::filesystem::exists(page));
  EXPECT_FALSE(std::filesystem::exists(folder));
  EXPECT_TRUE(report.pages().empty());
  EXPECT_FALSE(std::filesystem::exists("printed"));
}

// Preview is off here, where a close would print. Destroying the report only deletes its page, so
// a report left early sends nothing to the printer.
TEST_F(ReportEngine, DestroyingAnOpenReportDeletesItsPages) {
  std::string page;
  {
    rt::Report report(smallReport(row));
    ASSERT_TRUE(report.open().ok());
    printRows(report, 1);
    report.endPage();
    // The path is copied out because the report is gone when it is checked again.
    page = report.pages().at(0);
    EXPECT_TRUE(std::filesystem::exists(page));
  }
  EXPECT_FALSE(std::filesystem::exists(page));
  EXPECT_FALSE(std::filesystem::exists("printed"));
}

// Setting flush before close turns the previewed pages into a single job: 15 details make three
// pages, with each name once and the header on each page.
TEST_F(ReportEngine, FlushPreviewPrintsEveryPageOnceAtClose) {
  rt::setPrinterName("EngineTestDevice");
  rt::Report report(smallReport(row));
  ASSERT_TRUE(report.open().ok());
  report.setPreview(true);
  printRows(report, 15);
  report.endPage();
  EXPECT_FALSE(std::filesystem::exists("printed"));   // nothing printed while previewing
  report.setFlushPreview(true);
  ASSERT_TRUE(report.close().ok());
  const std::string pdf = "printed/EngineTestDevice/job-0001.pdf";
  EXPECT_EQ(report.lastJob().file, pdf);
  EXPECT_EQ(report.lastJob().pages, 3);
  EXPECT_EQ(report_test::filesIn("printed/EngineTestDevice"), std::vector<std::string>{"job-0001.pdf"});
  EXPECT_EQ(report_test::pdfPages(pdf), 3);
  const std::string text = report_test::pdfText(pdf);
  for (int i = 1; i <= 15; ++i) EXPECT_EQ(count(text, productName(i)), 1) << productName(i);
  EXPECT_EQ(count(text, "Test Header"), 3);
  const std::string flat = withoutBlanks(text);
  // The line break after the number makes the match end there, so "Page1" could not be found
  // within "Page10".
  for (int p = 1; p <= 3; ++p) EXPECT_EQ(count(flat, "Page" + std::to_string(p) + "\n"), 1);
}

TEST_F(ReportEngine, WithoutPreviewCloseFinishesTheLastPageAndPrintsIt) {
  rt::setPrinterName("EngineTestDevice");
  rt::Report report(smallReport(row));
  ASSERT_TRUE(report.open().ok());
  // Nine details fill one page and put two on a second, which is still unfinished when close is
  // called.
  printRows(report, 9);
  ASSERT_TRUE(report.close().ok());   // no endPage: close ends the job with the last page
  const std::string pdf = report.lastJob().file;
  ASSERT_FALSE(pdf.empty());
  EXPECT_EQ(report_test::pdfPages(pdf), 2);
  EXPECT_EQ(count(report_test::pdfText(pdf), "Product 09"), 1);
}

// The printer is settled at open; changing the name between open and close does not redirect the
// job.
TEST_F(ReportEngine, PrinterInForceWhenTheReportOpensTakesTheJob) {
  rt::setPrinterName("EngineFirst");
  rt::Report report(smallReport(row));
  ASSERT_TRUE(report.open().ok());
  rt::setPrinterName("EngineSecond");
  printRows(report, 1);
  ASSERT_TRUE(report.close().ok());
  EXPECT_EQ(report.printer(), "EngineFirst");
  EXPECT_EQ(report_test::filesIn("printed/EngineFirst").size(), 1u);
  EXPECT_FALSE(std::filesystem::exists("printed/EngineSecond"));
}

// Header and footer alone do not make a page. Both endPage and close still succeed, and no output
// folder appears.
TEST_F(ReportEngine, AReportWithoutDetailsPrintsNoPage) {
  rt::setPrinterName("EngineTestDevice");
  rt::Report report(smallReport(row));
  ASSERT_TRUE(report.open().ok());
  ASSERT_TRUE(report.endPage().ok());
  EXPECT_TRUE(report.pages().empty());
  ASSERT_TRUE(report.close().ok());
  EXPECT_EQ(report.lastJob().pages, 0);
  EXPECT_FALSE(std::filesystem::exists("printed"));
}

TEST_F(ReportEngine, MisuseComesBackAsStatus) {
  rt::Report report(smallReport(row));
  EXPECT_EQ(report.print().code, rt::err::ReportNotOpen);
  EXPECT_EQ(rt::lastError().code, rt::err::ReportNotOpen);
  EXPECT_EQ(report.endPage().code, rt::err::ReportNotOpen);
  EXPECT_TRUE(report.close().ok());   // closing a closed report does nothing
  ASSERT_TRUE(report.open().ok());
  EXPECT_EQ(report.open().code, rt::err::AlreadyOpen);
  // The definition has a single detail band, and 0, -2 and an unknown name are all refused as bad
  // positions.
  EXPECT_EQ(report.print(-2).code, rt::err::BadPosition);
  EXPECT_EQ(report.print(0).code, rt::err::BadPosition);
  EXPECT_EQ(report.print("?NOSUCHBAND").code, rt::err::BadPosition);
  EXPECT_TRUE(report.print("?DETAIL").ok());
  // The successful print clears the error left by the refused ones.
  EXPECT_TRUE(rt::lastError().ok());
  report.close();
}

// Eight details make two pages in each run, so a page list or number carried over from the first
// run would show in the second.
TEST_F(ReportEngine, ReopenedReportNumbersItsPagesFromOne) {
  rt::Report report(smallReport(row));
  for (int run = 0; run < 2; ++run) {
    ASSERT_TRUE(report.open().ok());
    report.setPreview(true);
    printRows(report, 8);
    report.endPage();
    ASSERT_EQ(report.pages().size(), 2u);
    auto footer = textsStarting(report.pages()[0], "Page");
    ASSERT_EQ(footer.size(), 1u);
    EXPECT_EQ(withoutBlanks(footer[0].text), "Page1");
    report.close();
  }
}

TEST_F(ReportEngine, StoredPageDrawsAtAnySize) {
  rt::Report report(smallReport(row));
  ASSERT_TRUE(report.open().ok());
  report.setPreview(true);
  printRows(report, 1);
  report.endPage();
  // Copied because close empties the report's list, and the path is used again afterwards.
  const std::string page = report.pages()[0];
  for (int scale : {2, 5}) {
    // At scale 1 a pixel covers 100 thousandths, since 85 by 110 pixels stand for 8500 by 11000.
    // Pixel (40, 13) times the scale is thus 4000 across and 1300 down at both sizes, within the
    // grey box. The mask drops the alpha byte before colours are compared.
    rt::PageImage image = rt::renderPage(page, 85 * scale, 110 * scale);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), 85 * scale);
    EXPECT_EQ(image.height(), 110 * scale);
    EXPECT_EQ(image.pixel(5 * scale, 5 * scale) & 0xFFFFFF, 0xFFFFFFu);   // margin: white
    // Inside the header's grey box (1000..7000 across, 1200..1400 down).
    EXPECT_EQ(image.pixel(40 * scale, 13 * scale) & 0xFFFFFF, 0xC0C0C0u);
  }
  report.close();
  // Once close has deleted the file, the page readers answer with a null image, an invalid size
  // and no texts.
  EXPECT_TRUE(rt::renderPage(page, 85, 110).isNull());
  EXPECT_FALSE(rt::pageSize(page).valid());
  EXPECT_TRUE(rt::pageTexts(page).empty());
}

}  // namespace
