// A view's reads from a value and from the ends of an order, on both stores:
// a seek to a value takes in every record of that value (letter case aside)
// and goes on beyond it either way; the first record each way from the start
// is read again as soon as this process wrote, or once the freshness limit of
// read-ahead rows has passed after another station's commit, and a filter
// and the records after it are as if it had been read anew.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "data_folder.h"
#include "other_station.h"
#include "runtime/view.h"

namespace {

struct ViewEnds : ::testing::TestWithParam<Store> {
  void SetUp() override {
    if (folder.skipped()) GTEST_SKIP() << folder.skipReason();
    ASSERT_TRUE(file.create().ok());
    ASSERT_TRUE(file.open().ok());
    ASSERT_TRUE(addAll(file, Customer(1, "Baker"), Customer(2, "able"), Customer(3, "Charlie"), Customer(4, "BAKER"),
                       Customer(5, "baker")));
    file.clearRecord();
    ASSERT_TRUE(view.open().ok());
  }
  Long id() { return file.buffer().CUSTOMERID; }
  Long first(const char* key) { return view.setOrder(key).ok() && view.next().ok() ? id() : 0; }
  Long last(const char* key) { return view.setOrder(key).ok() && view.previous().ok() ? id() : 0; }
  // The records the view reads on, one way, until the end of the order.
  std::vector<Long> readOn(bool backward) {
    std::vector<Long> ids;
    while ((backward ? view.previous() : view.next()).ok()) ids.push_back(id());
    return ids;
  }
  DataFolder folder{GetParam()};
  Customers file{customersFileDesc()};
  rt::View view{file};
};

TEST_P(ViewEnds, ASeekToAValueReadsEveryRecordOfItThenGoesOnEitherWay) {
  struct Case {
    const char* key;
    const char* company;
    Long id;
    bool backward;
    std::vector<Long> ids;
  } cases[] = {
      {CUS_BYCOMPANY, "bAkEr", 0, false, {1, 4, 5, 3}},
      {CUS_BYCOMPANY, "baker", 0, true, {2}},
      {CUS_BYCOMPANY, "", 0, false, {2, 1, 4, 5, 3}},
      {CUS_PRI_CUSTOMERID, "", 3, false, {3, 4, 5}},
      {CUS_PRI_CUSTOMERID, "", 3, true, {2, 1}},
  };
  for (const Case& c : cases) {
    file.buffer().COMPANY = c.company;
    file.buffer().CUSTOMERID = c.id;
    ASSERT_TRUE(view.setOrderAt(c.key).ok());
    EXPECT_EQ(readOn(c.backward), c.ids) << c.key << " " << c.company << c.id << " " << c.backward;
  }
}

TEST_P(ViewEnds, TheEndsAreReadAgainAsSoonAsThisProcessWrites) {
  EXPECT_EQ(first(CUS_BYCOMPANY), 2);
  EXPECT_EQ(last(CUS_BYCOMPANY), 3);
  ASSERT_TRUE(addAll(file, Customer(6, "Aaron"), Customer(7, "Zed")));
  EXPECT_EQ(first(CUS_BYCOMPANY), 6);
  EXPECT_EQ(last(CUS_BYCOMPANY), 7);
  file.buffer().CONTACT = "Changed";
  ASSERT_TRUE(file.put().ok());   // customer 7, read last
  EXPECT_EQ(last(CUS_BYCOMPANY), 7);
  EXPECT_EQ(file.buffer().CONTACT.trimmed(), "Changed");
}

TEST_P(ViewEnds, AnotherStationsNewEndsAreSeenOnceTheFreshnessLimitHasPassed) {
  EXPECT_EQ(first(CUS_PRI_CUSTOMERID), 1);
  EXPECT_EQ(last(CUS_PRI_CUSTOMERID), 5);
  OtherStation other([](OtherStation&) {
    Customers mine(customersFileDesc());
    if (!mine.open().ok()) return 1;
    mine.buffer() = Customer(0, "Zero");
    if (!mine.add().ok()) return 2;
    mine.buffer() = Customer(9, "Nine");
    return mine.add().ok() ? 0 : 3;
  });
  ASSERT_EQ(other.finish(), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));   // twice the limit
  EXPECT_EQ(first(CUS_PRI_CUSTOMERID), 0);
  EXPECT_EQ(last(CUS_PRI_CUSTOMERID), 9);
}

TEST_P(ViewEnds, ReadingOnFromAnEndReadAgainIsAsFromAFreshRead) {
  EXPECT_EQ(first(CUS_BYCOMPANY), 2);
  EXPECT_EQ(first(CUS_BYCOMPANY), 2);
  EXPECT_EQ(readOn(false), (std::vector<Long>{1, 4, 5, 3}));
  EXPECT_EQ(last(CUS_BYCOMPANY), 3);
  EXPECT_EQ(last(CUS_BYCOMPANY), 3);
  EXPECT_EQ(readOn(true), (std::vector<Long>{5, 4, 1, 2}));
  // A filter skips the first record as it skips any other.
  view.setFilterOn<CustomersRecord>([](const CustomersRecord& r) { return r.CUSTOMERID != 2; });
  EXPECT_EQ(first(CUS_BYCOMPANY), 1);
  EXPECT_EQ(first(CUS_BYCOMPANY), 1);
  EXPECT_EQ(readOn(false), (std::vector<Long>{4, 5, 3}));
}

INSTANTIATE_TEST_SUITE_P(Stores, ViewEnds, BothStores, StoreName);

}  // namespace
