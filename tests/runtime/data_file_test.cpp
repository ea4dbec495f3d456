// The keyed-file driver within one process, on both stores: files and their
// shape, records, key orders, positions, writes, watch, transactions,
// commands, and the record buffers of runtime threads.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "data_folder.h"
#include "runtime/headless/driver.h"
#include "runtime/threads.h"
#include "runtime/view.h"
#include "runtime/wait.h"

namespace {

// Leaves the file at the end of the order and its buffer changed, so a caller that needs a place
// must set the order again. Failed checks here are EXPECTs: the ids read so far are still returned
// and compared by the caller.
std::vector<Long> readAll(Customers& f, std::string_view key, bool backward = false) {
  std::vector<Long> ids;
  EXPECT_TRUE(f.setOrder(key).ok());
  while ((backward ? f.previous() : f.next()).ok()) ids.push_back(f.buffer().CUSTOMERID);
  // The loop stops at whatever read fails first. Only NoRecord means the order ran out; without
  // this check a driver error halfway would look like a short file.
  EXPECT_EQ(rt::lastError().code, rt::err::NoRecord);
  return ids;
}

// A fresh place on the test's store, its files made by each test.
struct DataFile : ::testing::TestWithParam<Store> {
  void SetUp() override {
    // A skip or a failed ASSERT inside SetUp also keeps the test's body from running, so the
    // bodies need no check of their own that the store is there.
    if (folder.skipped()) GTEST_SKIP() << folder.skipReason();
  }
  DataFolder folder{GetParam()};
};

// Starts each test with an empty CUSTOMERS, created and open. The driver's text is added to a
// failure because the code alone does not tell what the store objected to.
struct OpenCustomers : ::testing::TestWithParam<Store> {
  void SetUp() override {
    if (folder.skipped()) GTEST_SKIP() << folder.skipReason();
    ASSERT_TRUE(file.create().ok()) << rt::lastError().driverText;
    ASSERT_TRUE(file.open().ok()) << rt::lastError().driverText;
  }
  std::string query(const std::string& sql) { return folder.query("CUSTOMERS", sql); }
  // Must stay declared before the file: members are built in this order and destroyed in reverse,
  // so the file is gone before its folder is.
  DataFolder folder{GetParam()};
  Customers file{customersFileDesc()};
};

TEST_P(DataFile, MissingFileIs2AndCreateMakesOneTableTheShellCanRead) {
  Customers file(customersFileDesc());
  EXPECT_EQ(file.open().code, rt::err::FileMissing);
  EXPECT_EQ(rt::lastError().code, rt::err::FileMissing);
  ASSERT_TRUE(file.create().ok());
  EXPECT_EQ(file.create().code, rt::err::DriverError);   // never over an existing file
  ASSERT_TRUE(file.open().ok());
  if (!folder.onServer()) {
    EXPECT_EQ(file.fileName(), "CUSTOMERS.db");
    EXPECT_EQ(folder.query("CUSTOMERS", "PRAGMA journal_mode"), "wal");
    EXPECT_EQ(folder.query("CUSTOMERS", "SELECT group_concat(name || ' ' || type, ', ') FROM pragma_table_info('CUSTOMERS')"),
              "CUSTOMERID INTEGER, COMPANY TEXT, CONTACT TEXT, ADDRESS TEXT, CITY TEXT, STATE TEXT, ZIP TEXT, "
              "PHONE INTEGER, FAX INTEGER, FAXRCPT INTEGER");
    // The inner SELECT sorts the names before they are joined, so the expected list does not
    // depend on the order in which the indexes were made.
    EXPECT_EQ(folder.query("CUSTOMERS", "SELECT group_concat(name, ' ') FROM (SELECT name FROM sqlite_schema "
                                       "WHERE type = 'index' ORDER BY name)"),
              "CUS_BYCOMPANY CUS_BYCONTACT CUS_BYSTATE CUS_PRI_CUSTOMERID");
    return;
  }
  // On the server: a table of the test's schema that psql reads as well.
  EXPECT_EQ(file.fileName(), "CUSTOMERS");
  // The server's table shows one column more than the other store's, rowid, and the names are in
  // lower case, as PostgreSQL folds names that are not quoted. The list of indexes below likewise
  // has one more, customers_pkey, the default name for a primary key's index.
  EXPECT_EQ(folder.query("CUSTOMERS", "SELECT string_agg(column_name || ' ' || data_type, ', ' ORDER BY ordinal_position) "
                                      "FROM information_schema.columns WHERE table_schema = current_schema() "
                                      "AND table_name = 'customers'"),
            "rowid bigint, customerid bigint, company text, contact text, address text, city text, state text, "
            "zip text, phone bigint, fax bigint, faxrcpt bigint");
  EXPECT_EQ(folder.query("CUSTOMERS", "SELECT string_agg(indexname, ' ' ORDER BY indexname) FROM pg_indexes "
                                      "WHERE schemaname = current_schema() AND tablename = 'customers'"),
            "cus_bycompany cus_bycontact cus_bystate cus_pri_customerid customers_pkey");
}

TEST_P(DataFile, OpenOfAnOpenFileIs52AndCountsOneMoreHolder) {
  Customers file(customersFileDesc());
  ASSERT_TRUE(file.create().ok());
  ASSERT_TRUE(file.open(rt::access::Shared).ok());
  // The refused open still counts as a holder, even with another access mode. That makes two
  // holders, so the first close leaves the file open and the second one closes it.
  EXPECT_EQ(file.open(rt::access::OthersRead).code, rt::err::AlreadyOpen);
  file.close();
  EXPECT_TRUE(file.isOpen());
  file.close();
  EXPECT_FALSE(file.isOpen());
  EXPECT_EQ(file.next().code, rt::err::DriverError);   // reading a closed file
}

TEST_P(OpenCustomers, RecordsAreStoredAsTrimmedTextAndWholeNumbersAndReadBackPadded) {
  CustomersRecord r = Customer(7, "Acme", "Bob Smith");
  r.FAXRCPT = 1;
  file.buffer() = r;
  ASSERT_TRUE(file.add().ok());
  // The bars would show any padding stored after the text. 5551234567 is above 2147483647, the
  // largest signed 32-bit number, so the phone also proves that the column and the read keep 64
  // bits.
  EXPECT_EQ(query(std::string("SELECT COMPANY || '|' || CONTACT || '|' || ") +
                  (folder.onServer() ? "pg_typeof(PHONE)" : "typeof(PHONE)") + " || '|' || PHONE || '|' || FAXRCPT FROM CUSTOMERS"),
            folder.onServer() ? "Acme|Bob Smith|bigint|5551234567|1" : "Acme|Bob Smith|integer|5551234567|1");
  // Emptied first, so that the comparison after the read can succeed only with values that came
  // from the store.
  file.clearRecord();
  EXPECT_TRUE(file.buffer().COMPANY.blank());
  EXPECT_EQ(file.buffer().PHONE.value, 0);
  ASSERT_TRUE(file.setOrder().ok());
  ASSERT_TRUE(file.next().ok());
  EXPECT_EQ(file.buffer(), r);
  // COMPANY is 40 characters wide: the 4 of "Acme" and 36 blanks put back by the read.
  EXPECT_EQ(file.buffer().COMPANY.raw(), "Acme" + std::string(36, ' '));
}

TEST_P(OpenCustomers, KeysOrderIgnoringLetterCaseAndDuplicatesInTheOrderAdded) {
  // The numbers are added out of order, and three companies and three states differ only in letter
  // case, so order added, number order and key order all give different lists.
  ASSERT_TRUE(addAll(file, Customer(30, "beta", "x", "NY"), Customer(10, "Alpha", "y", "CA"),
                     Customer(20, "alpha", "X", "ca"), Customer(50, "Gamma", "z", "TX"), Customer(40, "ALPHA", "Y", "CA")));
  // By contact, x is held by 30 and 20, y by 10 and 40, z by 50. Equal values stay in the order
  // added, which gives 30, 20, 10, 40, 50, with 30 ahead of 20 despite its higher number. Reading
  // backward reverses the duplicates too: by company 50, 30, then 40, 20, 10.
  struct Case {
    const char* key;
    bool backward;
    std::vector<Long> ids;
  } cases[] = {
      {"", false, {30, 10, 20, 50, 40}},
      {"", true, {40, 50, 20, 10, 30}},
      {CUS_PRI_CUSTOMERID, false, {10, 20, 30, 40, 50}},
      {CUS_PRI_CUSTOMERID, true, {50, 40, 30, 20, 10}},
      {CUS_BYCOMPANY, false, {10, 20, 40, 30, 50}},
      {CUS_BYCOMPANY, true, {50, 30, 40, 20, 10}},
      {CUS_BYCONTACT, false, {30, 20, 10, 40, 50}},
      {CUS_BYSTATE, false, {10, 20, 40, 30, 50}},
  };
  for (const Case& c : cases) EXPECT_EQ(readAll(file, c.key, c.backward), c.ids) << c.key << " " << c.backward;
}

TEST_P(OpenCustomers, OrderAtAValueStandsBeforeTheFirstRecordAtOrAfterIt) {
  ASSERT_TRUE(addAll(file, Customer(1, "Baker"), Customer(2, "able"), Customer(3, "Charlie"), Customer(4, "BAKER")));
  // No company equals "b". In key order the file is able, Baker, BAKER, Charlie, so the place is
  // between able and Baker, and the next read gives record 1.
  file.buffer().COMPANY = "b";
  ASSERT_TRUE(file.setOrderAt(CUS_BYCOMPANY).ok());
  ASSERT_TRUE(file.next().ok());
  EXPECT_EQ(file.buffer().CUSTOMERID, 1);
  // Two records equal this value, 1 and 4. The place is before the first of them, so reading
  // backward passes neither and gives able, record 2.
  file.buffer().COMPANY = "BAKER";
  file.setOrderAt(CUS_BYCOMPANY);
  ASSERT_TRUE(file.previous().ok());
  EXPECT_EQ(file.buffer().CUSTOMERID, 2);
  // A value past the last key is accepted by setOrderAt; it is the read after it that finds
  // nothing.
  file.buffer().COMPANY = "zz";
  file.setOrderAt(CUS_BYCOMPANY);
  EXPECT_EQ(file.next().code, rt::err::NoRecord);
  file.buffer().CUSTOMERID = 3;
  file.setOrderAt(CUS_PRI_CUSTOMERID);
  ASSERT_TRUE(file.next().ok());
  EXPECT_EQ(file.buffer().CUSTOMERID, 3);
}

TEST_P(OpenCustomers, EmptyFileAndTheEndsOfAnOrderAre33) {
  // Setting an order succeeds on an empty file as well; only the reads report that there is no
  // record.
  EXPECT_EQ(file.setOrder(CUS_BYCOMPANY).code, 0);
  EXPECT_EQ(file.next().code, rt::err::NoRecord);
  EXPECT_EQ(file.previous().code, rt::err::NoRecord);
  EXPECT_EQ(rt::lastError().text, "Record Not Available");
  EXPECT_EQ(file.put().code, rt::err::NoRecord);      // nothing is current
  EXPECT_EQ(file.remove().code, rt::err::NoRecord);
  EXPECT_EQ(file.setOrder("CUS:NOSUCHKEY").code, rt::err::DriverError);
}

TEST_P(OpenCustomers, PositionsAreShortPrintableEqualForTheSameRecordAndFindIt) {
  // Records 1, 2 and 4 share a company, so the key value alone cannot tell them apart. Record 3
  // has a percent sign, blanks, a colon, a control character and bytes above 0x7F, which the
  // position has to carry and still be printable.
  ASSERT_TRUE(addAll(file, Customer(1, "Same"), Customer(2, "Same"), Customer(3, "100% Cotton: \x01 caf\xc3\xa9"),
                     Customer(4, "Same")));
  for (const char* key : {"", CUS_PRI_CUSTOMERID, CUS_BYCOMPANY}) {
    // Record 2 stands in the middle of the three duplicates, so landing on the first or last of
    // them would fail in one direction or the other.
    for (Long target : {2, 3}) {
      file.setOrder(key);
      while (file.next().ok() && file.buffer().CUSTOMERID != target) {
      }
      std::string pos = file.position(key);
      ASSERT_FALSE(pos.empty());
      EXPECT_LE(pos.size(), 512u);
      // Where char is signed, a byte above 0x7F would compare as negative and fail without the
      // cast.
      for (char c : pos) EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20) << pos;
      // The same record read another way has the same position.
      file.setOrder(key);
      while (file.next().ok() && file.buffer().CUSTOMERID != target) {
      }
      EXPECT_EQ(file.position(key), pos);
      // Reset to it: the next read in either direction is that very record,
      // also among records with the same key value.
      file.clearRecord();
      // The blanks added at the end stand for a position kept in a padded text field; they must
      // not change where it leads.
      ASSERT_TRUE(file.resetToPosition(key, pos + "   ").ok());
      ASSERT_TRUE(file.next().ok());
      EXPECT_EQ(file.buffer().CUSTOMERID, target) << key;
      file.resetToPosition(key, pos);
      ASSERT_TRUE(file.previous().ok());
      EXPECT_EQ(file.buffer().CUSTOMERID, target) << key;
      file.clearRecord();
      // Reget takes no key and reads the record at once, whichever of the three orders the
      // position was taken under.
      ASSERT_TRUE(file.reget(pos).ok());
      EXPECT_EQ(file.buffer(), target == 3 ? Customer(3, "100% Cotton: \x01 caf\xc3\xa9") : Customer(target, "Same"));
    }
  }
  // An empty position, or one that fits no record, is answered like a missing record and not as a
  // driver error.
  EXPECT_EQ(file.reget("").code, rt::err::NoRecord);
  EXPECT_EQ(file.reget("K9:1:x").code, rt::err::NoRecord);
}

