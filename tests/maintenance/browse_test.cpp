// The customers and products browses driven headless on real files: opening,
// the empty file, tabs, the thumb, the menu and alerted keys, select mode,
// resizing, and the calls of the update form.
#include <gtest/gtest.h>

#include "support/access_letters.h"
#include "app/main_frame.h"
#include "app/procedures.h"
#include "browse_support.h"
#include "maintenance/browse.h"
#include "runtime/threads.h"

namespace {

using Browse = CustomersBrowseTest;

// Start fills the file before the browse opens, so the first page is customers 1 to 12 of the 30.
// The test ends by closing, which has to undo the open: the use count is back at 0 and the file is
// closed.
TEST_F(Browse, OpensOnTheFirstPageInNumberOrderAndClosesCancelled) {
  Start(NumberedCustomers(30));
  rt::Window* w = driver().window();
  EXPECT_EQ(w->structure(), "VIEWCUSTOMERS$QUICKWINDOW");
  EXPECT_EQ(w->geometry(), (rt::Rect{-1, -1, 358, 188}));
  EXPECT_EQ(w->minimumWidth(), 358);
  EXPECT_EQ(ListIds(), Range(1, ListRowsShown));
  EXPECT_EQ(List().selected, 1);
  EXPECT_TRUE(List().vscroll);
  EXPECT_EQ(List().thumb, 0);
  EXPECT_EQ(List().from->cell(3, 2).text(), "Company 003");
  EXPECT_TRUE(driver().control("?SELECT:2").hidden);
  EXPECT_EQ(driver().shown("?TAB:4"), "CUS:ByContact");
  // Controls are numbered in one run, with the tabs from 7 to 10 between the sheet and Close. A
  // control added or moved shifts the numbers after it, which this table would show.
  struct Numbered {
    const char* equate;
    int number;
  } controls[] = {{"?BROWSE:1", 1}, {"?SELECT:2", 2}, {"?INSERT:3", 3}, {"?CHANGE:3", 4}, {"?DELETE:3", 5},
                  {"?CURRENTTAB", 6}, {"?TAB:2", 7}, {"?TAB:5", 10}, {"?CLOSE", 11}, {"?HELP", 12}};
  for (const auto& c : controls) EXPECT_EQ(w->number(c.equate), c.number) << c.equate;
  // Named for people: the list by its file, the sheet by what its tabs choose.
  EXPECT_EQ(rt::accessibleName(*w, List()), "Customers");
  EXPECT_EQ(rt::accessibleName(*w, *w->control("?CURRENTTAB")), "Sort order");
  EXPECT_EQ(testsupport::sharedAccessLetters(*w), std::vector<std::string>{});
  driver().press("?HELP");
  // Help is handed on as a standard action and leaves the browse running, so Close can still be
  // pressed next.
  EXPECT_EQ(driver().standardActions(), std::vector<rt::StdAction>{rt::StdAction::Help});
  driver().press("?CLOSE");
  EXPECT_TRUE(driver().ended());
  EXPECT_EQ(SharedResponse, response::Cancelled);
  EXPECT_EQ(CustomersUseCount, 0);
  EXPECT_FALSE(CUSTOMERS.isOpen());
}

// With no row there is nothing to change, delete or select, and the buttons, the menu and the keys
// must agree on that. Insert has to go on working, as it is the way out of the empty state.
TEST_F(Browse, AnEmptyFileOffersOnlyInsert) {
  Start({});
  EXPECT_TRUE(ListIds().empty());
  EXPECT_FALSE(driver().control("?CHANGE:3").enabled);
  EXPECT_FALSE(driver().control("?DELETE:3").enabled);
  driver().rightClick("?BROWSE:1", 1);
  ASSERT_TRUE(driver().hasDialog());
  std::vector<bool> enabled;
  // Separators are left out, so the flags line up with the choices: Insert enabled, then Change,
  // Delete and Select disabled.
  for (const rt::PopupItem& item : driver().dialog().popup)
    if (!item.separator) enabled.push_back(item.enabled);
  EXPECT_EQ(enabled, (std::vector<bool>{true, false, false, false}));
  driver().answer(0);
  // Delete and Ctrl+Enter reach the list even though their buttons are disabled. Neither may ask
  // for confirmation or open a form, hence the check of both the dialog and the title.
  driver().key("?BROWSE:1", rt::key::Delete);
  driver().key("?BROWSE:1", rt::key::CtrlEnter);
  EXPECT_FALSE(driver().hasDialog());
  EXPECT_EQ(driver().window()->title(), "Browse the Customers File");
  driver().key("?BROWSE:1", rt::key::Insert);
  EXPECT_EQ(driver().window()->title(), "Adding a Customers Record");
}

// This test and the next one hold the two sides of the limit: 11 records in 12 rows give no scroll
// bar, while 12 records, which just fill the list, already give one.
TEST_F(Browse, WithFewerRecordsThanRowsTheListHasNoScrollBar) {
  Start(NumberedCustomers(ListRowsShown - 1));
  EXPECT_FALSE(List().vscroll);
}

TEST_F(Browse, WithAsManyRecordsAsRowsTheListHasAScrollBar) {
  Start(NumberedCustomers(ListRowsShown));
  EXPECT_TRUE(List().vscroll);
}

TEST_F(Browse, SwitchingTabsKeepsTheHighlightedRecord) {
  Start({Customer(1, "Zulu", "Kim", "WA"), Customer(2, "Echo", "Bea", "NY"), Customer(3, "Alpha", "Cy", "TX"),
         Customer(4, "Kilo", "Al", "CA"), Customer(5, "Bravo", "Di", "OR")});
  // In number order and in company order customer 4 stands in row 4, so the company tab alone
  // could not tell a kept record from a kept row number. In contact order it moves to row 1, and
  // there the two differ.
  driver().selectRow("?BROWSE:1", 4);
  ASSERT_EQ(SelectedId(), 4);
  driver().selectRow("?CURRENTTAB", 2);   // by company: Alpha Bravo Echo Kilo Zulu
  EXPECT_EQ(ListIds(), (std::vector<Long>{3, 5, 2, 4, 1}));
  EXPECT_EQ(SelectedId(), 4);
  driver().selectRow("?CURRENTTAB", 3);   // by contact: Al Bea Cy Di Kim
  EXPECT_EQ(ListIds(), (std::vector<Long>{4, 2, 3, 5, 1}));
  EXPECT_EQ(SelectedId(), 4);
  driver().selectRow("?CURRENTTAB", 1);
  EXPECT_EQ(SelectedId(), 4);
}

// Among records with equal keys (nearly every customer is in CA) every
// refresh lands on the very record that was highlighted: a tab switch, the
// window gaining the focus again, a resize and a completed change.
TEST_F(Browse, EveryRefreshKeepsTheHighlightedRecordAmongEqualKeys) {
  std::vector<CustomersRecord> customers = NumberedCustomers(40);
  customers[9].STATE = "KY";    // customer 10
  customers[19].STATE = "KY";   // customer 20
  Start(customers);
  // Pages hold 12 rows: two page downs go from 1-12 to 25-36, and row 6 of that page is customer
  // 30. In state order it is one of 38 records with the same key, so the key value alone cannot
  // find it again.
  driver().scroll("?BROWSE:1", rt::event::PageDown);
  driver().scroll("?BROWSE:1", rt::event::PageDown);
  driver().selectRow("?BROWSE:1", 6);
  ASSERT_EQ(SelectedId(), 30);
  driver().selectRow("?CURRENTTAB", 4);   // by state: CA ... CA, KY, KY
  EXPECT_EQ(SelectedId(), 30);
  // Posting only queues the event. The browse refreshes while the driver settles, so the highlight
  // is read after that.
  driver().window()->post(rt::event::GainFocus);
  driver().settle();
  EXPECT_EQ(SelectedId(), 30);
  driver().resize(716, 376);
  EXPECT_EQ(SelectedId(), 30);
  driver().selectRow("?CURRENTTAB", 2);   // by company
  EXPECT_EQ(SelectedId(), 30);
  // A change among equal keys, in state order.
  driver().selectRow("?CURRENTTAB", 4);
  driver().key("?BROWSE:1", rt::key::CtrlEnter);
  ASSERT_EQ(driver().window()->title(), "Changing a Customers Record");
  // The contact is not part of the state order, so the saved record keeps its equal key and must
  // still be told from its 37 neighbours.
  driver().type("?CUS:CONTACT", "Zoe");
  driver().press("?OK");
  ASSERT_EQ(driver().window()->title(), "Browse the Customers File");
  EXPECT_EQ(SelectedId(), 30);
  driver().window()->post(rt::event::GainFocus);
  driver().settle();
  EXPECT_EQ(SelectedId(), 30);
  driver().selectRow("?CURRENTTAB", 1);
  EXPECT_EQ(SelectedId(), 30);
}

// With 100 records a thumb stop equals a position in number order. The first record is the
// exception: with it highlighted the thumb reads 0, not 1.
TEST_F(Browse, TheThumbFollowsTheHighlightAndDraggingItLocatesItsStop) {
  Start(NumberedCustomers(100));
  driver().scroll("?BROWSE:1", rt::event::ScrollDown);
  EXPECT_EQ(List().thumb, 2);
  struct Case {
    int thumb;
    Long top, highlighted;
  } cases[] = {{37, 37, 37}, {1, 1, 1}, {100, 89, 100}, {0, 1, 1}, {60, 60, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.thumb);
    driver().dragThumb("?BROWSE:1", c.thumb);
    EXPECT_EQ(ListIds().front(), c.top);
    EXPECT_EQ(SelectedId(), c.highlighted);
    EXPECT_EQ(List().thumb, c.highlighted == 1 ? 0 : c.highlighted);
  }
}

// The highlight starts on Alpha. The first b finds Beta, and the same letter again moves on to
// Bravo instead of finding Beta once more.
TEST_F(Browse, ATypedLetterLocatesInTheCompanyOrder) {
  Start({Customer(1, "Alpha"), Customer(2, "Beta"), Customer(3, "Bravo"), Customer(4, "Delta")});
  driver().selectRow("?CURRENTTAB", 2);
  driver().key("?BROWSE:1", rt::key::of('b'), "b");
  EXPECT_EQ(SelectedId(), 2);
  driver().key("?BROWSE:1", rt::key::of('b'), "b");
  EXPECT_EQ(SelectedId(), 3);
}

TEST_F(Browse, TheListMenuActsOnTheSelectedRow) {
  Start(NumberedCustomers(4));
  // The right click also selects its row. That is why the later Delete from the menu on row 3
  // removes customer 3, although the highlight was elsewhere before the click.
  driver().rightClick("?BROWSE:1", 2);
  ASSERT_TRUE(driver().hasDialog());
  EXPECT_FALSE(driver().dialog().popup.back().enabled);   // Select, outside select mode
  driver().answer(0);
  // The click is used up: a later selection does not bring the menu back.
  driver().scroll("?BROWSE:1", rt::event::ScrollDown);
  EXPECT_FALSE(driver().hasDialog());
  driver().rightClick("?BROWSE:1", 3);
  driver().answer(3);   // Delete
  ASSERT_TRUE(driver().hasDialog());
  EXPECT_EQ(driver().message().caption, "Confirm Delete");
  // Delete from the menu still asks first, and the record goes when Ok is answered. The highlight
  // then passes to customer 4, which moved up into row 3.
  driver().answer(rt::button::Ok);
  EXPECT_EQ(Records(), "1,2,4");
  EXPECT_EQ(SelectedId(), 4);
}

TEST_F(Browse, DeletingMovesTheHighlightToTheNextRecordAndCancellingDeletesNothing) {
  Start(NumberedCustomers(5));
  driver().selectRow("?BROWSE:1", 2);
  driver().press("?DELETE:3");
  EXPECT_EQ(driver().window()->title(), "Browse the Customers File");   // no form window for a delete
  driver().answer(rt::button::Cancel);
  EXPECT_EQ(Records(), "1,2,3,4,5");
  EXPECT_EQ(SelectedId(), 2);
  driver().key("?BROWSE:1", rt::key::Delete);
  driver().answer(rt::button::Ok);
  EXPECT_EQ(Records(), "1,3,4,5");
  EXPECT_EQ(ListIds(), (std::vector<Long>{1, 3, 4, 5}));
  EXPECT_EQ(SelectedId(), 3);
  // Customers 1, 3, 4 and 5 are left, so row 4 is customer 5. It has no next record to take the
  // highlight, which falls back to customer 4.
  driver().selectRow("?BROWSE:1", 4);
  driver().press("?DELETE:3");
  driver().answer(rt::button::Ok);
  EXPECT_EQ(ListIds(), (std::vector<Long>{1, 3, 4}));
  EXPECT_EQ(SelectedId(), 4);   // the last row was deleted: the new last row
}

TEST_F(Browse, ACompletedChangeIsShownHighlightedAndACancelledOneLeavesThePage) {
  Start(NumberedCustomers(30));
  // One page down shows customers 13 to 24, and row 5 of them is 17. Cancelling the form must
  // leave exactly that page, while saving reads it anew from the saved record.
  driver().scroll("?BROWSE:1", rt::event::PageDown);
  driver().selectRow("?BROWSE:1", 5);
  Long chosen = SelectedId();
  driver().doubleClick("?BROWSE:1", 5);
  ASSERT_EQ(driver().window()->title(), "Changing a Customers Record");
  EXPECT_EQ(driver().shown("?CUS:COMPANY"), "Company 017");
  driver().press("?CANCEL");
  EXPECT_EQ(ListIds(), Range(13, 24));
  EXPECT_EQ(SelectedId(), chosen);
  driver().key("?BROWSE:1", rt::key::CtrlEnter);
  driver().type("?CUS:CONTACT", "Zoe");
  driver().press("?OK");
  EXPECT_EQ(driver().window()->title(), "Browse the Customers File");
  EXPECT_EQ(Records("SELECT CONTACT FROM CUSTOMERS WHERE CUSTOMERID = 17"), "Zoe");
  EXPECT_EQ(SelectedId(), chosen);
  EXPECT_EQ(ListIds().front(), chosen);   // the saved record heads the page
}

TEST_F(Browse, ACompletedInsertIsHighlightedAndCloseStillAnswersCancelled) {
  Start(NumberedCustomers(3));
  driver().press("?INSERT:3");
  // The form offers the number after the highest one in the file, right-aligned in ten places.
  EXPECT_EQ(driver().shown("?CUS:CUSTOMERID"), "         4");
  driver().type("?CUS:COMPANY", "Acme");
  driver().press("?OK");
  EXPECT_EQ(Records(), "1,2,3,4");
  EXPECT_EQ(SelectedId(), 4);
  driver().press("?CLOSE");
  EXPECT_TRUE(driver().ended());
  // The form's own completed answer must not leak out through the shared response: outside select
  // mode the browse answers Cancelled however its records were edited.
  EXPECT_EQ(SharedResponse, response::Cancelled);
}

TEST_F(Browse, WideningTheWindowKeepsButtonsAtTheirEdgesAndStretchesTheList) {
  Start(NumberedCustomers(40));
  // The window grows by 358 units in width alone. Delete keeps its size and its distance to the
  // right edge, moving from x 305 to 663, while the list takes up the new width and keeps its
  // height of 124.
  driver().resize(716, 188);
  EXPECT_EQ(driver().control("?DELETE:3").at, (rt::Rect{663, 148, 45, 14}));
  EXPECT_EQ(driver().control("?SELECT:2").at.x, 516);
  EXPECT_EQ(List().at, (rt::Rect{16, 20, 684, 124}));
  // A taller list shows more rows: the page is read again.
  driver().resize(716, 376);
  EXPECT_EQ(List().at.h, 248);
  // The list's height doubles with the window, from 124 to 248, yet it shows 26 rows, more than
  // twice 12, as the header takes no larger share. Going back to the first size must restore the
  // first layout exactly, without drift.
  EXPECT_EQ(ListIds(), Range(1, 26));
  driver().resize(358, 188);
  EXPECT_EQ(driver().control("?DELETE:3").at, (rt::Rect{305, 148, 45, 14}));
  EXPECT_EQ(ListIds().size(), static_cast<std::size_t>(ListRowsShown));
}

// The driver starts a plain procedure without arguments or result, so the caller leaves what it
// got here for the test to read once it has ended.
Long chosenId = 0;
Long chosenResponse = 0;
void ChooseACustomer() {
  // The request and the record to open at travel in shared state: the number in the file's buffer
  // and the request both have to be set before the call, and the answer comes back in the same
  // buffer.
  CUSTOMERS.buffer().CUSTOMERID = 7;
  SharedRequest = request::Select;
  VIEWCUSTOMERS();
  chosenResponse = SharedResponse;
  chosenId = CUSTOMERS.buffer().CUSTOMERID;
}

TEST_F(Browse, SelectModeOpensAtTheCallersRecordAndHandsBackTheChosenOne) {
  FillCustomers(NumberedCustomers(30));
  driver().start(ChooseACustomer);
  EXPECT_FALSE(driver().control("?SELECT:2").hidden);
  EXPECT_TRUE(driver().control("?SELECT:2").def->isDefault);
  EXPECT_EQ(ListIds().front(), 7);
  EXPECT_EQ(SelectedId(), 7);
  // In select mode a double click chooses the row instead of opening the update form. The page
  // starts at 7, so row 3 is customer 9.
  driver().doubleClick("?BROWSE:1", 3);
  EXPECT_TRUE(driver().ended());
  EXPECT_EQ(chosenResponse, response::Completed);
  EXPECT_EQ(chosenId, 9);
}

TEST_F(Browse, SelectModeOnAnEmptyFileReturnsWithNoRecord) {
  FillCustomers({});
  driver().start(ChooseACustomer);
  driver().press("?SELECT:2");
  EXPECT_TRUE(driver().ended());
  EXPECT_EQ(chosenResponse, response::Completed);
  // The caller had put 7 in the buffer. A 0 here shows that the browse cleared the record, so the
  // caller cannot take its own old number for a choice.
  EXPECT_EQ(chosenId, 0);
}

// Two windows of one browse at once, one in select mode: they share the
// instance's window definitions, never their rows or their controls' state.
void BrowseAndChooseAtOnce() {
  // The chooser gets a thread of its own, so both browses run side by side instead of one waiting
  // for the other to return.
  rt::start(ChooseACustomer, ProcedureStackBytes);
  VIEWCUSTOMERS();
}

TEST_F(Browse, TwoWindowsOfOneBrowseEachKeepTheirOwnRows) {
  FillCustomers(NumberedCustomers(30));
  driver().start(BrowseAndChooseAtOnce);
  ASSERT_EQ(rt::openWindows().size(), 2u);
  rt::Window* plain = rt::openWindows()[0];
  rt::Window* chooser = rt::openWindows()[1];
  // The order of the open windows is not relied on. The hidden Select button tells the plain
  // browse from the chooser.
  if (!plain->control(browse::Select)->hidden) std::swap(plain, chooser);
  ASSERT_TRUE(plain->control(browse::Select)->hidden);
  ASSERT_FALSE(chooser->control(browse::Select)->hidden);
  EXPECT_FALSE(plain->control(browse::Select)->def->isDefault);
  EXPECT_TRUE(chooser->control(browse::Select)->def->isDefault);
  auto firstId = [](rt::Window* w) { return w->control(browse::List)->from->cell(1, 1).number(); };
  EXPECT_EQ(firstId(plain), 1);
  EXPECT_EQ(firstId(chooser), 7);
  // The scroll goes straight to the plain window, whichever of the two the driver is using, and is
  // handled once the driver settles.
  plain->userScroll(browse::List, rt::event::PageDown);
  driver().settle();
  EXPECT_EQ(firstId(plain), 13);
  EXPECT_EQ(firstId(chooser), 7);
  EXPECT_NE(plain->control(browse::List)->from, chooser->control(browse::List)->from);
}

TEST_F(Browse, TheFrameStartsBothBrowses) {
  EXPECT_EQ(ProcedureForMenuItem(-10), &VIEWCUSTOMERS);
  EXPECT_EQ(ProcedureForMenuItem(-11), &VIEWPRODUCTS);
}

TEST_F(Browse, TheProductsBrowseIsTheSameEngineOverProducts) {
  FillFile(PRODUCTS, {Product(1, "Widget", 100), Product(2, "Anvil", 200), Product(3, "Gadget", 300)});
  driver().start(VIEWPRODUCTS);
  rt::Window* w = driver().window();
  EXPECT_EQ(w->title(), "Browse the Products File");
  // Close and Help come two numbers earlier than in the customers browse, where they are 11 and
  // 12.
  EXPECT_EQ(w->number("?CLOSE"), 9);
  EXPECT_EQ(w->number("?HELP"), 10);
  EXPECT_EQ(driver().control("?CURRENTTAB").at, (rt::Rect{8, 4, 304, 164}));
  driver().selectRow("?CURRENTTAB", 2);
  rt::ListSource* rows = driver().control("?BROWSE:1").from;
  ASSERT_EQ(rows->rowCount(), 3);
  EXPECT_EQ(rows->cell(1, 2).text(), "Anvil");
  EXPECT_EQ(rows->cell(1, 4).number(), 200);
  driver().press("?INSERT:3");
  EXPECT_EQ(driver().window()->title(), "Adding a Products Record");
  EXPECT_EQ(driver().shown("?PRO:PRODUCTSID"), "         4");
  driver().type("?PRO:PRODUCT", "Bolt");
  driver().press("?OK");
  EXPECT_EQ(rawQuery("PRODUCTS.db", "SELECT PRODUCT FROM PRODUCTS WHERE PRODUCTSID = 4"), "Bolt");
  // All four records fit in the list, so the new one stands at its place in product order, second
  // between Anvil and Gadget, and not at the head of the page.
  EXPECT_EQ(driver().control("?BROWSE:1").from->cell(2, 2).text(), "Bolt");
}

}  // namespace
