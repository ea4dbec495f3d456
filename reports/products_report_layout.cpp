// The products report's bands and controls, in thousandths of an inch.
#include "reports/products_report_layout.h"

using rt::Align;
using rt::reportBox;
using rt::reportField;
using rt::reportLine;
using rt::reportPageNumber;
using rt::reportText;

namespace {

constexpr int LightGrey = 0xC0C0C0;   // red, green and blue 192 each

// The box starts at 250 and is 521 high, so it ends at 771, inside the band's 781. The line at 521
// splits it into the row of three headings and the row for Notes.
rt::ReportBandDef PageHeader() {
  return {"", {1000, 1000, 6000, 781}, {
      reportText({0, 20, 6000, 220}, "Report the Products File", Align::Center, {"", 0, true}),
      reportBox({10, 250, 6000, 521}, rt::color::Black, LightGrey),
      reportLine({969, 250, 0, 280}),
      reportLine({4500, 260, 0, 280}),
      reportText({52, 313, 854, 167}, "Products ID"),
      reportLine({10, 521, 6000, 0}, rt::color::Black, "?LINE8"),
      reportText({1550, 310, 1400, 170}, "Product"),
      reportText({94, 563, 1400, 170}, "Notes"),
      reportText({4550, 310, 1400, 170}, "List Price"),
  }};
}

// The line at 302 parts the number, name and price from the notes below them, and the one at 583
// closes the product within the band's 615.
rt::ReportBandDef Detail(ProductsRecord& PRO) {
  return {"?DETAIL", {0, 0, 6000, 615}, {
      reportField("?PRO:PRODUCTSID", PRO.PRODUCTSID, "n10", {63, 52, 844, 167}, Align::Right),
      reportField("?PRO:PRODUCT", PRO.PRODUCT, "s20", {1063, 52, 1563, 167}, Align::Left),
      reportField("?PRO:NOTES", PRO.NOTES, "s255", {73, 354, 5885, 167}, Align::Left),
      reportField("?PRO:LISTPRICE", PRO.LISTPRICE, "n10", {4550, 50, 1400, 170}, Align::Right),
      reportLine({10, 302, 6000, 0}, rt::color::Black, "?LINE7"),
      reportLine({10, 583, 6000, 0}),
  }};
}

rt::ReportBandDef PageFooter() {
  return {"", {1000, 9000, 6000, 188}, {
      reportPageNumber("?PAGECOUNT", "pPage <<<#p", {5250, 30, 700, 135}, Align::Default, {"Arial", 8}),
  }};
}

}  // namespace

rt::ReportDef ProductsReportDefinition(const std::string& structure, ProductsRecord& PRO) {
  rt::ReportDef def;
  def.structure = structure;
  def.title = "Products report";
  // The area ends at 1540 + 7458 = 8998, just above the footer at 9000. Twelve detail bands of 615
  // take 7380 of its height.
  def.detailArea = {1000, 1540, 6000, 7458};
  def.font = {"Arial", 10};
  def.header = PageHeader();
  // The controls refer to the fields of PRO, so the record must outlive a report made from this
  // definition.
  def.details = {Detail(PRO)};
  def.footer = PageFooter();
  return def;
}