TEST_P(OpenCustomers, ARecordGoneFromItsPositionIs33AndNothingIsDeleted) {
  ASSERT_TRUE(addAll(file, Customer(1, "One"), Customer(2, "Two")));
  file.setOrder(CUS_PRI_CUSTOMERID);
  // The first backward read after an order is set gives its last record, here number 2.
  file.previous();
  std::string pos = file.position(CUS_PRI_CUSTOMERID);
  ASSERT_TRUE(file.remove().ok());
  // A new record now takes the deleted one's place in the file; under the
  // primary key the position does not lead to it.
  ASSERT_TRUE(addAll(file, Customer(3, "Three")));
  // (On the server a rowid is never given twice.)
  EXPECT_EQ(file.position(), folder.onServer() ? "P:3" : "P:2");
  // Until here record 3 was current, from its add. The failed reget must leave nothing current:
  // otherwise the remove that follows would delete record 3. The count of 2 is records 1 and 3.
  EXPECT_EQ(file.reget(pos).code, rt::err::NoRecord);
  EXPECT_EQ(file.remove().code, rt::err::NoRecord);
  std::int64_t n = 0;
  file.count(n);
  EXPECT_EQ(n, 2);
}

TEST_P(OpenCustomers, PutRewritesRemoveDeletesAndDuplicatesAreRefusedWith40) {
  ASSERT_TRUE(addAll(file, Customer(1, "One"), Customer(2, "Two")));
  // Record 2 is still current from its add. Only the number in the buffer changes, which makes it
  // clash with record 1.
  file.buffer().CUSTOMERID = 1;
  EXPECT_TRUE(file.duplicate());
  // The company "Two" is in the file already, but this key admits equal values, so it gives no
  // duplicate.
  EXPECT_FALSE(file.duplicate(CUS_BYCOMPANY));
  // A refused add leaves the current record as it was, which is why the puts below still rewrite
  // record 2.
  EXPECT_EQ(file.add().code, rt::err::DuplicateKey);
  EXPECT_EQ(rt::lastError().text, "Creates Duplicate Key");
  // Rewriting record 2 with number 1 is refused as well; with a new company it is not.
  EXPECT_EQ(file.put().code, rt::err::DuplicateKey);
  file.buffer().CUSTOMERID = 2;
  file.buffer().COMPANY = "Two Inc";
  ASSERT_TRUE(file.put().ok());
  EXPECT_EQ(query("SELECT COMPANY FROM CUSTOMERS WHERE CUSTOMERID = 2"), "Two Inc");
  EXPECT_EQ(readAll(file, CUS_BYCOMPANY), (std::vector<Long>{1, 2}));
  // readAll ran to the end of its order, so the order is set anew to reach record 1.
  file.setOrder(CUS_PRI_CUSTOMERID);
  file.next();
  ASSERT_TRUE(file.remove().ok());
  EXPECT_EQ(readAll(file, CUS_PRI_CUSTOMERID), std::vector<Long>{2});
}

