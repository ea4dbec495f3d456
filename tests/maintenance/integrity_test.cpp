// The integrity routines: a framed write that commits; a record changed by
// another station (message 38, its version reloaded, the next update goes
// through); a record deleted by another station; a transaction that cannot
// begin (while other windows go on); another failed rewrite; and the kept position, per call. On both
// stores.
#include <gtest/gtest.h>

#include <chrono>

#include "data/files.h"
#include "maintenance/integrity.h"
#include "runtime/data_folder.h"
#include "runtime/headless/driver.h"
#include "runtime/other_station.h"
#include "runtime/threads.h"
#include "support/reader_window.h"

namespace {

// Work of another station on CUSTOMERS, run in a child process.
int otherChanges(Long id, const char* contact) {
  // The child process works through a file object of its own. Each step that can fail has its own
  // exit code: 1 for the open, 2 for the read, 3 for the write. The parent gets it from finish().
  Customers mine(customersFileDesc());
  if (!mine.open().ok()) return 1;
  mine.buffer().CUSTOMERID = id;
  mine.setOrderAt(CUS_PRI_CUSTOMERID);
  if (!mine.next().ok()) return 2;
  mine.buffer().CONTACT = contact;
  return mine.put().ok() ? 0 : 3;
}
int otherDeletes(Long id) {
  Customers mine(customersFileDesc());
  if (!mine.open().ok()) return 1;
  // The number goes into the buffer first, because setOrderAt takes its starting place from there.
  mine.buffer().CUSTOMERID = id;
  mine.setOrderAt(CUS_PRI_CUSTOMERID);
  if (!mine.next().ok()) return 2;
  return mine.remove().ok() ? 0 : 3;
}

// Reads customer `id` under watch on the calling thread.
void readUnderWatch(Long id) {
  // The order of these calls matters: the key value, then the position taken from it, then the
  // watch, which has to be set before the read it applies to. The watched read is what a later
  // update is compared with.
  CUSTOMERS.buffer().CUSTOMERID = id;
  CUSTOMERS.setOrderAt(CUS_PRI_CUSTOMERID);
  CUSTOMERS.watch();
  CUSTOMERS.next();
}

// Each test runs once per store on a fresh folder holding three customers, one product and one
// settings record. The files are the program's global ones, so they are opened here and must be
// closed again after every test.
struct Integrity : ::testing::TestWithParam<Store> {
  void SetUp() override {
    // A store that cannot be used here skips the test before any file is created or opened.
    if (folder.skipped()) GTEST_SKIP() << folder.skipReason();
    InitializeGlobals();
    for (rt::DataFile* f : std::initializer_list<rt::DataFile*>{&CUSTOMERS, &PRODUCTS, &CONTROL}) {
      ASSERT_TRUE(f->create().ok());
      ASSERT_TRUE(f->open().ok());
    }
    for (Long id = 1; id <= 3; ++id) {
      CUSTOMERS.buffer() = Customer(id, ("Company " + std::to_string(id)).c_str());
      ASSERT_TRUE(CUSTOMERS.add().ok());
    }
    PRODUCTS.buffer().PRODUCTSID = 1;
    PRODUCTS.buffer().PRODUCT = "Widget";
    ASSERT_TRUE(PRODUCTS.add().ok());
    CONTROL.buffer().USERNAME = "Ann";
    ASSERT_TRUE(CONTROL.add().ok());
  }
  void TearDown() override {
    // A file can be open more than once, so it is closed until it says it is not. After a skipped
    // test nothing is open and the loop does nothing.
    for (rt::DataFile* f : std::initializer_list<rt::DataFile*>{&CUSTOMERS, &PRODUCTS, &CONTROL})
      while (f->isOpen()) f->close();
  }
  std::string stored(const std::string& sql) { return folder.query("CUSTOMERS", sql); }
  // The values of `expr` over the customers, in the physical order, joined by commas.
  std::string listed(const std::string& expr) {
    // The server needs text for its aggregate, and the parentheses make the cast cover the whole
    // expression, since :: binds tighter than ||. For "CUSTOMERID || CITY" both forms give a list
    // such as "1Springfield,2Boston".
    return stored(folder.onServer() ? "SELECT string_agg((" + expr + ")::text, ',' ORDER BY rowid) FROM CUSTOMERS"
                                    : "SELECT group_concat(" + expr + ", ',') FROM CUSTOMERS");
  }
  DataFolder folder{GetParam()};
};

// The procedures given to the driver capture nothing, so results leave them through these globals.
// In these tests 0 means written, 1 means failed, and 2 means changed elsewhere and reloaded.
Long first = -1, second = -1;
CustomersRecord reloaded;

TEST_P(Integrity, AFramedUpdateAndDeleteCommitSilently) {
  rt::headless::Driver ui;
  ui.start([] {
    readUnderWatch(2);
    CUSTOMERS.buffer().CITY = "Boston";
    first = UpdateCustomersRecord();
    readUnderWatch(3);
    second = DeleteCustomersRecord();
  });
  EXPECT_TRUE(ui.messagesShown().empty());
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 0);
  // Customer 2 has its new city and customer 3 is gone, so both transactions were committed and
  // not just ended.
  EXPECT_EQ(listed("CUSTOMERID || CITY"), "1Springfield,2Boston");
  EXPECT_FALSE(CUSTOMERS.inTransaction());
}

