// Other stations are other processes on the same folder, or on the same
// server (every test runs on both stores): they see each other's commits at once, a rewrite of a record changed elsewhere since it was read
// under watch is 89, a second record with the same primary key is 40, access
// modes that exclude each other are 32, and waiting for a transaction ends
// at its timeout.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>

#include "data_folder.h"
#include "other_station.h"

namespace {

struct TwoStations : ::testing::TestWithParam<Store> {
  void SetUp() override {
    if (folder.skipped()) GTEST_SKIP() << folder.skipReason();
    ASSERT_TRUE(file.create().ok());
    ASSERT_TRUE(file.open().ok());
    ASSERT_TRUE(addAll(file, Customer(1, "One"), Customer(2, "Two")));
  }
  DataFolder folder{GetParam()};
  Customers file{customersFileDesc()};
};

struct DataFileProcesses : ::testing::TestWithParam<Store> {
  void SetUp() override {
    if (folder.skipped()) GTEST_SKIP() << folder.skipReason();
  }
  DataFolder folder{GetParam()};
};

// In a child: opens CUSTOMERS itself, finds customer `id` and applies `change`.
int changeCustomer(Long id, void (*change)(CustomersRecord&)) {
  Customers mine(customersFileDesc());
  if (!mine.open().ok()) return 1;
  mine.buffer().CUSTOMERID = id;
  mine.setOrderAt(CUS_PRI_CUSTOMERID);
  if (!mine.next().ok() || mine.buffer().CUSTOMERID != id) return 2;
  change(mine.buffer());
  return mine.put().ok() ? 0 : 3;
}

TEST_P(TwoStations, CommitsOfOneProcessAreSeenByTheOtherAtOnce) {
  file.setOrder(CUS_PRI_CUSTOMERID);
  ASSERT_TRUE(file.next().ok());
  OtherStation other([](OtherStation&) {
    Customers mine(customersFileDesc());
    if (!mine.open().ok()) return 1;
    mine.buffer() = Customer(3, "Three");
    if (!mine.add().ok()) return 2;
    return changeCustomer(2, [](CustomersRecord& r) { r.COMPANY = "Two changed"; });
  });
  ASSERT_EQ(other.finish(), 0);
  ASSERT_TRUE(file.next().ok());
  EXPECT_EQ(file.buffer().COMPANY.trimmed(), "Two changed");
  ASSERT_TRUE(file.next().ok());
  EXPECT_EQ(file.buffer().CUSTOMERID, 3);
}

TEST_P(TwoStations, RewritingARecordChangedByAnotherProcessIs89AndTheReloadedOneGoesThrough) {
  file.watch();
  file.setOrder(CUS_PRI_CUSTOMERID);
  ASSERT_TRUE(file.next().ok());
  std::string pos = file.position(CUS_PRI_CUSTOMERID);
  OtherStation other([](OtherStation&) { return changeCustomer(1, [](CustomersRecord& r) { r.CONTACT = "Theirs"; }); });
  ASSERT_EQ(other.finish(), 0);
  file.buffer().CITY = "Mine";
  EXPECT_EQ(file.put().code, rt::err::RecordChanged);
  EXPECT_EQ(rt::lastError().text, "Record Changed By Another Station");
  file.watch();
  ASSERT_TRUE(file.reget(pos).ok());
  EXPECT_EQ(file.buffer().CONTACT.trimmed(), "Theirs");
  file.buffer().CITY = "Mine";
  EXPECT_TRUE(file.put().ok());
  EXPECT_EQ(folder.query("CUSTOMERS", "SELECT CONTACT || ' ' || CITY FROM CUSTOMERS WHERE CUSTOMERID = 1"),
            "Theirs Mine");
}

// A record the other station deleted, or deleted and added again with the
// same number, was changed under the watch: 89 on either store, whether or not
// the store gives its place out again, and nothing is written.
TEST_P(TwoStations, RewritingARecordDeletedElsewhereIs89WithOrWithoutItsReturn) {
  for (bool addedAgain : {true, false}) {
    SCOPED_TRACE(addedAgain ? "deleted and added again" : "deleted");
    const Long id = addedAgain ? 2 : 1;   // 2 is the last place, which SQLite may give out again
    file.buffer().CUSTOMERID = id;
    file.setOrderAt(CUS_PRI_CUSTOMERID);
    file.watch();
    ASSERT_TRUE(file.next().ok());
    static bool again;
    again = addedAgain;
    static Long which;
    which = id;
    OtherStation other([](OtherStation&) {
      Customers mine(customersFileDesc());
      if (!mine.open().ok()) return 1;
      mine.buffer().CUSTOMERID = which;
      mine.setOrderAt(CUS_PRI_CUSTOMERID);
      if (!mine.next().ok() || !mine.remove().ok()) return 2;
      if (!again) return 0;
      mine.buffer() = Customer(which, "Theirs again");
      return mine.add().ok() ? 0 : 3;
    });
    ASSERT_EQ(other.finish(), 0);
    file.buffer().CITY = "Mine";
    EXPECT_EQ(file.put().code, rt::err::RecordChanged);
    EXPECT_EQ(folder.query("CUSTOMERS", "SELECT count(*) FROM CUSTOMERS WHERE CITY = 'Mine'"), "0");
  }
}

TEST_P(TwoStations, ASecondRecordWithTheSamePrimaryKeyFromAnotherProcessIs40) {
  OtherStation other([](OtherStation&) {
    Customers mine(customersFileDesc());
    if (!mine.open().ok()) return 1;
    mine.buffer() = Customer(5, "Theirs");
    return mine.add().ok() ? 0 : 2;
  });
  ASSERT_EQ(other.finish(), 0);
  file.buffer() = Customer(5, "Mine");
  EXPECT_EQ(file.add().code, rt::err::DuplicateKey);
  EXPECT_TRUE(file.duplicate(CUS_PRI_CUSTOMERID));
  EXPECT_EQ(folder.query("CUSTOMERS", "SELECT COMPANY FROM CUSTOMERS WHERE CUSTOMERID = 5"), "Theirs");
}

int heldMode = 0;

TEST_P(DataFileProcesses, AccessModesThatExcludeEachOtherAre32) {
  struct Case {
    int held, wanted, code;
  } cases[] = {
      {0x42, 0x42, 0},  {0x22, 0x42, 32}, {0x42, 0x22, 32}, {0x22, 0x22, 32}, {0x10, 0x42, 32},
      {0x42, 0x10, 32}, {0x10, 0x10, 32}, {0x40, 0x22, 0},  {0x20, 0x20, 0},  {0x20, 0x42, 32},
  };
  Customers file(customersFileDesc());
  ASSERT_TRUE(file.create().ok());
  for (const Case& c : cases) {
    heldMode = c.held;
    OtherStation other([](OtherStation& self) {
      Customers mine(customersFileDesc());
      // The server ends the last case's station's session a moment after
      // that process; this station gives it the time to let go.
      mine.send("Recover=5");
      if (!mine.open(heldMode).ok()) return 1;
      self.readyAndWait();
      return 0;
    });
    ASSERT_TRUE(other.awaitReady());
    rt::Status s = file.open(c.wanted);
    EXPECT_EQ(s.code, c.code) << std::hex << c.held << " held, " << c.wanted << " wanted";
    if (s.code == 32) {
      EXPECT_EQ(s.text, "File Is Locked");
    }
    file.close();
    EXPECT_EQ(other.finish(), 0);
  }
}

TEST_P(DataFileProcesses, AProcessKilledWhileHoldingAFileLeavesNoLockBehind) {
  Customers file(customersFileDesc());
  ASSERT_TRUE(file.create().ok());
  OtherStation other([](OtherStation& self) {
    Customers mine(customersFileDesc());
    if (!mine.open(rt::access::Alone).ok()) return 1;
    self.readyAndWait();
    return 0;
  });
  ASSERT_TRUE(other.awaitReady());
  EXPECT_EQ(file.open().code, rt::err::FileLocked);
  kill(other.pid(), SIGKILL);
  other.finish();
  // The server ends a killed station's session (and its locks) a moment
  // after the process, when it sees the connection closed.
  file.send("Recover=2");
  EXPECT_TRUE(file.open().ok());
}

TEST_P(TwoStations, WaitingForATransactionEndsAtItsTimeout) {
  OtherStation other([](OtherStation& self) {
    Customers mine(customersFileDesc());
    if (!mine.open().ok() || !mine.begin(1).ok()) return 1;
    self.readyAndWait();
    return mine.rollback().ok() ? 0 : 2;
  });
  ASSERT_TRUE(other.awaitReady());
  auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(file.begin(1).code, rt::err::FileLocked);
  double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  EXPECT_GE(waited, 0.9);
  EXPECT_LT(waited, 3.0);
  EXPECT_FALSE(file.inTransaction());
  // Reading goes on meanwhile.
  file.setOrder();
  EXPECT_TRUE(file.next().ok());
  EXPECT_EQ(other.finish(), 0);
  EXPECT_TRUE(file.begin(1).ok());
  EXPECT_TRUE(file.commit().ok());
}

INSTANTIATE_TEST_SUITE_P(Stores, TwoStations, BothStores, StoreName);
INSTANTIATE_TEST_SUITE_P(Stores, DataFileProcesses, BothStores, StoreName);

}  // namespace