TEST_P(OpenCustomers, AWatchedRecordChangedElsewhereIs89UntilItIsReadAgainUnderWatch) {
  ASSERT_TRUE(addAll(file, Customer(1, "One")));
  Customers other(customersFileDesc());   // another connection, like another station
  ASSERT_TRUE(other.open().ok());
  other.setOrder();
  other.next();

  // The watch is asked for before the read it applies to. It does not lock the record: the other
  // connection's put below goes through, and the change is found only when this one is put.
  file.watch();
  file.setOrder();
  file.next();
  other.buffer().CONTACT = "Changed";
  ASSERT_TRUE(other.put().ok());
  file.buffer().CITY = "Mine";
  EXPECT_EQ(file.put().code, rt::err::RecordChanged);
  // The refused put wrote nothing: the other's contact is there, and the city is still the one the
  // record was added with.
  EXPECT_EQ(query("SELECT CONTACT || CITY FROM CUSTOMERS"), "ChangedSpringfield");

  std::string pos = file.position(CUS_PRI_CUSTOMERID);
  // The watch is asked for again, so that this reget takes the changed record as the new state to
  // compare with. The put then matches the store and goes through.
  file.watch();
  ASSERT_TRUE(file.reget(pos).ok());
  EXPECT_EQ(file.buffer().CONTACT.trimmed(), "Changed");
  file.buffer().CITY = "Mine";
  EXPECT_TRUE(file.put().ok());
  // Without a watch a put simply writes.
  other.buffer().CITY = "Theirs";
  EXPECT_TRUE(other.put().ok());
  EXPECT_EQ(query("SELECT CONTACT || CITY FROM CUSTOMERS"), "ChangedTheirs");
}

