// Views as the browse paging engine uses them, on both stores: orders, key and view positions,
// resets, the whole-record re-read, fields, filters, and the ends of an order.
#include <gtest/gtest.h>

#include "data_folder.h"
#include "runtime/view.h"

namespace {

struct CustomersView : ::testing::TestWithParam<Store> {
  void SetUp() override {
    if (folder.skipped()) GTEST_SKIP() << folder.skipReason();
    ASSERT_TRUE(file.create().ok());
    ASSERT_TRUE(file.open().ok());
    ASSERT_TRUE(addAll(file, Customer(1, "Delta", "Dan"), Customer(2, "alpha", "Al"), Customer(3, "Delta", "Dora"),
                       Customer(4, "Charlie", "Cy"), Customer(5, "delta", "Di"), Customer(6, "Echo", "Ed")));
    file.clearRecord();
  }
  Long id() { return file.buffer().CUSTOMERID; }
  DataFolder folder{GetParam()};
  Customers file{customersFileDesc()};
  rt::View view{file, {"CUSTOMERID", "COMPANY", "CONTACT"}};
};

TEST_P(CustomersView, SetOrderStandsBeforeTheFirstForwardAndAfterTheLastBackward) {
  ASSERT_TRUE(view.setOrder(CUS_BYCOMPANY).ok());
  ASSERT_TRUE(view.open().ok());
  ASSERT_TRUE(view.next().ok());
  EXPECT_EQ(id(), 2);
  view.setOrder(CUS_BYCOMPANY);
  ASSERT_TRUE(view.previous().ok());
  EXPECT_EQ(id(), 6);
  EXPECT_EQ(view.next().code, rt::err::NoRecord);
  view.setOrder(CUS_BYCOMPANY);
  EXPECT_TRUE(view.next().ok());
  EXPECT_EQ(view.previous().code, rt::err::NoRecord);
  view.close();
  EXPECT_EQ(view.next().code, rt::err::DriverError);   // a closed view reads nothing
}

TEST_P(CustomersView, OrderAtValueStartsAtTheFirstRecordAtOrAfterTheBuffersKey) {
  view.open();
  file.buffer().COMPANY = "d";
  ASSERT_TRUE(view.setOrderAt(CUS_BYCOMPANY).ok());
  ASSERT_TRUE(view.next().ok());
  EXPECT_EQ(id(), 1);
  file.buffer().CUSTOMERID = 4;
  view.setOrderAt(CUS_PRI_CUSTOMERID);
  ASSERT_TRUE(view.next().ok());
  EXPECT_EQ(id(), 4);
}

// Through the key position's text, and straight from the buffer and the
// current record.
TEST_P(CustomersView, KeyPositionFindsTheExactRecordAmongDuplicates) {
  for (bool text : {true, false}) {
    SCOPED_TRACE(text ? "position text" : "buffer");
    view.open();
    view.setOrder(CUS_PRI_CUSTOMERID);
    for (int i = 0; i < 3; ++i) view.next();   // customer 3, the second "Delta"
    std::string pos = file.keyPosition(CUS_BYCOMPANY);
    view.close();
    ASSERT_TRUE((text ? view.resetKey(CUS_BYCOMPANY, pos) : view.resetKeyToBuffer(CUS_BYCOMPANY)).ok());
    view.open();
    ASSERT_TRUE(view.next().ok());
    EXPECT_EQ(id(), 3);
    ASSERT_TRUE(view.next().ok());
    EXPECT_EQ(id(), 5);
  }
  ASSERT_EQ(file.reget("P:999").code, rt::err::NoRecord);   // no current record: no place to go to
  EXPECT_EQ(view.resetKeyToBuffer(CUS_BYCOMPANY).code, rt::err::NoRecord);
}

// A row kept from a read is read again whole from its place, as from its
// position text: under a unique key only while its key value is the one read.
TEST_P(CustomersView, AKeptRowIsReadAgainWholeAsItsPositionWouldRead) {
  struct Case {
    const char* key;
    bool numberChanged;   // the record got another number after it was read
    bool found;
  };
  for (const Case& c : {Case{CUS_PRI_CUSTOMERID, false, true}, Case{CUS_PRI_CUSTOMERID, true, false},
                        Case{CUS_BYCOMPANY, true, true}, Case{"", true, true}}) {
    SCOPED_TRACE(std::string(c.key) + (c.numberChanged ? ", number changed" : ""));
    view.setOrder(c.key);
    view.open();
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(view.next().ok());
    rt::ViewRecord row;
    ASSERT_TRUE(view.next(row).ok());
    const std::string position = view.position(row);
    ASSERT_TRUE(file.reget("P:" + std::to_string(row.rowid())).ok());
    CustomersRecord expected = file.buffer();
    if (c.numberChanged) {
      expected.CUSTOMERID += 100;
      file.buffer().CUSTOMERID = expected.CUSTOMERID;
      ASSERT_TRUE(file.put().ok());
    }
    for (bool text : {true, false}) {
      file.clearRecord();
      rt::Status s = text ? view.reget(position) : view.reget(row);
      EXPECT_EQ(s.code, c.found ? rt::err::None : rt::err::NoRecord);
      if (c.found) {
        EXPECT_EQ(file.buffer(), expected);
      }
    }
    view.close();
  }
}

TEST_P(CustomersView, ViewPositionsAreEqualForTheSameRecordAndResetStartsAtItInEitherDirection) {
  view.setOrder(CUS_BYCOMPANY);
  view.open();
  std::vector<std::string> positions;
  while (view.next().ok()) positions.push_back(view.position());
  ASSERT_EQ(positions.size(), 6u);
  view.setOrder(CUS_BYCOMPANY);
  std::vector<std::string> backward;
  while (view.previous().ok()) backward.insert(backward.begin(), view.position());
  EXPECT_EQ(backward, positions);
  for (bool forward : {true, false}) {
    ASSERT_TRUE(view.reset(positions[3]).ok());
    ASSERT_TRUE((forward ? view.next() : view.previous()).ok());
    EXPECT_EQ(view.position(), positions[3]);
    EXPECT_EQ(id(), 3);
  }
}

TEST_P(CustomersView, ReadsFillOnlyTheViewsFieldsAndTheReReadFillsTheWholeRecord) {
  view.setOrder(CUS_PRI_CUSTOMERID);
  view.open();
  ASSERT_TRUE(view.next().ok());
  EXPECT_EQ(file.buffer().CONTACT.trimmed(), "Dan");
  EXPECT_TRUE(file.buffer().CITY.blank());
  ASSERT_TRUE(view.reget(view.position()).ok());
  EXPECT_EQ(file.buffer(), Customer(1, "Delta", "Dan"));
}

// A record kept as the view read it, taken up again unread, is current as
// the re-read leaves it: the whole record, its positions, the watch.
TEST_P(CustomersView, AKeptRecordTakenUpUnreadIsCurrentAsTheReReadLeavesIt) {
  view.setOrder(CUS_BYCOMPANY);
  view.open();
  ASSERT_TRUE(view.next().ok());
  rt::ViewRecord row;
  ASSERT_TRUE(view.next(row).ok());   // customer 4, "Charlie"
  struct Left {
    CustomersRecord buffer;
    std::string byCompany, byId;
    bool operator==(const Left&) const = default;
  };
  auto left = [&] { return Left{file.buffer(), file.position(CUS_BYCOMPANY), file.position(CUS_PRI_CUSTOMERID)}; };
  file.clearRecord();
  ASSERT_TRUE(view.reget(view.position(row)).ok());
  const Left reread = left();
  file.clearRecord();
  file.watch();
  ASSERT_TRUE(view.regetAsRead(row).ok());
  EXPECT_EQ(left(), reread);
  EXPECT_EQ(file.buffer(), Customer(4, "Charlie", "Cy"));
  file.buffer().CITY = "Here";
  ASSERT_TRUE(folder.exec("CUSTOMERS", "UPDATE CUSTOMERS SET CONTACT = 'Other' WHERE CUSTOMERID = 4"));
  EXPECT_EQ(file.put().code, rt::err::RecordChanged);   // under watch as read
}

TEST_P(CustomersView, AFilterSkipsRecordsAndViewsKeepTheirOwnPlaces) {
  view.setFilterOn<CustomersRecord>([](const CustomersRecord& r) { return r.COMPANY.trimmed() == "Delta"; });
  view.setOrder(CUS_PRI_CUSTOMERID);
  view.open();
  rt::View all(file);
  all.setOrder(CUS_PRI_CUSTOMERID);
  all.open();
  file.setOrder(CUS_PRI_CUSTOMERID);
  ASSERT_TRUE(view.next().ok());
  EXPECT_EQ(id(), 1);
  ASSERT_TRUE(all.next().ok());
  ASSERT_TRUE(all.next().ok());
  EXPECT_EQ(id(), 2);
  ASSERT_TRUE(view.next().ok());
  EXPECT_EQ(id(), 3);
  EXPECT_EQ(view.next().code, rt::err::NoRecord);
  ASSERT_TRUE(file.previous().ok());
  EXPECT_EQ(id(), 6);
}

// A view reads into the memory the file's last view left; it still starts
// as a new view: no place, no kept ends, its own fields, the file as it is now.
TEST_P(CustomersView, AViewMadeAfterAnotherWentStartsAsNew) {
  {
    rt::View gone{file};
    gone.setOrder(CUS_BYCOMPANY);
    gone.open();
    ASSERT_TRUE(gone.next().ok());
    ASSERT_TRUE(gone.next().ok());
    gone.setOrder(CUS_BYCOMPANY);
    ASSERT_TRUE(gone.previous().ok());   // the order's last record, kept as its end
    EXPECT_EQ(id(), 6);
  }
  ASSERT_TRUE(addAll(file, Customer(7, "Zulu", "Zed")));
  file.clearRecord();
  rt::View next{file, {"CUSTOMERID"}};
  next.open();
  next.setOrder(CUS_BYCOMPANY);
  ASSERT_TRUE(next.previous().ok());
  EXPECT_EQ(id(), 7);
  EXPECT_TRUE(file.buffer().COMPANY.blank());
  next.setOrder(CUS_BYCOMPANY);
  ASSERT_TRUE(next.next().ok());
  EXPECT_EQ(id(), 2);
}

// Views named by their fields' places, one after another: each reads its own.
TEST_P(CustomersView, ViewsOfOtherFieldsByPlaceEachReadTheirOwn) {
  const int company = 1;
  ASSERT_EQ(file.desc().fields[company].name, "COMPANY");
  for (const std::vector<int>& places : {std::vector<int>{0, company}, {0, company}, {0}, {company}}) {
    file.clearRecord();
    rt::View v{file, std::span<const int>(places)};
    v.setOrder(CUS_PRI_CUSTOMERID);
    v.open();
    ASSERT_TRUE(v.next().ok());
    EXPECT_EQ(id(), places.front() == 0 ? 1 : 0);
    EXPECT_EQ(file.buffer().COMPANY.trimmed(), places.back() == company ? "Delta" : "");
  }
}

TEST_P(CustomersView, PhysicalOrderFollowsTheFileAndItsPositions) {
  view.setOrder();
  view.open();
  view.next();
  view.next();
  std::string pos = file.position();
  EXPECT_EQ(pos, "P:2");
  view.setOrder();
  ASSERT_TRUE(view.resetKey("", pos).ok());
  ASSERT_TRUE(view.next().ok());
  EXPECT_EQ(id(), 2);
}

INSTANTIATE_TEST_SUITE_P(Stores, CustomersView, BothStores, StoreName);

}  // namespace