TEST_P(Integrity, TheSettingsAndProductsRecordsAreUpdatedAndDeletedTheSameWay) {
  rt::headless::Driver ui;
  ui.start([] {
    // The settings are read in physical order, without a key. The product below is read without a
    // watch, and its delete must go through all the same.
    CONTROL.setOrder();
    CONTROL.watch();
    CONTROL.next();
    CONTROL.buffer().USERNAME = "Bea";
    first = UpdateControlRecord();
    PRODUCTS.setOrder(PRO_PRI_PRODUCTSID);
    PRODUCTS.next();
    second = DeleteProductsRecord();
  });
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(folder.query("CONTROL", "SELECT USERNAME FROM CONTROL"), "Bea");
  EXPECT_EQ(folder.query("PRODUCTS", "SELECT count(*) FROM PRODUCTS"), "0");
}

TEST_P(Integrity, ARecordChangedByAnotherStationIsReloadedAndTheNextUpdateGoesThrough) {
  rt::headless::Driver ui;
  ui.start([] {
    readUnderWatch(1);
    OtherStation other([](OtherStation&) { return otherChanges(1, "Theirs"); });
    // If the other station failed, the procedure ends here with no message up, and the test stops
    // at its check for a dialog before it reads any result.
    if (other.finish() != 0) return;
    // The two stations change different fields, the contact there and the city here. It still
    // counts as a collision, because the record as a whole is no longer the one that was read.
    CUSTOMERS.buffer().CITY = "Mine";
    first = UpdateCustomersRecord();
    reloaded = CUSTOMERS.buffer();
    // The reload replaced the user's city with the stored one, so it is entered again. The second
    // update follows without a new read under watch: the reloaded version is the one it is
    // compared with.
    CUSTOMERS.buffer().CITY = "Mine";
    second = UpdateCustomersRecord();
  });
  ASSERT_TRUE(ui.hasDialog());
  EXPECT_EQ(ui.message().caption, "Record Was Not Updated");
  EXPECT_EQ(ui.message().text,
            "This record was changed by another station. Those changes will now be displayed. Use the Ditto Button "
            "or Ctrl+' to recall your changes.");
  EXPECT_FALSE(CUSTOMERS.inTransaction());   // rolled back before the message
  ui.answer(rt::button::Ok);
  // The update returns only after its message is answered, so the result is read after the answer.
  EXPECT_EQ(first, 2);
  EXPECT_EQ(reloaded.CONTACT.trimmed(), "Theirs");
  EXPECT_EQ(reloaded.CITY.trimmed(), "Springfield");
  EXPECT_EQ(second, 0);
  EXPECT_EQ(ui.messagesShown().size(), 1u);
  EXPECT_EQ(stored("SELECT CONTACT || ' ' || CITY FROM CUSTOMERS WHERE CUSTOMERID = 1"), "Theirs Mine");
}