TEST_P(OpenCustomers, RollbackUndoesAndCommitKeepsAndOnlyOneTransactionAtATime) {
  ASSERT_TRUE(file.begin(2).ok());
  EXPECT_TRUE(file.inTransaction());
  // The refused second begin leaves the first transaction open, as the rollback below still undoes
  // its add.
  EXPECT_EQ(file.begin(2).code, rt::err::DriverError);
  ASSERT_TRUE(addAll(file, Customer(1, "One")));
  ASSERT_TRUE(file.rollback().ok());
  EXPECT_FALSE(file.inTransaction());
  EXPECT_TRUE(readAll(file, "").empty());
  ASSERT_TRUE(file.begin(2).ok());
  ASSERT_TRUE(addAll(file, Customer(1, "One")));
  ASSERT_TRUE(file.commit().ok());
  EXPECT_EQ(query("SELECT count(*) FROM CUSTOMERS"), "1");
  EXPECT_EQ(file.commit().code, rt::err::DriverError);
}

TEST_P(DataFile, DriverCommandsAreAnsweredOpenOrClosed) {
  Customers file(customersFileDesc());
  EXPECT_TRUE(file.send("Recover=10").ok());
  file.create();
  file.open();
  // Filled beforehand, so that the empty reply checked below shows the command really set it.
  std::string reply = "x";
  EXPECT_TRUE(file.send("QUICKSCAN=on", &reply).ok());
  EXPECT_EQ(reply, "");
  EXPECT_TRUE(file.send("QUICKSCAN=off").ok());
  rt::Status s = file.send("FORMAT C:");
  EXPECT_EQ(s.code, rt::err::DriverError);
  EXPECT_NE(rt::lastError().driverText.find("unknown driver command"), std::string::npos);
}

