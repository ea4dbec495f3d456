// The paging engine on a real customers file: filling, scrolling at the ends
// of the page and of the file, locating, rebuilding, the thumb stops and the
// locator.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "browse_support.h"
#include "maintenance/paging.h"

namespace {

constexpr int Rows = 5;

const PagingInstance& CustomersPaging() {
  static const PagingInstance row{
      "PAGING TEST",
      &CustomersRow,
      {"CUSTOMERID", "COMPANY", "CONTACT", "ADDRESS", "CITY", "STATE", "ZIP", "PHONE", "FAX"},
      {{1, CUS_BYCOMPANY, "COMPANY"}, {2, CUS_BYCONTACT, "CONTACT"}, {3, CUS_BYSTATE, "STATE"},
       {4, CUS_PRI_CUSTOMERID, "CUSTOMERID"}}};
  return row;
}

rt::WindowDef ListWindow(rt::ListSource* rows) {
  rt::ControlDef list;
  list.kind = rt::Kind::List;
  list.equate = "?LIST";
  list.text = "40R(2)|M~Customer ID~C(0)@n10@";
  list.at = {0, 0, 100, 10 + 9 * Rows};   // a header and five rows
  list.from = rows;
  rt::ControlDef change, remove;
  change.kind = remove.kind = rt::Kind::Button;
  change.equate = "?CHANGE";
  remove.equate = "?DELETE";
  return rt::WindowDef{.structure = "TEST$PAGING", .at = {0, 0, 200, 100}, .controls = {list, change, remove}};
}

class Paging : public ::testing::Test {
 protected:
  void Open(const std::vector<CustomersRecord>& records, Byte order = 4) {
    FillCustomers(records);
    ASSERT_TRUE(CUSTOMERS.open().ok());
    page.attach(window, {1, 2, 3});
    page.ActiveOrder = order;
    ASSERT_EQ(ListRows(page), Rows);
  }
  void FirstPage() {
    page.PageQueue.clear();
    page.PageRows = 0;
    ReopenView(page);
    page.Rebuild = RebuildMode::FromStart;
    RebuildPage(page);
  }
  void Scroll(int e) { HandleScroll(page, e); }
  void LocateId(Long id) {
    CUSTOMERS.buffer().CUSTOMERID = id;
    page.Locate = LocateMode::ByValue;
    LocatePage(page);
  }
  Long HighlightedId() { return RowCustomer(page.PageQueue.at(page.HighlightRow)).CUSTOMERID; }
  ~Paging() override { ReleaseAllFiles(); }

