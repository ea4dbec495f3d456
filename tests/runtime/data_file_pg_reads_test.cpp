// The server store's reads of one turn: one read-only transaction with one
// snapshot per turn of a runtime thread, begun in the same round trip as the
// turn's first read and ended when the turn ends without waiting for the
// server; any other statement, a write above all, ends it first in its own
// round trip. Both ends of an order (the thumb's stops) come in one round
// trip. Counted in round trips (PgConnection::roundTrips).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "data_folder.h"
#include "runtime/detail/file_pg_connection.h"
#include "runtime/headless/driver.h"
#include "runtime/threads.h"
#include "runtime/view.h"
#include "runtime/wait.h"

namespace {

using rt::detail::PgConnection;
using rt::detail::PgParams;
using rt::detail::PgResult;

// What one thread of a test does, and what it saw.
struct Seen {
  PgConnection* c = nullptr;
  DataFolder* folder = nullptr;
  bool nextTurn = false;
  std::vector<std::string> texts;
  std::vector<rt::Status> statuses;
  std::vector<std::uint64_t> trips;   // round trips of each step
};
Seen seen;

// The first column of a read, as text: its statement's result is cast to text.
std::string readText(int id, const std::string& sql) {
  PgResult r;
  std::uint64_t before = PgConnection::roundTrips();
  rt::Status s = seen.c->read(id, sql, {}, PgParams(), r);
  seen.trips.push_back(PgConnection::roundTrips() - before);
  seen.statuses.push_back(s);
  return s.ok() && r.rows() > 0 ? std::string(r.text(0, 0), r.length(0, 0)) : "error: " + s.driverText;
}

constexpr const char* State = "SELECT now()::text || ' ' || count(*) FROM t";

void awaitNextTurn() {
  rt::waitUntil([] { return seen.nextTurn; });
  seen.nextTurn = false;
}

struct ServerReads : ::testing::Test {
  void SetUp() override {
    if (folder.skipped()) GTEST_SKIP() << folder.skipReason();
    ASSERT_TRUE(folder.exec("T", "CREATE TABLE t (v int)"));
    ASSERT_TRUE(c.open(std::getenv("ZENTIL_DATABASE"), 5).ok());
    seen = Seen{};
    seen.c = &c;
    seen.folder = &folder;
  }
  void TearDown() override { seen = Seen{}; }
  // Runs `procedure` on a runtime thread until it waits; each further turn
  // after `nextTurn`.
  void firstTurn(rt::Procedure procedure) {
    ui.start(procedure);
    ui.settle();
  }
  void nextTurn() {
    seen.nextTurn = true;
    rt::wakeThreads();
    ui.settle();
  }
  // The server's state of our session ("idle", "idle in transaction"), once
  // it is `wanted` or two seconds have passed: the turn's end does not wait
  // for the server.
  std::string sessionState(const std::string& pid, const std::string& wanted) {
    std::string state;
    for (int i = 0; i < 200 && state != wanted; ++i) {
      if (i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      state = folder.query("T", "SELECT state FROM pg_stat_activity WHERE pid = " + pid);
    }
    return state;
  }
  DataFolder folder{Store::PostgreSQL};
  PgConnection c;
  rt::headless::Driver ui;
};

void readTwiceAcrossACommit() {
  seen.texts.push_back(readText(1, State));
  seen.folder->exec("T", "INSERT INTO t VALUES (1)");   // another station
  seen.texts.push_back(readText(2, State));
  seen.texts.push_back(readText(3, "SELECT pg_backend_pid()::text"));
  seen.texts.push_back(seen.folder->query("T", "SELECT state FROM pg_stat_activity WHERE pid = " + seen.texts.back()));
  awaitNextTurn();
  seen.texts.push_back(readText(1, State));
}

TEST_F(ServerReads, OneTurnReadsOneSnapshotAtOneRoundTripARead) {
  firstTurn(readTwiceAcrossACommit);
  ASSERT_EQ(seen.texts.size(), 4u);
  EXPECT_EQ(seen.texts[0].substr(seen.texts[0].rfind(' ')), " 0");
  EXPECT_EQ(seen.texts[1], seen.texts[0]);   // the same moment, the same rows
  EXPECT_EQ(seen.texts[3], "idle in transaction");
  EXPECT_EQ(sessionState(seen.texts[2], "idle"), "idle");   // nothing held between turns
  nextTurn();
  ASSERT_EQ(seen.texts.size(), 5u);
  EXPECT_NE(seen.texts[4], seen.texts[0]);
  EXPECT_EQ(seen.texts[4].substr(seen.texts[4].rfind(' ')), " 1");
  // The begin and each statement's preparation travel with the read.
  EXPECT_EQ(seen.trips, (std::vector<std::uint64_t>{1, 1, 1, 1}));

  // Outside the threads each read is its own transaction.
  std::string first = readText(1, State), second = readText(1, State);
  EXPECT_NE(first, second);
  EXPECT_FALSE(c.inReadTransaction());
}

void writeAndRunAfterReads() {
  seen.texts.push_back(readText(1, State));
  seen.folder->exec("T", "INSERT INTO t VALUES (1)");   // another station
  PgResult r;
  std::uint64_t before = PgConnection::roundTrips();
  PgParams none;
  seen.statuses.push_back(seen.c->run(10, "INSERT INTO t VALUES (2)", {}, none, r));
  seen.trips.push_back(PgConnection::roundTrips() - before);
  seen.texts.push_back(seen.c->inReadTransaction() ? "reading" : "not reading");
  seen.texts.push_back(seen.folder->query("T", "SELECT count(*) FROM t"));   // seen by others at once
  seen.texts.push_back(readText(1, State));
  before = PgConnection::roundTrips();
  seen.statuses.push_back(seen.c->exec("INSERT INTO t VALUES (3)"));
  seen.trips.push_back(PgConnection::roundTrips() - before);
  seen.texts.push_back(seen.folder->query("T", "SELECT count(*) FROM t"));
}

TEST_F(ServerReads, AWriteAfterReadsEndsTheirTransactionInItsOwnRoundTrip) {
  firstTurn(writeAndRunAfterReads);
  ASSERT_EQ(seen.texts.size(), 5u);
  for (const rt::Status& s : seen.statuses) EXPECT_TRUE(s.ok()) << s.driverText;
  EXPECT_EQ(seen.texts[1], "not reading");
  EXPECT_EQ(seen.texts[2], "2");
  EXPECT_EQ(seen.texts[3].substr(seen.texts[3].rfind(' ')), " 2");   // a new snapshot sees both
  EXPECT_EQ(seen.texts[4], "3");
  EXPECT_EQ(seen.trips, (std::vector<std::uint64_t>{1, 1, 1, 1}));
}

void failThenRead() {
  seen.texts.push_back(readText(4, "SELECT (1 / (SELECT count(*) FROM t))::text"));
  seen.texts.push_back(readText(1, State));
}

TEST_F(ServerReads, AFailedReadLeavesTheTurnsNextReadWorking) {
  firstTurn(failThenRead);
  ASSERT_EQ(seen.statuses.size(), 2u);
  EXPECT_EQ(seen.statuses[0].code, rt::err::DriverError);
  EXPECT_NE(seen.statuses[0].driverText.find("[22012]"), std::string::npos) << seen.statuses[0].driverText;
  // The failed transaction is rolled back in the next read's round trip.
  EXPECT_TRUE(seen.statuses[1].ok()) << seen.statuses[1].driverText;
  EXPECT_EQ(seen.trips, (std::vector<std::uint64_t>{1, 1}));
}

void loseTheConnectionMidTurn() {
  std::string pid = readText(3, "SELECT pg_backend_pid()::text");
  seen.folder->query("T", "SELECT pg_terminate_backend(" + pid + ", 2000)");
  awaitNextTurn();
  readText(1, State);
}

TEST_F(ServerReads, AConnectionLostBeforeTheTurnsEndIsTheNextCommandsAnswer) {
  firstTurn(loseTheConnectionMidTurn);
  nextTurn();
  ASSERT_EQ(seen.statuses.size(), 2u);
  EXPECT_TRUE(seen.statuses[0].ok());
  EXPECT_EQ(seen.statuses[1].code, rt::err::DriverError) << seen.statuses[1].driverText;
}

// The ends of an order as the thumb reads them, last first, each one record
// from the start: their companies and the round trips they took (in a turn,
// another station adds a first record in between).
Customers* endsFile = nullptr;

std::string endsOf(const char* key) {
  rt::View view(*endsFile);
  view.open();
  std::uint64_t before = PgConnection::roundTrips();
  view.setOrder(key);
  view.previous();
  std::string ends = endsFile->buffer().COMPANY.trimmed();
  seen.folder->exec("CUSTOMERS", "INSERT INTO customers (customerid, company) VALUES (0, 'Aa')");   // another station
  view.setOrder(key);
  view.next();
  ends += " " + endsFile->buffer().COMPANY.trimmed();
  seen.trips.push_back(PgConnection::roundTrips() - before);
  seen.folder->exec("CUSTOMERS", "DELETE FROM customers WHERE customerid = 0");
  return ends;
}

// A page from the start, then the last record, as a browse opens.
std::string pageAndLast(const char* key) {
  rt::View view(*endsFile);
  view.open();
  std::uint64_t before = PgConnection::roundTrips();
  view.expect(2);
  view.setOrder(key);
  view.next();
  std::string seenThere = endsFile->buffer().COMPANY.trimmed();
  view.next();
  seenThere += " " + endsFile->buffer().COMPANY.trimmed();
  view.setOrder(key);
  view.previous();
  seenThere += " " + endsFile->buffer().COMPANY.trimmed();
  seen.trips.push_back(PgConnection::roundTrips() - before);
  return seenThere;
}

void readTheEnds() {
  seen.texts.push_back(endsOf(CUS_BYCOMPANY));
  awaitNextTurn();
  seen.texts.push_back(endsOf(CUS_PRI_CUSTOMERID));
  awaitNextTurn();
  seen.texts.push_back(pageAndLast(CUS_BYCOMPANY));
}

TEST_F(ServerReads, BothEndsOfAnOrderComeInOneRoundTripFromOneSnapshot) {
  Customers file(customersFileDesc());
  ASSERT_TRUE(file.create().ok());
  ASSERT_TRUE(file.open().ok());
  for (auto [id, company] : {std::pair<Long, const char*>{1, "Mid"}, {2, "Zed"}, {3, "Bee"}}) {
    file.buffer() = Customer(id, company);
    ASSERT_TRUE(file.add().ok());
  }
  endsFile = &file;
  firstTurn(readTheEnds);
  nextTurn();
  nextTurn();
  // What another station adds between the two reads shows in neither.
  EXPECT_EQ(seen.texts, (std::vector<std::string>{"Zed Bee", "Bee Mid", "Bee Mid Zed"}));
  EXPECT_EQ(seen.trips, (std::vector<std::uint64_t>{1, 1, 1}));
  // Outside the threads each end is a read of its own, and sees the other station.
  seen.trips.clear();
  EXPECT_EQ(endsOf(CUS_BYCOMPANY), "Zed Aa");
  EXPECT_EQ(seen.trips, (std::vector<std::uint64_t>{2}));
}

}  // namespace
