// The SQLite store's reads of one turn of a runtime thread: they share the
// first read's snapshot, kept by leaving its statement under way, with no
// BEGIN or COMMIT of their own; a transaction takes the snapshot over only
// when a later read needs that statement. A first read that ran to its end
// keeps no snapshot: the next one takes its own, and when the file changed
// in between the read stamps say the turn's reads did not share one state,
// and the change watch's look at the file starts from the older state.
// Statements are seen through SQLite's trace on every connection.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <ostream>
#include <string>
#include <vector>

#include "data_folder.h"
#include "runtime/headless/driver.h"
#include "runtime/threads.h"

namespace {

// What the file's connection runs while `tracing`: "read" for a SELECT, else
// the statement's first word.
bool tracing = false;
std::vector<std::string> statements;

int traced(unsigned, void*, void* statement, void*) {
  if (!tracing) return 0;
  std::string sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
  std::string word = sql.substr(0, sql.find(' '));
  statements.push_back(word == "SELECT" ? "read" : word);
  return 0;
}

int traceConnection(sqlite3* db, char**, const sqlite3_api_routines*) {
  sqlite3_trace_v2(db, SQLITE_TRACE_STMT, traced, nullptr);
  return SQLITE_OK;
}

struct Case {
  const char* name;
  bool firstRunsToItsEnd;   // the first read finds no record: its statement is done
  bool commitBetween;       // another station commits between the two reads
  bool sameStatement;       // the second read is the first one's statement again
  // What the turn should see and run. readsAsFirst: a read after the
  // commit is known to find the file as the first read did (only while the
  // first read's snapshot is kept).
  bool readsAsFirst;
  bool oneState;
  const char* secondSees;
  std::vector<std::string> run;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

const Case Cases[] = {
    {"HeldOtherStatement", false, false, false, true, true, "A", {"read", "read"}},
    {"HeldOtherStatementAcrossACommit", false, true, false, true, true, "A", {"read", "read"}},
    {"HeldSameStatementAcrossACommit", false, true, true, true, true, "A", {"read", "BEGIN", "read", "COMMIT"}},
    {"RanToItsEnd", true, false, false, false, true, "A", {"read", "read"}},
    {"RanToItsEndAcrossACommit", true, true, false, false, false, "B", {"read", "read"}},
};

struct Turn {
  const Case* c = nullptr;
  Customers* file = nullptr;
  DataFolder* folder = nullptr;
  rt::DataFile::ReadStamp before, afterFirst, afterSecond;
  std::string secondSees;
  bool readsAsFirst = false;
  std::uint64_t elsewhere = 0;
};
Turn turn;

void twoReads() {
  Customers& file = *turn.file;
  turn.before = file.readStamp();
  tracing = true;
  file.reget(turn.c->firstRunsToItsEnd ? "P:99" : "P:1");
  turn.afterFirst = file.readStamp();
  if (turn.c->commitBetween) {
    tracing = false;
    turn.folder->exec("CUSTOMERS", "UPDATE CUSTOMERS SET COMPANY = 'B' WHERE CUSTOMERID = 1");   // another station
    tracing = true;
  }
  turn.readsAsFirst = file.readsAsOf(turn.afterFirst);
  if (turn.c->sameStatement) {
    file.reget("P:1");
  } else {
    file.setOrder();
    file.next();
  }
  turn.secondSees = file.buffer().COMPANY.trimmed();
  turn.afterSecond = file.readStamp();
  turn.elsewhere = file.changesElsewhere();
}

struct SqliteTurnReads : ::testing::TestWithParam<Case> {
  static void SetUpTestSuite() { sqlite3_auto_extension(reinterpret_cast<void (*)()>(traceConnection)); }
  static void TearDownTestSuite() { sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(traceConnection)); }
  void SetUp() override {
    ASSERT_TRUE(file.create().ok());
    ASSERT_TRUE(file.open().ok());
    ASSERT_TRUE(addAll(file, Customer(1, "A")));
    statements.clear();
    turn = Turn{&GetParam(), &file, &folder};
  }
  void TearDown() override { tracing = false; }
  DataFolder folder;
  Customers file{customersFileDesc()};
};

TEST_P(SqliteTurnReads, ShareOneStateOrTellThatTheyDidNot) {
  const Case& c = GetParam();
  const std::uint64_t elsewhereBefore = file.changesElsewhere();
  rt::headless::Driver ui;
  ui.start(twoReads);
  ui.settle();
  tracing = false;
  EXPECT_EQ(statements, c.run);
  EXPECT_EQ(turn.secondSees, c.secondSees);
  EXPECT_EQ(turn.readsAsFirst, c.readsAsFirst);
  EXPECT_NE(turn.before.stretch, 0u);
  EXPECT_FALSE(turn.before.known);   // nothing read yet
  EXPECT_TRUE(turn.afterFirst.known);
  EXPECT_EQ(turn.afterSecond.stretch == turn.before.stretch, c.oneState);
  EXPECT_EQ(turn.afterSecond.same(turn.afterFirst), c.oneState);
  // Within the turn the watch's look starts from the state its first read
  // saw; after the turn it sees the other station's commit.
  EXPECT_EQ(turn.elsewhere, elsewhereBefore);
  EXPECT_EQ(file.changesElsewhere() != elsewhereBefore, c.commitBetween);
  // Nothing is held once the turn ended: a full checkpoint goes through.
  EXPECT_EQ(folder.query("CUSTOMERS", "PRAGMA wal_checkpoint(TRUNCATE)"), "0");
}

INSTANTIATE_TEST_SUITE_P(Cases, SqliteTurnReads, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A thread's turn ends when it waits as well as when it ends: the snapshot
// its read kept is let go while it waits, so another station's full
// checkpoint goes through, and its next turn reads the file as it is then.
bool goOn = false;
std::string afterWait;

void readThenWait() {
  turn.file->reget("P:1");
  rt::waitUntil([] { return goOn; });
  turn.file->reget("P:1");
  afterWait = turn.file->buffer().COMPANY.trimmed();
}

TEST(SqliteTurnEnd, AWaitingThreadKeepsNoSnapshot) {
  DataFolder folder;
  Customers file{customersFileDesc()};
  ASSERT_TRUE(file.create().ok());
  ASSERT_TRUE(file.open().ok());
  ASSERT_TRUE(addAll(file, Customer(1, "A")));
  turn = Turn{nullptr, &file, &folder};
  goOn = false;
  rt::headless::Driver ui;
  ui.start(readThenWait);
  ASSERT_TRUE(rt::threadCount() == 1);   // waiting
  folder.exec("CUSTOMERS", "UPDATE CUSTOMERS SET COMPANY = 'B' WHERE CUSTOMERID = 1");
  EXPECT_EQ(folder.query("CUSTOMERS", "PRAGMA wal_checkpoint(TRUNCATE)"), "0");
  goOn = true;
  ui.settle();
  EXPECT_EQ(afterWait, "B");
}

}  // namespace
