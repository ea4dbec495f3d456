// The engine holds the products report's layout as plain data and prints it:
// header, products (eleven to a page below the header), footer page numbers.
#include <gtest/gtest.h>

#include <string>

#include "runtime/page.h"
#include "runtime/printer.h"
#include "runtime/report.h"
#include "tests/runtime/report_support.h"

namespace {

using report_test::count;
using report_test::textsStarting;

// Prints a products report from a plain layout definition and checks page breaks, text positions,
// cutting of long text and the PDF. The detail fields are tied to one Product record, so the tests
// fill that record and call print once for each product. Two tests look up texts in the preview
// pages by how they start, with positions in thousandths of an inch; the last flushes the preview
// on close and reads the PDF back.
struct Product {
  rt::Long PRODUCTSID = 0;
  rt::Str<20> PRODUCT;
  rt::Str<255> NOTES;
  rt::Decimal<5> LISTPRICE;
};

// PRO comes by reference because the fields show what it holds at each print, not what it held
// when the definition was built. It must outlive the report.
rt::ReportDef productsReport(Product& PRO) {
  rt::ReportDef def;
  def.structure = "PRINTPRODUCTS$REPORT";
  // The area ends at 1540 + 7458 = 8998, just above the footer at 9000. The header reaches down to
  // 1000 + 781 = 1781, past the area's top, which leaves 7217: eleven bands of 615 take 6765, a
  // twelfth would need 7380.
  def.detailArea = {1000, 1540, 6000, 7458};
  def.font = {"Arial", 10};
  def.header = rt::ReportBandDef{"", {1000, 1000, 6000, 781}, {
      rt::reportText({0, 20, 6000, 220}, "Report the Products File", rt::Align::Center, {"", 0, true}),
      rt::reportBox({10, 250, 6000, 521}, rt::color::Black, 0xC0C0C0),
      rt::reportLine({969, 250, 0, 280}),
      rt::reportLine({4500, 260, 0, 280}),
      rt::reportText({52, 313, 854, 167}, "Products ID"),
      rt::reportLine({10, 521, 6000, 0}, rt::color::Black, "?LINE8"),
      rt::reportText({1550, 310, 1400, 170}, "Product"),
      rt::reportText({94, 563, 1400, 170}, "Notes"),
      rt::reportText({4550, 310, 1400, 170}, "List Price")}};
  def.details = {rt::ReportBandDef{"?DETAIL", {0, 0, 6000, 615}, {
      rt::reportField("?PRO:PRODUCTSID", PRO.PRODUCTSID, "n10", {63, 52, 844, 167}, rt::Align::Right),
      rt::reportField("?PRO:PRODUCT", PRO.PRODUCT, "s20", {1063, 52, 1563, 167}, rt::Align::Left),
      rt::reportField("?PRO:NOTES", PRO.NOTES, "s255", {73, 354, 5885, 167}, rt::Align::Left),
      rt::reportField("?PRO:LISTPRICE", PRO.LISTPRICE, "n10", {4550, 50, 1400, 170}, rt::Align::Right),
      rt::reportLine({10, 302, 6000, 0}, rt::color::Black, "?LINE7"),
      rt::reportLine({10, 583, 6000, 0})}}};
  def.footer = rt::ReportBandDef{"", {1000, 9000, 6000, 188}, {
      rt::reportPageNumber("?PAGECOUNT", "pPage <<<#p", {5250, 30, 700, 135}, rt::Align::Default,
                           {"Arial", 8})}};
  return def;
}

class ProductsReport : public report_test::InTempFolder {
 protected:
  // A failed print leaves only this helper, since ASSERT returns from the function it stands in;
  // the calling test goes on. The number i goes into every field, so a printed text can be traced
  // to its product.
  void printProducts(rt::Report& report, int n) {
    for (int i = 1; i <= n; ++i) {
      PRO.PRODUCTSID = i;
      PRO.PRODUCT = "Widget " + std::to_string(i);
      PRO.NOTES = "Notes of widget " + std::to_string(i);
      PRO.LISTPRICE = 1000 + i;
      ASSERT_TRUE(report.print(-1).ok());
    }
  }
  Product PRO;
};

TEST_F(ProductsReport, ElevenProductsGoOnAPageBelowTheHeader) {
  rt::Report report(productsReport(PRO));
  ASSERT_TRUE(report.open().ok());
  report.setPreview(true);
  printProducts(report, 25);
  // Three products do not fill the third page, so it is ended by hand before the pages are
  // counted.
  ASSERT_TRUE(report.endPage().ok());
  ASSERT_EQ(report.pages().size(), 3u);   // 11 + 11 + 3
  const int perPage[] = {11, 11, 3};
  for (std::size_t p = 0; p < 3; ++p) {
    const std::string page = report.pages()[p];
    auto products = textsStarting(page, "Widget");
    ASSERT_EQ(static_cast<int>(products.size()), perPage[p]);
    // The header ends 1.781 inch down; the first product's name sits 0.052 below.
    EXPECT_GT(products[0].y, 1781 + 52);
    EXPECT_LT(products[0].y, 1781 + 52 + 167);
    for (std::size_t i = 1; i < products.size(); ++i) EXPECT_EQ(products[i].y - products[i - 1].y, 615);
    for (const char* heading : {"Report the Products File", "Products ID", "Product", "Notes", "List Price"})
      EXPECT_FALSE(textsStarting(page, heading).empty()) << heading;
    auto footer = textsStarting(page, "Page");
    ASSERT_EQ(footer.size(), 1u);
    // One blank belongs to the picture's text, and its three < places stay blank while the number
    // has one digit.
    EXPECT_EQ(footer[0].text, "Page    " + std::to_string(p + 1));
  }
  report.close();
}

TEST_F(ProductsReport, LongNotesAreCutAtTheRightEdgeOfTheLine) {
  rt::Report report(productsReport(PRO));
  ASSERT_TRUE(report.open().ok());
  report.setPreview(true);
  PRO.PRODUCT = "Long";
  std::string digits;
  // 250 digits stay within the 255 of NOTES, so the cut comes from the printed line and not from
  // the field.
  for (int i = 0; i < 25; ++i) digits += "0123456789";
  PRO.NOTES = digits;   // 250 digits, far wider than the line
  report.print();
  report.endPage();
  auto notes = textsStarting(report.pages()[0], "0123456789");
  ASSERT_EQ(notes.size(), 1u);
  // 5885 wide, digits of 77.3: 76 whole digits fit.
  EXPECT_EQ(notes[0].text, digits.substr(0, 76));
  report.close();
}

TEST_F(ProductsReport, PrintedReportReadsBackFromThePdf) {
  rt::setPrinterName("ProductsTestDevice");
  rt::Report report(productsReport(PRO));
  ASSERT_TRUE(report.open().ok());
  report.setPreview(true);
  // One product more than a page holds, so the header must appear twice.
  printProducts(report, 12);
  report.endPage();
  // Set before close, which then prints the previewed pages to the file that lastJob names.
  report.setFlushPreview(true);
  ASSERT_TRUE(report.close().ok());
  const std::string pdf = report.lastJob().file;
  ASSERT_EQ(report_test::pdfPages(pdf), 2);
  const std::string text = report_test::pdfText(pdf);
  EXPECT_EQ(count(text, "Report the Products File"), 2);
  EXPECT_EQ(count(text, "Notes of widget 12\n"), 1);
  EXPECT_EQ(count(text, "Widget 7 "), 1);
  EXPECT_EQ(count(text, "1007"), 1);   // widget 7's list price
}

}  // namespace