// The other station gave the record another number, so it cannot be read
// again where it was: nothing is said to be reloaded, the user's values stay,
// and the failed read is reported.
TEST_P(Integrity, AReloadThatFindsNothingKeepsTheUsersValuesAndSaysTheReadFailed) {
  rt::headless::Driver ui;
  ui.start([] {
    readUnderWatch(1);
    OtherStation other([](OtherStation&) {
      Customers mine(customersFileDesc());
      if (!mine.open().ok()) return 1;
      mine.buffer().CUSTOMERID = 1;
      mine.setOrderAt(CUS_PRI_CUSTOMERID);
      if (!mine.next().ok()) return 2;
      mine.buffer().CUSTOMERID = 10;
      return mine.put().ok() ? 0 : 3;
    });
    if (other.finish() != 0) return;
    CUSTOMERS.buffer().CITY = "Mine";
    first = UpdateCustomersRecord();
    reloaded = CUSTOMERS.buffer();
  });
  ASSERT_TRUE(ui.hasDialog());
  EXPECT_EQ(ui.message().caption, "Record Retrieval Error");
  EXPECT_EQ(ui.message().text,
            "Error: (Record Not Available (33)) attempting to access a record from the Customers file.  Returning to "
            "previous window.");
  ui.answer(rt::button::Ok);
  // The result is 1 and not 2: a caller must not take the values in the buffer for a reloaded
  // record.
  EXPECT_EQ(first, 1);
  EXPECT_EQ(reloaded.CITY.trimmed(), "Mine");
  EXPECT_EQ(ui.messagesShown().size(), 1u);
  // The other station's new number stands and the city is still Springfield, so nothing of the
  // user's change was written.
  EXPECT_EQ(listed("CUSTOMERID || CITY"), "10Springfield,2Springfield,3Springfield");
}

TEST_P(Integrity, ARecordDeletedByAnotherStationIsNotDeletedAgain) {
  rt::headless::Driver ui;
  ui.start([] {
    readUnderWatch(2);
    OtherStation other([](OtherStation&) { return otherDeletes(2); });
    if (other.finish() != 0) return;
    first = DeleteCustomersRecord();
  });
  ASSERT_TRUE(ui.hasDialog());
  EXPECT_EQ(ui.message().caption, "Delete Operation Error");
  EXPECT_EQ(ui.message().text,
            "An error (Record Not Available (33)) was experienced when attempting to delete a record from the file "
            "Customers.");
  ui.answer(rt::button::Ok);
  // The record is gone, as the user wanted, but the delete still reports failure, since it was not
  // this call that removed it.
  EXPECT_EQ(first, 1);
  EXPECT_EQ(listed("CUSTOMERID"), "1,3");
  EXPECT_FALSE(CUSTOMERS.inTransaction());
}

// The thread's id is kept so that the driver can hold back the waits of this one thread while the
// others go on.
rt::ThreadId framing = 0;
void updateThenDelete() {
  readUnderWatch(1);
  CUSTOMERS.buffer().CITY = "Mine";
  first = UpdateCustomersRecord();
  second = DeleteCustomersRecord();
}