TEST_P(OpenCustomers, QuickScanStreamsEveryRecordInOrder) {
  // One transaction holds all the adds, so the 3000 records are committed once and not one by one.
  file.begin(5);
  for (Long id = 1; id <= 3000; ++id) {
    // Every company is equal, so the order by company is the order added and the ids must come
    // back as 1 to 3000 without a gap.
    file.buffer() = Customer(id, "Company");
    ASSERT_TRUE(file.add().ok());
  }
  file.commit();
  file.send("QUICKSCAN=on");
  std::vector<Long> ids = readAll(file, CUS_BYCOMPANY);
  file.send("QUICKSCAN=off");
  ASSERT_EQ(ids.size(), 3000u);
  for (std::size_t i = 0; i < ids.size(); ++i) ASSERT_EQ(ids[i], static_cast<Long>(i + 1));
  EXPECT_EQ(readAll(file, CUS_PRI_CUSTOMERID, true).front(), 3000);
}

TEST_P(OpenCustomers, LongRunsAmongDuplicatesInBothDirectionsAndTurningBack) {
  file.begin(5);
  for (Long id = 1; id <= 1500; ++id) {
    // "Same" and "same" are one key value, so by company all 1500 are duplicates. By state there
    // are two runs, CA for 1 to 700 and NY for 701 to 1500. Both orders therefore follow the
    // numbers.
    file.buffer() = Customer(id, id % 3 ? "Same" : "same", "x", id <= 700 ? "CA" : "NY");
    ASSERT_TRUE(file.add().ok());
  }
  file.commit();
  std::vector<Long> forward = readAll(file, CUS_BYSTATE);
  std::vector<Long> backward = readAll(file, CUS_BYCOMPANY, true);
  ASSERT_EQ(forward.size(), 1500u);
  ASSERT_EQ(backward.size(), 1500u);
  for (std::size_t i = 0; i < 1500; ++i) {
    ASSERT_EQ(forward[i], static_cast<Long>(i + 1));
    ASSERT_EQ(backward[i], static_cast<Long>(1500 - i));
  }
  file.setOrder(CUS_BYSTATE);
  // 800 reads forward end on record 800, in the NY run; 150 back from there give 650, in the CA
  // run. The way back crosses the border between two key values, and turning again must give 651,
  // with no record skipped or repeated.
  for (int i = 0; i < 800; ++i) file.next();
  for (int i = 0; i < 150; ++i) file.previous();
  EXPECT_EQ(file.buffer().CUSTOMERID, 650);
  file.next();
  EXPECT_EQ(file.buffer().CUSTOMERID, 651);
}

