// CHOOSERCPT: the customers in the order they are stored, a page at a time on
// the browse paging engine; double clicks append to FaxQueue(); the thumb
// tells top, between or bottom.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/access_letters.h"
#include "fax/choose_recipients_window.h"
#include "fax/fax_procedures.h"
#include "tests/fax/fax_fixture.h"

namespace {


// What the chooser left, kept before its thread (and its queue) ends.
std::vector<FaxQueueEntry> chosen;
Long chooserResponse = 0;

void ChooseAndKeep() {
  CHOOSERCPT();
  chooserResponse = SharedResponse;
  chosen.clear();
  for (int i = 1; i <= FaxQueue().count(); ++i) chosen.push_back(FaxQueue().at(i));
}

class Chooser : public faxtest::InFaxFolder {
 protected:
  void open(const std::vector<CustomersRecord>& customers) {
    FillFile(CUSTOMERS, customers);
    chosen.clear();
    chooserResponse = 0;
    ui.start(ChooseAndKeep);
    ASSERT_NE(ui.find("Select Recipients"), nullptr);
  }
  // The companies the customer list shows, top to bottom.
  std::vector<std::string> companies(const char* list = "?LIST") {
    rt::ListSource* rows = ui.control(list).from;
    std::vector<std::string> out;
    for (int r = 1; r <= rows->rowCount(); ++r) out.push_back(rows->cell(r, 1).text());
    return out;
  }
  // A user's double click: the first click selects the row.
  void doubleClick(int row) {
    ui.selectRow("?LIST", row);
    ui.doubleClick("?LIST", row);
  }
  int thumb() { return ui.control("?LIST").thumb; }
  // A chooser a test leaves open is cancelled, so it lets go of CUSTOMERS.
  void TearDown() override {
    if (!ui.ended() && ui.find("Select Recipients")) {
      ui.use("Select Recipients");
      ui.press("?CANCELBUTTON");
    }
    InFaxFolder::TearDown();
  }
};

std::vector<CustomersRecord> manyCustomers(int n) {
  std::vector<CustomersRecord> out;
  static std::vector<std::string> names;
  names.clear();
  for (int i = 1; i <= n; ++i) names.push_back("Customer " + std::to_string(100 + i));
  for (int i = 1; i <= n; ++i) out.push_back(FaxCustomer(i, names[static_cast<std::size_t>(i - 1)].c_str(), "Ann", 5550000000 + i));
  return out;
}

TEST_F(Chooser, ListsCustomersInStoredOrderAndCopiesTheDoubleClickedOne) {
  open({FaxCustomer(7, "Zeta Tools", "Zed", 4161234567), FaxCustomer(3, "Acme", "Ann Lee", 5557654321),
        FaxCustomer(5, "No Fax Inc", "Nora", 0)});
  rt::Window* w = ui.window();
  EXPECT_EQ(w->structure(), "CHOOSERCPT$WINDOW");
  EXPECT_EQ(w->geometry().w, 367);
  EXPECT_EQ(w->geometry().h, 160);
  // Named for people, not by their tips or equates.
  EXPECT_EQ(rt::accessibleName(*w, ui.control("?LIST")), "Customers");
  EXPECT_EQ(rt::accessibleName(*w, ui.control("?LIST2")), "Recipients");
  EXPECT_EQ(rt::accessibleName(*w, ui.control("?PANEL1")), "Customers and recipients");
  EXPECT_EQ(testsupport::sharedAccessLetters(*w), std::vector<std::string>{});
  EXPECT_EQ(companies(), (std::vector<std::string>{"Zeta Tools", "Acme", "No Fax Inc"}));
  EXPECT_FALSE(ui.control("?LIST").vscroll);   // fewer customers than rows
  EXPECT_EQ(thumb(), 0);

  doubleClick(3);   // no fax number: listed and chosen all the same
  EXPECT_EQ(companies("?LIST2"), (std::vector<std::string>{"No Fax Inc"}));
  doubleClick(2);
  EXPECT_EQ(companies("?LIST2"), (std::vector<std::string>{"No Fax Inc", "Acme"}));
  // All three fit the page, so it is filled backwards around the chosen one.
  EXPECT_EQ(companies(), (std::vector<std::string>{"Zeta Tools", "Acme", "No Fax Inc"}));
  ui.press("?OKBUTTON");
  EXPECT_TRUE(ui.ended());
  EXPECT_EQ(chooserResponse, response::Completed);
  ASSERT_EQ(chosen.size(), 2u);
  EXPECT_EQ(chosen[0].Fax.value, 0);
  EXPECT_EQ(chosen[1].Company.trimmed(), "Acme");
  EXPECT_EQ(chosen[1].Contact.trimmed(), "Ann Lee");
  EXPECT_EQ(chosen[1].Fax.value, 5557654321);
}

TEST_F(Chooser, TheSameCustomerThreeTimesAndALongCompanyCutTo35) {
  const std::string longName = "Forty Character Company Name Goes Here!!";
  ASSERT_EQ(longName.size(), 40u);
  open({FaxCustomer(1, longName.c_str(), "Ann", 5551112222), FaxCustomer(2, "Other", "Bo", 5553334444)});
  for (int i = 0; i < 3; ++i) doubleClick(1);
  ui.press("?CANCELBUTTON");
  // Cancel ends the chooser cancelled; what was chosen stays for the run to empty.
  EXPECT_EQ(chooserResponse, response::Cancelled);
  ASSERT_EQ(chosen.size(), 3u);
  for (const FaxQueueEntry& e : chosen) EXPECT_EQ(e.Company.trimmed(), longName.substr(0, 35));
}

// The keyboard does what the mouse does: Insert, Space and Enter copy the
// highlighted customer, other keys copy nothing, and Enter on the recipient
// list ends the choice as OK does. The tips say so.
TEST_F(Chooser, InsertSpaceAndEnterCopyTheHighlightedCustomerAndEnterOnTheRecipientsIsOk) {
  open({FaxCustomer(1, "Acme", "Ann", 5551112222), FaxCustomer(2, "Bolt", "Bo", 5553334444),
        FaxCustomer(3, "Cole", "Cy", 5555556666)});
  EXPECT_EQ(ui.control("?LIST").def->tip, CustomerListTip);
  EXPECT_EQ(ui.control("?LIST2").def->tip, RecipientListTip);
  struct Press {
    int row, code;
    const char* character;
    const char* copied;   // nullptr: nothing
  };
  const Press presses[] = {
      {2, rt::key::Insert, "", "Bolt"}, {3, rt::key::Space, " ", "Cole"}, {1, rt::key::Enter, "", "Acme"},
      {2, 'A', "a", nullptr},           {2, rt::key::Delete, "", nullptr},
  };
  std::vector<std::string> expected;
  for (const Press& p : presses) {
    SCOPED_TRACE(p.code);
    ui.selectRow("?LIST", p.row);
    const std::string highlighted = companies()[static_cast<std::size_t>(p.row - 1)];
    ui.key("?LIST", p.code, p.character);
    if (p.copied) {
      EXPECT_EQ(highlighted, p.copied);
      expected.push_back(p.copied);
    }
    EXPECT_EQ(companies("?LIST2"), expected);
  }
  ui.key("?LIST2", rt::key::Enter);
  EXPECT_TRUE(ui.ended());
  EXPECT_EQ(chooserResponse, response::Completed);
  EXPECT_EQ(chosen.size(), 3u);
}

TEST_F(Chooser, AnEmptyFileListsNothingAndADoubleClickAddsNothing) {
  open({});
  EXPECT_TRUE(companies().empty());
  ui.doubleClick("?LIST", 1);
  ui.rightClick("?LIST", 1);
  ASSERT_TRUE(ui.hasDialog());   // the list's menu, which offers nothing
  EXPECT_TRUE(ui.dialog().popup.empty());
  ui.answer(0);
  ui.press("?OKBUTTON");
  EXPECT_EQ(chooserResponse, response::Completed);
  EXPECT_TRUE(chosen.empty());
}

// The list's row cannot be read: the failure is reported, and the customer
// the record buffer holds (the highlighted one) is copied all the same.
TEST_F(Chooser, ARowThatCannotBeReadIsReportedAndTheHighlightedCustomerCopied) {
  open({FaxCustomer(1, "Acme", "Ann", 5551112222), FaxCustomer(2, "Bolt", "Bo", 5553334444)});
  ui.selectRow("?LIST", 2);
  ui.doubleClick("?LIST", 9);
  ASSERT_TRUE(ui.hasDialog());
  EXPECT_EQ(ui.message().text, "Entry Not Found");
  ui.answer(rt::button::Ok);
  ASSERT_TRUE(ui.hasDialog());
  EXPECT_EQ(ui.message().caption, "Notice1");
  EXPECT_EQ(ui.message().text, "error on Get = " + std::to_string(rt::err::BadPosition));
  ui.answer(rt::button::Ok);
  EXPECT_EQ(companies("?LIST2"), (std::vector<std::string>{"Bolt"}));
}

TEST_F(Chooser, ClosingTheWindowCancels) {
  open({FaxCustomer(1, "Acme", "Ann", 5551112222)});
  doubleClick(1);
  ui.closeWindow();
  EXPECT_TRUE(ui.ended());
  EXPECT_EQ(chooserResponse, response::Cancelled);
  EXPECT_EQ(chosen.size(), 1u);
}

TEST_F(Chooser, TheThumbTellsTopBetweenAndBottom) {
  open(manyCustomers(35));
  const int rows = ui.window()->visibleRows(ui.window()->number("?LIST"));
  ASSERT_EQ(static_cast<int>(companies().size()), rows);
  EXPECT_TRUE(ui.control("?LIST").vscroll);

  ui.scroll("?LIST", rt::event::PageDown);   // a whole page further
  EXPECT_EQ(thumb(), 50);
  for (int i = 0; i < 4; ++i) ui.scroll("?LIST", rt::event::PageDown);
  EXPECT_EQ(thumb(), 100);
  EXPECT_EQ(companies().back(), "Customer 135");
  ui.scroll("?LIST", rt::event::ScrollUp);   // inside the page, still at the end
  EXPECT_EQ(thumb(), 100);
  for (int i = 0; i < 4; ++i) ui.scroll("?LIST", rt::event::PageUp);
  EXPECT_EQ(thumb(), 0);
  EXPECT_EQ(companies().front(), "Customer 101");
  ui.scroll("?LIST", rt::event::ScrollDown);   // inside the page, still at the start
  EXPECT_EQ(thumb(), 0);
  ui.scroll("?LIST", rt::event::ScrollBottom);
  EXPECT_EQ(thumb(), 100);
  ui.scroll("?LIST", rt::event::ScrollTop);
  EXPECT_EQ(thumb(), 0);
}

TEST_F(Chooser, TheChosenCustomerBecomesTheTopRow) {
  open(manyCustomers(35));
  doubleClick(5);
  EXPECT_EQ(companies().front(), "Customer 105");
  EXPECT_EQ(ui.control("?LIST").selected, 1);
  EXPECT_EQ(companies("?LIST2"), (std::vector<std::string>{"Customer 105"}));
}

TEST_F(Chooser, DraggingTheThumbGoesToTheEndsOnly) {
  open(manyCustomers(35));
  ui.dragThumb("?LIST", 100);
  EXPECT_EQ(companies().back(), "Customer 135");
  EXPECT_EQ(thumb(), 100);
  ui.dragThumb("?LIST", 40);   // anywhere between: the page stays
  EXPECT_EQ(companies().back(), "Customer 135");
  ui.dragThumb("?LIST", 1);
  EXPECT_EQ(companies().front(), "Customer 101");
}

TEST_F(Chooser, ACustomerChosenNearTheEndTopsAPageFilledBackwards) {
  open(manyCustomers(35));
  ui.scroll("?LIST", rt::event::ScrollBottom);
  doubleClick(ui.window()->visibleRows(ui.window()->number("?LIST")) - 1);   // Customer 134
  EXPECT_EQ(companies().back(), "Customer 135");   // the page is still full
  EXPECT_EQ(companies("?LIST2"), (std::vector<std::string>{"Customer 134"}));
}

}  // namespace