  DataFolder folder;
  PagingState page{CustomersPaging()};
  rt::Window window{ListWindow(&page.rows)};
};

TEST_F(Paging, AnEmptyFileGivesAnEmptyPageWithEditingOffAndBlankStops) {
  Open({});
  CUSTOMERS.buffer() = Customer(9, "Left over");
  FirstPage();
  EXPECT_EQ(page.PageRows, 0);
  EXPECT_EQ(page.HighlightRow, 0);
  EXPECT_FALSE(window.control(2)->enabled);
  EXPECT_FALSE(window.control(3)->enabled);
  EXPECT_EQ(CUSTOMERS.buffer().CUSTOMERID, 0);
  EXPECT_TRUE(CUSTOMERS.buffer().COMPANY.blank());
  page.ActiveOrder = 1;
  BuildThumbStops(page);
  EXPECT_EQ(page.ThumbStops[0].text(50), std::string(40, ' '));
  Scroll(rt::event::PageDown);
  EXPECT_EQ(page.PageRows, 0);
}

TEST_F(Paging, TheFirstPageHoldsAsManyRowsAsTheListShowsAndHighlightsRowOne) {
  Open(NumberedCustomers(12));
  FirstPage();
  EXPECT_EQ(PageIds(page), Range(1, 5));
  EXPECT_EQ(page.HighlightRow, 1);
  EXPECT_EQ(window.control(1)->selected, 1);
  EXPECT_EQ(CUSTOMERS.buffer().CUSTOMERID, 1);
  EXPECT_TRUE(window.control(2)->enabled);
  // The list shows the page's rows, column by column.
  EXPECT_EQ(page.rows.rowCount(), 5);
  EXPECT_EQ(page.rows.cell(2, 2).text(), "Company 002");
}

TEST_F(Paging, FewerRecordsThanRowsLineAndPageDownAtTheEndChangeNothingButTheHighlight) {
  Open(NumberedCustomers(3));
  FirstPage();
  Scroll(rt::event::PageDown);
  EXPECT_EQ(PageIds(page), Range(1, 3));
  EXPECT_EQ(page.HighlightRow, 3);
  Scroll(rt::event::ScrollDown);
  EXPECT_EQ(PageIds(page), Range(1, 3));
  EXPECT_EQ(page.HighlightRow, 3);
  Scroll(rt::event::ScrollUp);
  EXPECT_EQ(page.HighlightRow, 2);
}

TEST_F(Paging, LineDownOnTheLastRowShiftsThePageByOneRecord) {
  Open(NumberedCustomers(8));
  FirstPage();
  for (int i = 0; i < 4; ++i) Scroll(rt::event::ScrollDown);
  EXPECT_EQ(page.HighlightRow, 5);
  Scroll(rt::event::ScrollDown);
  EXPECT_EQ(PageIds(page), Range(2, 6));
  EXPECT_EQ(page.HighlightRow, 5);
  EXPECT_EQ(window.control(1)->selected, 5);
  // And back up past the top row.
  for (int i = 0; i < 5; ++i) Scroll(rt::event::ScrollUp);
  EXPECT_EQ(PageIds(page), Range(1, 5));
  EXPECT_EQ(page.HighlightRow, 1);
  Scroll(rt::event::ScrollUp);   // at the start of the order nothing changes
  EXPECT_EQ(PageIds(page), Range(1, 5));
}

TEST_F(Paging, PagingThroughTheFile) {
  Open(NumberedCustomers(8));
  FirstPage();
  Scroll(rt::event::ScrollDown);   // row 2
  Scroll(rt::event::PageDown);     // three more records, two missing: the highlight moves down by two
  EXPECT_EQ(PageIds(page), Range(4, 8));
  EXPECT_EQ(page.HighlightRow, 4);
  EXPECT_EQ(HighlightedId(), 7);
  Scroll(rt::event::PageUp);       // three records back, two missing
  EXPECT_EQ(PageIds(page), Range(1, 5));
  EXPECT_EQ(page.HighlightRow, 2);
  Scroll(rt::event::ScrollBottom);
  EXPECT_EQ(PageIds(page), Range(4, 8));
  EXPECT_EQ(page.HighlightRow, 5);
  Scroll(rt::event::ScrollTop);
  EXPECT_EQ(PageIds(page), Range(1, 5));
  EXPECT_EQ(page.HighlightRow, 1);
}

TEST_F(Paging, AWholePageDownKeepsTheRowAndShowsTheRecordAPageFurther) {
  Open(NumberedCustomers(20));
  FirstPage();
  Scroll(rt::event::ScrollDown);
  Scroll(rt::event::PageDown);
  EXPECT_EQ(PageIds(page), Range(6, 10));
  EXPECT_EQ(HighlightedId(), 7);
  // And a whole page back, then on again: the rows in order each time.
  Scroll(rt::event::PageDown);
  Scroll(rt::event::PageUp);
  EXPECT_EQ(PageIds(page), Range(6, 10));
  EXPECT_EQ(HighlightedId(), 7);
  Scroll(rt::event::PageUp);
  EXPECT_EQ(PageIds(page), Range(1, 5));
  Scroll(rt::event::PageDown);
  Scroll(rt::event::PageDown);
  EXPECT_EQ(PageIds(page), Range(11, 15));
  EXPECT_EQ(HighlightedId(), 12);
}

TEST_F(Paging, LocatingByValue) {
  Open(NumberedCustomers(20));
  struct Case {
    Long value;
    std::vector<Long> page;
    Long highlighted;
  } cases[] = {
      {7, Range(7, 11), 7},      // the found record on top
      {19, Range(16, 20), 19},   // near the end: still a full page, the record highlighted below the top
      {999, Range(16, 20), 20},  // past the last key: the last page, its last row
      {0, Range(1, 5), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    LocateId(c.value);
    EXPECT_EQ(PageIds(page), c.page);
    EXPECT_EQ(HighlightedId(), c.highlighted);
    EXPECT_EQ(CUSTOMERS.buffer().CUSTOMERID, c.highlighted);
    EXPECT_EQ(page.Locate, LocateMode::None);
  }
}

TEST_F(Paging, LocatingByPositionFindsThatRecordAmongDuplicates) {
  std::vector<CustomersRecord> same;
  for (int i = 1; i <= 8; ++i) same.push_back(Customer(i, "Acme"));
  Open(same, 1);
  // Make record 6 current, as a form leaves the record it saved.
  CUSTOMERS.buffer().CUSTOMERID = 6;
  ASSERT_TRUE(CUSTOMERS.setOrderAt(CUS_PRI_CUSTOMERID).ok());
  ASSERT_TRUE(CUSTOMERS.next().ok());
  page.Locate = LocateMode::ByPosition;
  LocatePage(page);
  EXPECT_EQ(HighlightedId(), 6);
  EXPECT_EQ(PageIds(page), Range(4, 8));
}

TEST_F(Paging, KeepHighlightAfterTheHighlightedRecordWasDeletedElsewhere) {
  Open(NumberedCustomers(10));
  FirstPage();
  Scroll(rt::event::ScrollDown);
  Scroll(rt::event::ScrollDown);   // record 3
  ASSERT_TRUE(rawExec("CUSTOMERS.db", "DELETE FROM CUSTOMERS WHERE CUSTOMERID = 3"));
  page.Rebuild = RebuildMode::KeepHighlight;
  RebuildPage(page);
  EXPECT_EQ(PageIds(page), (std::vector<Long>{1, 2, 4, 5, 6}));
  EXPECT_EQ(page.HighlightRow, 5);
}

TEST_F(Paging, KeepHighlightKeepsTheRecordWhenItIsStillThere) {
  Open(NumberedCustomers(10));
  FirstPage();
  Scroll(rt::event::ScrollDown);
  Scroll(rt::event::ScrollDown);
  ASSERT_TRUE(rawExec("CUSTOMERS.db", "DELETE FROM CUSTOMERS WHERE CUSTOMERID = 1"));
  page.Rebuild = RebuildMode::KeepHighlight;
  RebuildPage(page);
  // Re-read from the old first row, which is gone: the page starts after it.
  EXPECT_EQ(PageIds(page), Range(2, 6));
  EXPECT_EQ(HighlightedId(), 3);
}

TEST_F(Paging, KeepHighlightNearTheEndFillsThePageBackwards) {
  Open(NumberedCustomers(10));
  LocateId(8);   // page 6..10, record 8 highlighted
  ASSERT_TRUE(rawExec("CUSTOMERS.db", "DELETE FROM CUSTOMERS WHERE CUSTOMERID IN (6, 7)"));
  page.Rebuild = RebuildMode::KeepHighlight;
  RebuildPage(page);
  EXPECT_EQ(PageIds(page), (std::vector<Long>{4, 5, 8, 9, 10}));
  EXPECT_EQ(HighlightedId(), 8);
}

// Each read that puts a new page in place of the one shown, after another
// station emptied the file: the page keeps none of its old rows.
TEST_F(Paging, APageReadAnewFromAnEmptiedFileHasNoRows) {
  Open(NumberedCustomers(8));
  ASSERT_TRUE(rawExec("CUSTOMERS.db", "CREATE TABLE KEPT AS SELECT * FROM CUSTOMERS"));
  const std::vector<std::pair<const char*, std::function<void()>>> reads = {
      {"to the top", [&] { Scroll(rt::event::ScrollTop); }},
      {"to the bottom", [&] { Scroll(rt::event::ScrollBottom); }},
      {"located", [&] { LocateId(3); }},
      {"highlight kept", [&] {
         page.Rebuild = RebuildMode::KeepHighlight;
         RebuildPage(page);
       }}};
  for (const auto& [name, read] : reads) {
    SCOPED_TRACE(name);
    FirstPage();
    Scroll(rt::event::PageDown);
    ASSERT_EQ(page.PageRows, Rows);
    ASSERT_TRUE(rawExec("CUSTOMERS.db", "DELETE FROM CUSTOMERS"));
    read();
    EXPECT_EQ(page.PageRows, 0);
    EXPECT_EQ(page.rows.rowCount(), 0);
    ASSERT_TRUE(rawExec("CUSTOMERS.db", "INSERT INTO CUSTOMERS SELECT * FROM KEPT"));
  }
}

TEST_F(Paging, ThumbStopsAndThumbPositionInTheNumericOrder) {
  Open(NumberedCustomers(100));
  BuildThumbStops(page);
  const ThumbTable& stops = page.ThumbStops[3];
  EXPECT_EQ(stops.number(0), 1);
  EXPECT_EQ(stops.number(36), 37);
  EXPECT_EQ(stops.number(99), 100);
  struct Case {
    Long id;
    int thumb;
  } cases[] = {{1, 0}, {2, 2}, {37, 37}, {100, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    CUSTOMERS.buffer().CUSTOMERID = c.id;
    ComputeThumbPos(page);
    EXPECT_EQ(page.ThumbPos, c.thumb);
  }
  // A key past every stop shows at the bottom.
  CUSTOMERS.buffer().CUSTOMERID = 500;
  ComputeThumbPos(page);
  EXPECT_EQ(page.ThumbPos, 100);
}

TEST_F(Paging, ThumbStopsOfAStringOrderAreUpperCaseInterpolations) {
  Open({Customer(1, "Adams"), Customer(2, "Miller"), Customer(3, "Zeta")}, 1);
  BuildThumbStops(page);
  const ThumbTable& stops = page.ThumbStops[0];
  EXPECT_EQ(stops.text(0), "ADAM" + std::string(36, ' '));   // the low tail, upper-cased
  EXPECT_EQ(stops.text(99), "ZETA" + std::string(36, ' '));
  // Stop 2: ADAM is 22639 in base 27, the step (ZETA - ADAM) / 99 is 4982, and
  // 27621 is A J X 0 in base 27; a zero digit gives no letter.
  EXPECT_EQ(stops.text(1), "AJX" + std::string(37, ' '));
  // The other orders keep their blank tables until they are used.
  EXPECT_EQ(page.ThumbStops[1].text(0), std::string(30, ' '));
  CUSTOMERS.buffer().COMPANY = "miller";
  ComputeThumbPos(page);
  EXPECT_GT(page.ThumbPos, 30);
  EXPECT_LT(page.ThumbPos, 60);
}

// The thumb stands at the first stop the value reaches, stops in order or
// not (a string stop that leaves out a letter can sort before the one before
// it), with runs of equal stops and values before, at and past the ends.
TEST_F(Paging, TheThumbStandsAtTheFirstStopTheValueReaches) {
  Open({Customer(1, "Adams")}, 1);
  ThumbTable& numbers = page.ThumbStops[3];
  ThumbTable& texts = page.ThumbStops[0];
  for (std::size_t i = 0; i < ThumbTable::Stops; ++i) {
    numbers.setNumber(i, static_cast<Long>(10 * (i / 10)));   // ten equal stops at a time
    texts.setText(i, i < 60 ? "B" : "D");
  }
  texts.setText(30, "C");   // out of order: halving would pass it by
  numbers.markIfSorted();
  texts.markIfSorted();
  ASSERT_TRUE(numbers.sorted);
  ASSERT_FALSE(texts.sorted);
  auto firstReached = [](auto reaches) {
    for (std::size_t i = 0; i < ThumbTable::Stops; ++i)
      if (reaches(i)) return i == 0 ? 0 : static_cast<int>(i) + 1;
    return 100;
  };
  page.ActiveOrder = 4;
  // Each look starts where the one before ended: up, down, by one and far.
  for (Long id : {-5L, 0L, 1L, 10L, 11L, 50L, 89L, 90L, 91L, 1000L, 90L, 89L, 12L, 11L, 0L, 95L, -5L, 55L, 54L}) {
    SCOPED_TRACE(id);
    CUSTOMERS.buffer().CUSTOMERID = id;
    ComputeThumbPos(page);
    EXPECT_EQ(page.ThumbPos, firstReached([&](std::size_t i) { return numbers.number(i) >= id; }));
  }
  page.ActiveOrder = 1;
  const std::vector<std::pair<std::string, int>> cases = {{"a", 0}, {"b", 0}, {"c", 31}, {"cz", 61}, {"d", 61}, {"e", 100}};
  for (const auto& [company, thumb] : cases) {
    SCOPED_TRACE(company);
    CUSTOMERS.buffer().COMPANY = company;
    ComputeThumbPos(page);
    EXPECT_EQ(page.ThumbPos, thumb);
  }
  texts.setText(30, "B");
  texts.markIfSorted();
  ASSERT_TRUE(texts.sorted);
  CUSTOMERS.buffer().COMPANY = "c";
  ComputeThumbPos(page);
  EXPECT_EQ(page.ThumbPos, 61);
}

TEST_F(Paging, WhenEveryKeyIsEqualTheStopsHoldThatValue) {
  Open({Customer(5, "Acme", "Ann", "CA"), Customer(5 + 1, "Acme", "Ann", "CA")}, 3);
  BuildThumbStops(page);
  for (std::size_t i = 0; i < 100; ++i) EXPECT_EQ(page.ThumbStops[2].text(i), "CA");
}

TEST_F(Paging, TypingALetterMovesToTheRecordsThatBeginWithIt) {
  Open({Customer(1, "Alpha"), Customer(2, "Apex"), Customer(3, "Beta"), Customer(4, "Bravo"), Customer(5, "Gamma"),
        Customer(6, "Omega"), Customer(7, "Sigma")},
       1);
  FirstPage();
  Locator(page, "a");   // the highlighted Alpha begins with it and so does Apex: one row down
  EXPECT_EQ(HighlightedId(), 2);
  EXPECT_EQ(page.HighlightRow, 2);
  Locator(page, "A");   // Beta follows Apex: back to the first record at or after "A"
  EXPECT_EQ(HighlightedId(), 1);
  Locator(page, "g");
  EXPECT_EQ(HighlightedId(), 5);
  EXPECT_EQ(page.HighlightRow, 3);   // near the end: the page is full and Gamma below its top
  Locator(page, "x");                // after the last key: the last page
  EXPECT_EQ(HighlightedId(), 7);
}

TEST_F(Paging, ABlankKeyComesFirstFromEitherEnd) {
  Open({Customer(1, "Beta"), Customer(2, ""), Customer(3, "Alpha"), Customer(4, ""), Customer(5, "Gamma"),
        Customer(6, "Delta"), Customer(7, "Omega")},
       1);
  FirstPage();
  EXPECT_EQ(PageIds(page), (std::vector<Long>{2, 4, 3, 1, 6}));
  Scroll(rt::event::ScrollBottom);
  EXPECT_EQ(PageIds(page), (std::vector<Long>{3, 1, 6, 5, 7}));
  Scroll(rt::event::PageUp);   // two records back: the blank ones
  EXPECT_EQ(PageIds(page), (std::vector<Long>{2, 4, 3, 1, 6}));
}

TEST_F(Paging, TypingADigitInTheNumericOrderLocatesThatNumber) {
  Open(NumberedCustomers(20));
  FirstPage();
  Locator(page, "7");
  EXPECT_EQ(PageIds(page), Range(7, 11));
  EXPECT_EQ(HighlightedId(), 7);
}

TEST_F(Paging, ARebuildShowsTheBusyCursorAndRestoresIt) {
  struct CursorLog : rt::headless::Driver {
    void cursorChanged(rt::Cursor c) override { seen.push_back(c); }
    std::vector<rt::Cursor> seen;
  } ui;
  Open(NumberedCustomers(3));
  FirstPage();
  EXPECT_EQ(ui.seen, (std::vector<rt::Cursor>{rt::Cursor::Busy, rt::Cursor::Normal}));
}

}  // namespace