TEST_P(OpenCustomers, ReadAheadNeverServesARowThisProcessChangedOrDeleted) {
  ASSERT_TRUE(addAll(file, Customer(1, "A"), Customer(2, "B"), Customer(3, "C"), Customer(4, "D")));
  rt::View view(file);
  view.setOrder(CUS_PRI_CUSTOMERID);
  view.open();
  view.next();
  view.next();   // this read brought the following rows too
  // The view keeps its own place after record 2 while the file is read directly; both fill the
  // same buffer.
  file.setOrder(CUS_PRI_CUSTOMERID);
  file.next();
  file.next();
  file.next();
  file.buffer().COMPANY = "C changed";
  ASSERT_TRUE(file.put().ok());
  file.next();
  ASSERT_TRUE(file.remove().ok());
  // The view goes on with record 3 and must show its new company, although the row was fetched
  // before the change. Record 4 was fetched too and is deleted by now, so the read after this one
  // finds the end.
  ASSERT_TRUE(view.next().ok());
  EXPECT_EQ(file.buffer().COMPANY.trimmed(), "C changed");
  EXPECT_EQ(view.next().code, rt::err::NoRecord);
}

// Each runtime thread has its own buffer and place in the file.
Customers* shared = nullptr;
// Thread procedures take no arguments, so the test passes them the file and gets their findings
// through these globals.
Long seenFirst = 0, seenSecond = 0;
void* firstBuffer = nullptr;
void* firstBufferAgain = nullptr;
bool goOn = false;

