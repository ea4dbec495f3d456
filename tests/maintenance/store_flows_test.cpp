// The browse and the update form driven headless on each store (the SQLite
// files and the server), as a station of an office would use them: the first
// page and the orders with their letter case, a located letter, paging by
// keyset, inserting with the next number, deleting, and a record another
// station changed meanwhile.
#include <gtest/gtest.h>

#include "browse_support.h"

namespace {

class StoreFlows : public CustomersBrowseTest, public ::testing::WithParamInterface<Store> {
 protected:
  StoreFlows() : CustomersBrowseTest(GetParam()) {}
  void SetUp() override {
    if (folder.skipped()) GTEST_SKIP() << folder.skipReason();
  }
  std::string Stored(const std::string& sql) { return folder.query("CUSTOMERS", sql); }
};

TEST_P(StoreFlows, TheBrowseOpensOnTheFirstPageAndItsTabsOrderIgnoringLetterCase) {
  Start({Customer(1, "zulu", "Kim", "WA"), Customer(2, "Echo", "bea", "NY"), Customer(3, "alpha", "Cy", "TX"),
         Customer(4, "Kilo", "Al", "CA"), Customer(5, "Bravo", "di", "OR")});
  EXPECT_EQ(ListIds(), Range(1, 5));
  driver().selectRow("?BROWSE:1", 4);
  driver().selectRow("?CURRENTTAB", 2);   // by company: alpha Bravo Echo Kilo zulu
  EXPECT_EQ(ListIds(), (std::vector<Long>{3, 5, 2, 4, 1}));
  EXPECT_EQ(SelectedId(), 4);
  driver().key("?BROWSE:1", rt::key::of('b'), "b");
  EXPECT_EQ(SelectedId(), 5);
  driver().selectRow("?CURRENTTAB", 3);   // by contact: Al bea Cy di Kim
  EXPECT_EQ(ListIds(), (std::vector<Long>{4, 2, 3, 5, 1}));
  EXPECT_EQ(SelectedId(), 5);
  driver().press("?CLOSE");
  EXPECT_TRUE(driver().ended());
  EXPECT_FALSE(CUSTOMERS.isOpen());
}

TEST_P(StoreFlows, ALongFilePagesDownAndBackUpByKeyset) {
  Start(NumberedCustomers(100));
  for (int i = 0; i < 5; ++i) driver().scroll("?BROWSE:1", rt::event::PageDown);
  std::vector<Long> down = ListIds();
  ASSERT_FALSE(down.empty());
  EXPECT_GT(down.front(), 50);
  for (int i = 0; i < 5; ++i) driver().scroll("?BROWSE:1", rt::event::PageUp);
  EXPECT_EQ(ListIds(), Range(1, ListRowsShown));
}

TEST_P(StoreFlows, AnInsertTakesTheNextNumberAndADeleteRemovesTheHighlightedRecord) {
  Start({Customer(2, "B"), Customer(9, "I")});
  driver().press("?INSERT:3");
  EXPECT_EQ(driver().shown("?CUS:CUSTOMERID"), "        10");
  EXPECT_EQ(Stored("SELECT count(*) FROM CUSTOMERS"), "3");   // reserved at once
  driver().type("?CUS:COMPANY", "Acme");
  driver().type("?CUS:PHONE", "(555)000-1111");
  driver().press("?OK");
  EXPECT_EQ(Title(), "Browse the Customers File");
  EXPECT_EQ(Stored("SELECT COMPANY || ' ' || PHONE FROM CUSTOMERS WHERE CUSTOMERID = 10"), "Acme 5550001111");
  EXPECT_EQ(ListIds(), (std::vector<Long>{2, 9, 10}));
  driver().selectRow("?BROWSE:1", 2);
  driver().press("?DELETE:3");
  driver().answer(rt::button::Ok);
  EXPECT_EQ(Stored("SELECT count(*) || ':' || min(CUSTOMERID) || ',' || max(CUSTOMERID) FROM CUSTOMERS"), "2:2,10");
  EXPECT_EQ(ListIds(), (std::vector<Long>{2, 10}));
}

TEST_P(StoreFlows, AChangeAnotherStationMadeFirstIsShownAndOwnValuesCanBeRecalled) {
  Start(NumberedCustomers(3));
  driver().selectRow("?BROWSE:1", 2);
  driver().press("?CHANGE:3");
  driver().type("?CUS:COMPANY", "Mine");
  // The test's own connection to the server is the other station.
  ASSERT_TRUE(folder.exec("CUSTOMERS", "UPDATE CUSTOMERS SET COMPANY = 'Theirs' WHERE CUSTOMERID = 2"));
  driver().press("?OK");
  ASSERT_TRUE(driver().hasDialog());
  EXPECT_EQ(driver().message().caption, "Record Was Not Updated");
  driver().answer(rt::button::Ok);
  EXPECT_EQ(Title(), "Changing a Customers Record");
  EXPECT_EQ(driver().shown("?CUS:COMPANY"), "Theirs");
  driver().focus("?CUS:COMPANY");
  driver().key("?CUS:COMPANY", rt::key::CtrlQuote);
  EXPECT_EQ(driver().shown("?CUS:COMPANY"), "Mine");
  driver().press("?OK");
  EXPECT_FALSE(driver().hasDialog());
  EXPECT_EQ(Title(), "Browse the Customers File");
  EXPECT_EQ(Stored("SELECT COMPANY FROM CUSTOMERS WHERE CUSTOMERID = 2"), "Mine");
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreFlows, BothStores, StoreName);

}  // namespace