// The wait for the transaction yields: a window on another thread reads its
// file meanwhile, and the message comes at the end of the 2 s.
TEST_P(Integrity, ATransactionThatCannotBeginLeavesTheFileUntouched) {
  OtherStation other([](OtherStation& self) {
    Customers mine(customersFileDesc());
    if (!mine.open().ok() || !mine.begin(1).ok()) return 1;
    self.readyAndWait();
    return 0;
  });
  // The other station must have its transaction open before the update starts, otherwise the
  // update could begin first and succeed.
  ASSERT_TRUE(other.awaitReady());
  testsupport::reader() = {&PRODUCTS};
  rt::headless::Driver ui;
  // All waits are held until the id of the updating thread is known. After that its waits alone
  // stay held, so the reader window can be used while the update is still waiting for its
  // transaction.
  ui.holdWaits(true);
  const auto began = std::chrono::steady_clock::now();
  ui.start([] {
    rt::start(testsupport::ReaderWindow, 25000);
    framing = rt::start(updateThenDelete, 25000);
    rt::waitUntil([] { return false; });
  });
  ui.holdWaitsOf(framing);
  ui.holdWaits(false);
  ui.use("Reader");
  ui.press("?NEXT");
  EXPECT_EQ(ui.shown("?PRODUCT"), "Widget");
  EXPECT_FALSE(ui.hasDialog());
  ui.holdWaitsOf(0);
  ui.settle();
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began);
  // The clock covers one wait of 2 s with 700 ms to spare. The delete's own wait starts after the
  // first message is answered, so it does not count here.
  EXPECT_GE(waited.count(), 2000);
  EXPECT_LT(waited.count(), 2000 + 700);
  ASSERT_TRUE(ui.hasDialog());
  EXPECT_EQ(ui.message().caption, "Transaction Framing Error");
  EXPECT_EQ(ui.message().text,
            "Error: (File Is Locked (32)) attempting to frame the update transaction on Customers.  Update "
            "transaction cancelled.");
  ui.answer(rt::button::Ok);
  ASSERT_TRUE(ui.hasDialog());
  EXPECT_EQ(ui.message().text,
            "Error: (File Is Locked (32)) attempting to frame the delete transaction on Customers.  Delete "
            "transaction cancelled.");
  ui.answer(rt::button::Ok);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  // Finishing the other station ends its transaction, and its 0 confirms that it had really begun
  // one.
  EXPECT_EQ(other.finish(), 0);
  // One value checks both calls: the count of 1 shows that the record was not deleted, and the
  // city that it was not updated.
  EXPECT_EQ(stored("SELECT count(*) || min(CITY) FROM CUSTOMERS WHERE CUSTOMERID = 1"), "1Springfield");
}

TEST_P(Integrity, AnotherFailedRewriteIsAnUpdateOperationErrorAndNothingIsWritten) {
  rt::headless::Driver ui;
  ui.start([] {
    readUnderWatch(2);
    CUSTOMERS.buffer().CUSTOMERID = 1;   // taken by another customer
    CUSTOMERS.buffer().CITY = "Mine";
    first = UpdateCustomersRecord();
  });
  ASSERT_TRUE(ui.hasDialog());
  EXPECT_EQ(ui.message().caption, "Update Operation Error");
  EXPECT_EQ(ui.message().text,
            "An error (Creates Duplicate Key (40)) was experienced when attempting to update a record from the file.  "
            "Probable Cause: Customers.");
  EXPECT_FALSE(CUSTOMERS.inTransaction());
  ui.answer(rt::button::Ok);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(listed("CUSTOMERID || CITY"), "1Springfield,2Springfield,3Springfield");
}

// While one thread's message 38 is up, another thread updates another
// customer; the first then reloads its own record.
Long otherThreadResult = -1;
// This runs on a second thread and reads another customer through the same global file, which
// would move a position shared between the threads.
void updateCustomerTwo() {
  readUnderWatch(2);
  CUSTOMERS.buffer().CITY = "Second thread";
  otherThreadResult = UpdateCustomersRecord();
}

TEST_P(Integrity, ThePositionIsKeptPerCallWhileOtherThreadsRun) {
  rt::headless::Driver ui;
  ui.start([] {
    readUnderWatch(1);
    OtherStation other([](OtherStation&) { return otherChanges(1, "Theirs"); });
    if (other.finish() != 0) return;
    rt::start(updateCustomerTwo, 25000);
    CUSTOMERS.buffer().CITY = "Mine";
    first = UpdateCustomersRecord();   // message 38 is up while the other thread runs
    reloaded = CUSTOMERS.buffer();
  });
  ASSERT_TRUE(ui.hasDialog());
  // The first message is still unanswered here, so the other thread's update was complete before
  // the first thread reloads its record.
  EXPECT_EQ(otherThreadResult, 0);
  ui.answer(rt::button::Ok);
  EXPECT_EQ(first, 2);
  // The reload must find customer 1. A position kept in one common place would by now point at
  // customer 2.
  EXPECT_EQ(reloaded.CUSTOMERID, 1);
  EXPECT_EQ(reloaded.CONTACT.trimmed(), "Theirs");
  EXPECT_EQ(stored("SELECT CITY FROM CUSTOMERS WHERE CUSTOMERID = 2"), "Second thread");
}

INSTANTIATE_TEST_SUITE_P(Stores, Integrity, BothStores, StoreName);

}  // namespace