void firstThread() {
  shared->setOrder(CUS_PRI_CUSTOMERID);
  shared->next();
  firstBuffer = &shared->buffer();
  // The wait gives way to the second thread, which reads the same file to its last record. What
  // this thread finds in its buffer afterwards must still be record 1, at the same address.
  rt::waitUntil([] { return goOn; });   // another window runs meanwhile
  firstBufferAgain = &shared->buffer();
  seenFirst = shared->buffer().CUSTOMERID;
  shared->next();
}
void secondThread() {
  shared->setOrder(CUS_PRI_CUSTOMERID);
  shared->previous();
  seenSecond = shared->buffer().CUSTOMERID;
}
// Started once the second thread ended: nothing of that one's is left to it.
bool laterBlank = false;
std::string laterPosition;
Long laterFirst = 0;
void laterThread() {
  laterBlank = shared->buffer() == CustomersRecord{};
  laterPosition = shared->position(CUS_PRI_CUSTOMERID);
  shared->next();   // from the start of the physical order
  laterFirst = shared->buffer().CUSTOMERID;
}
void twoThreads() {
  rt::start(firstThread, 25000);
  rt::start(secondThread, 25000);
  rt::waitUntil([] { return goOn; });
  // Both this thread and the first one wait for goOn, so the later thread starts only after the
  // test has let them continue.
  rt::start(laterThread, 25000);
  // A condition that stays false keeps the main thread alive for the others.
  rt::waitUntil([] { return false; });
}

TEST_P(OpenCustomers, EachRuntimeThreadHasItsOwnBufferAndPlace) {
  ASSERT_TRUE(addAll(file, Customer(1, "A"), Customer(2, "B"), Customer(3, "C")));
  shared = &file;
  // The globals outlive a test and this one runs once per store, so what the last run left is
  // reset.
  goOn = laterBlank = false;
  laterFirst = 0;
  // The adds left record 3 in this buffer. It is blanked so that the last check can tell whether a
  // thread's read got into it.
  file.clearRecord();
  rt::headless::Driver ui;
  ui.start(twoThreads);
  ui.settle();
  EXPECT_EQ(seenSecond, 3);
  goOn = true;
  // Setting goOn alone does not wake the waiting threads; this makes them look at their conditions
  // again.
  rt::wakeThreads();
  ui.settle();
  EXPECT_EQ(seenFirst, 1);
  EXPECT_TRUE(laterBlank);
  EXPECT_EQ(laterPosition, "");
  EXPECT_EQ(laterFirst, 1);
  EXPECT_EQ(firstBuffer, firstBufferAgain);
  EXPECT_NE(firstBuffer, static_cast<void*>(&file.buffer()));
  EXPECT_TRUE(file.buffer().COMPANY.blank());   // code outside the threads kept its own
}

// One turn of a runtime thread (a screen) reads one state of the file: a
// commit elsewhere in the middle of it shows from the next turn on. The turn
// holds nothing once it ends; a write after its reads goes through and others
// see it at once, and a watched rewrite compares with the newest stored
// record, not with the turn's view of the file.
Customers* turnFile = nullptr;
DataFolder* turnFolder = nullptr;
std::vector<std::string> companiesSeen;
rt::Status watchedPut, writeAfterReads;
std::string countSeenElsewhere;
bool secondTurn = false;

// Reads by position, so each call asks for the same record without depending on an order or on
// where the last read stopped.
std::string companyOfFirst() {
  turnFile->reget("P:1");
  return turnFile->buffer().COMPANY.trimmed();
}

// The first read gives A, then B is stored from outside. The second read is in the same turn and
// still gives A. The watched put compares with B and is refused, while the add of record 9 goes
// through and is counted elsewhere before the turn is over. The wait ends the turn, and the read
// after it gives B.
void twoTurns() {
  companiesSeen.push_back(companyOfFirst());
  turnFolder->exec("CUSTOMERS", "UPDATE CUSTOMERS SET COMPANY = 'B' WHERE CUSTOMERID = 1");   // another station
  turnFile->watch();
  companiesSeen.push_back(companyOfFirst());
  turnFile->buffer().CITY = "Mine";
  watchedPut = turnFile->put();
  turnFile->buffer() = Customer(9, "Z");
  writeAfterReads = turnFile->add();
  countSeenElsewhere = turnFolder->query("CUSTOMERS", "SELECT count(*) FROM CUSTOMERS");
  rt::waitUntil([] { return secondTurn; });
  companiesSeen.push_back(companyOfFirst());
}

TEST_P(OpenCustomers, TheReadsOfOneTurnSeeOneStateAndTheNextTurnSeesCommitsMadeMeanwhile) {
  ASSERT_TRUE(addAll(file, Customer(1, "A")));
  turnFile = &file;
  turnFolder = &folder;
  companiesSeen.clear();
  secondTurn = false;
  rt::headless::Driver ui;
  ui.start(twoTurns);
  // Returns once the thread waits for secondTurn, so the checks up to there look at the time
  // between the two turns.
  ui.settle();
  EXPECT_EQ(watchedPut.code, rt::err::RecordChanged);
  EXPECT_TRUE(writeAfterReads.ok()) << writeAfterReads.driverText;
  EXPECT_EQ(countSeenElsewhere, "2");
  if (!folder.onServer()) {
    // Between turns no read holds the log: a full checkpoint is not kept waiting.
    EXPECT_EQ(folder.query("CUSTOMERS", "PRAGMA wal_checkpoint(TRUNCATE)"), "0");
  } else {
    // Nor a lock on the table (the turn's end does not wait for the server).
    std::string held;
    // Asks up to 200 times, 10 ms apart, about two seconds in all. The first try does not pause,
    // and the loop ends as soon as no lock is left.
    for (int i = 0; i < 200 && held != "0"; ++i) {
      if (i) rt::pauseFor(std::chrono::milliseconds(10));
      held = query("SELECT count(*) FROM pg_locks l JOIN pg_class c ON c.oid = l.relation "
                   "WHERE c.relname = 'customers' AND c.relnamespace = current_schema()::regnamespace");
    }
    EXPECT_EQ(held, "0");
  }
  secondTurn = true;
  rt::wakeThreads();
  ui.settle();
  EXPECT_EQ(companiesSeen, (std::vector<std::string>{"A", "A", "B"}));
  EXPECT_EQ(query("SELECT count(*) FROM CUSTOMERS"), "2");
  // The city "Mine" went only into the refused put, so the stored one is unchanged.
  EXPECT_EQ(query("SELECT CITY FROM CUSTOMERS WHERE CUSTOMERID = 1"), "Springfield");
}

// Runs each test of the suite once for every store in BothStores; GetParam in the fixtures gives
// the store of the current run.
INSTANTIATE_TEST_SUITE_P(Stores, DataFile, BothStores, StoreName);
INSTANTIATE_TEST_SUITE_P(Stores, OpenCustomers, BothStores, StoreName);

}  // namespace
