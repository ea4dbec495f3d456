// The server store's own faults and plans: every paging statement's plan,
// what the server refuses (90 with its state), no password in any message,
// and server names looked up before libpq connects. The faults both stores share are in data_file_faults_test.cpp.
#include <gtest/gtest.h>

#include "data_folder.h"
#include "runtime/detail/file_pg_connection.h"
#include "runtime/detail/file_pg_hosts.h"
#include "runtime/detail/file_pg_schema.h"

namespace {

struct ServerFaults : ::testing::Test {
  void SetUp() override {
    if (folder.skipped()) GTEST_SKIP() << folder.skipReason();
  }
  std::string query(const std::string& sql) { return folder.query("CUSTOMERS", sql); }
  DataFolder folder{Store::PostgreSQL};
};

TEST_F(ServerFaults, EveryPagingStatementReadsOneIndexInItsOrder) {
  FillScrambledCustomers(5000);
  ASSERT_TRUE(folder.exec("CUSTOMERS", "ANALYZE customers"));
  int n = 0;
  for (const rt::FileDesc* desc : {&customersFileDesc(), &productsFileDesc(), &controlFileDesc()}) {
    rt::detail::PgSchema schema(*desc);
    if (desc != &customersFileDesc()) {
      ASSERT_TRUE(folder.exec("CUSTOMERS", schema.createTable()));
      for (const std::string& index : schema.createIndexes()) ASSERT_TRUE(folder.exec("CUSTOMERS", index));
    }
    int keys = static_cast<int>(desc->keys.size());
    for (int order = -1; order < keys; ++order) {
      for (bool backward : {false, true}) {
        for (auto kind : {rt::detail::PgPage::FromStart, rt::detail::PgPage::RowValue, rt::detail::PgPage::BeyondValue}) {
          if (order < 0 && kind != rt::detail::PgPage::RowValue) continue;
          bool text = order >= 0 && schema.keyIsText(order);
          std::string name = "s" + std::to_string(++n);
          std::string sql = schema.page(order, backward, kind, 16);
          ASSERT_EQ(query("PREPARE " + name + "(" + (text ? "text" : "bigint") + ", bigint) AS " + sql), "") << sql;
          // The plan the first executions get, and the generic one the server
          // may settle on later: one index read in the order, no sort, no
          // reading of the whole table.
          for (const char* mode : {"force_custom_plan", "force_generic_plan"}) {
            ASSERT_TRUE(folder.exec("CUSTOMERS", std::string("SET plan_cache_mode = ") + mode));
            std::string plan = folder.lines("EXPLAIN EXECUTE " + name + "(" + (text ? "'m'" : "5") + ", 7)");
            EXPECT_NE(plan.find("Index Scan"), std::string::npos) << mode << ": " << sql << "\n" << plan;
            EXPECT_EQ(plan.find("Sort"), std::string::npos) << mode << ": " << sql << "\n" << plan;
            EXPECT_EQ(plan.find("Seq Scan"), std::string::npos) << mode << ": " << sql << "\n" << plan;
          }
        }
      }
    }
  }
}

TEST_F(ServerFaults, WhatTheServerRefusesIs90WithItsOwnStateAndMessage) {
  // A search path naming no schema that exists: nowhere to create the table.
  std::string kept = std::getenv("ZENTIL_DATABASE");
  setenv("ZENTIL_DATABASE", (std::string(std::getenv("ZENTIL_TEST_PG")) + " options='-c search_path=no_such_schema'").c_str(), 1);
  Customers file(customersFileDesc());
  EXPECT_EQ(file.open().code, rt::err::FileMissing);
  rt::Status s = file.create();
  setenv("ZENTIL_DATABASE", kept.c_str(), 1);
  EXPECT_EQ(s.code, rt::err::DriverError);
  EXPECT_EQ(s.text, "Driver Error");
  EXPECT_EQ(s.driverText.rfind("[3F000] ", 0), 0u) << s.driverText;
  EXPECT_NE(s.driverText.find("no schema has been selected"), std::string::npos) << s.driverText;
  EXPECT_EQ(s.driverCode, ((((3 * 36) + 15) * 36 + 0) * 36 + 0) * 36 + 0);   // the SQLSTATE in base 36
}

TEST(ServerPassword, NoMessageShowsThePassword) {
  const std::string conninfo = "host=127.0.0.1 port=1 dbname=zentil user=zentil password=Sesame-42-secret";
  EXPECT_EQ(rt::detail::withoutPassword("FATAL: password authentication failed; used password=Sesame-42-secret here",
                                        conninfo)
                .find("Sesame-42-secret"),
            std::string::npos);
  EXPECT_EQ(rt::detail::withoutPassword("connecting to postgresql://zentil:Sesame-42-secret@db/office", "")
                .find("Sesame-42-secret"),
            std::string::npos);
  EXPECT_EQ(rt::detail::withoutPassword("password='Sesame-42-secret' ", "").find("Sesame"), std::string::npos);

  // An open that fails on the connection shows what libpq says, and no password.
  const char* before = std::getenv("ZENTIL_DATABASE");
  std::string kept = before ? before : "";
  for (const std::string& setting :
       {conninfo, std::string("postgresql://zentil:Sesame-42-secret@127.0.0.1:1/zentil"),
        std::string("host=127.0.0.1 port=1 password=Sesame-42-secret dbname=password=Sesame-42-secret")}) {
    setenv("ZENTIL_DATABASE", setting.c_str(), 1);
    Customers file(customersFileDesc());
    rt::Status s = file.open();
    EXPECT_EQ(s.code, rt::err::DriverError);
    EXPECT_FALSE(s.driverText.empty());
    EXPECT_EQ(s.driverText.find("Sesame"), std::string::npos) << s.driverText;
    EXPECT_EQ(file.create().driverText.find("Sesame"), std::string::npos);
  }
  if (before) setenv("ZENTIL_DATABASE", kept.c_str(), 1);
  else unsetenv("ZENTIL_DATABASE");
}

// A connection lost under a statement is told in libpq's first line: its
// explanations would push the code out of the 150 characters a message shows.
TEST(ServerMessages, ALostConnectionIsToldInItsFirstLine) {
  struct {
    const char* libpq;
    const char* told;
  } cases[] = {
      {"server closed the connection unexpectedly\n\tThis probably means the server terminated abnormally\n\t"
       "before or while processing the request.\ninvalid socket\n",
       "server closed the connection unexpectedly"},
      {"FATAL:  terminating connection due to administrator command\nserver closed the connection unexpectedly\n",
       "FATAL:  terminating connection due to administrator command"},
      {"no connection to the server\n", "no connection to the server"},
      {"", "no connection to the server"},
  };
  for (const auto& c : cases) EXPECT_EQ(rt::detail::lostConnectionReason(c.libpq), c.told) << c.libpq;
}

TEST_F(ServerFaults, AWrongPasswordIsRefusedWithoutShowingIt) {
  const char* server = std::getenv("ZENTIL_TEST_PG");
  std::string wrong = std::string(server) + " password=Wrong-Sesame-77";
  std::string kept = std::getenv("ZENTIL_DATABASE");
  setenv("ZENTIL_DATABASE", wrong.c_str(), 1);
  Customers file(customersFileDesc());
  rt::Status s = file.open();
  setenv("ZENTIL_DATABASE", kept.c_str(), 1);
  EXPECT_EQ(s.code, rt::err::DriverError);
  EXPECT_NE(s.driverText.find("password authentication failed"), std::string::npos) << s.driverText;
  EXPECT_EQ(s.driverText.find("Wrong-Sesame-77"), std::string::npos) << s.driverText;
}

TEST(ServerHosts, EachNameBecomesOneEntryForEachOfItsAddresses) {
  const std::map<std::string, std::vector<std::string>> found = {
      {"db.example", {"2001:db8::5", "192.0.2.5"}}, {"b.example", {"192.0.2.6"}}, {"gone.example", {}}};
  struct Case {
    const char *host, *port, *wantHost, *wantAddr, *wantPort;
  } cases[] = {
      {"db.example", "5432", "db.example,db.example", "2001:db8::5,192.0.2.5", ""},
      {"db.example,/run/pg,192.0.2.9", "", "db.example,db.example,/run/pg,192.0.2.9", "2001:db8::5,192.0.2.5,,", ""},
      {"b.example,db.example", "1,2", "b.example,db.example,db.example", "192.0.2.6,2001:db8::5,192.0.2.5", "1,2,2"},
      {"gone.example,b.example", "7", "b.example", "192.0.2.6", ""},
      {"gone.example", "", "", "", ""},
  };
  for (const Case& c : cases) {
    rt::detail::PgHostList out = rt::detail::expandPgHosts(c.host, c.port, found);
    EXPECT_EQ(out.host, c.wantHost) << c.host;
    EXPECT_EQ(out.hostaddr, c.wantAddr) << c.host;
    EXPECT_EQ(out.port, c.wantPort) << c.host;
  }
}

// The test server listens on 127.0.0.1: named "localhost", it is looked up
// first; a name nothing knows is refused before any connection, by name.
TEST_F(ServerFaults, AServerIsReachedByItsNameAndAnUnknownNameIsRefusedByName) {
  std::string server = std::getenv("ZENTIL_TEST_PG");
  const std::string numeric = "host=127.0.0.1";
  ASSERT_NE(server.find(numeric), std::string::npos);
  const std::string kept = std::getenv("ZENTIL_DATABASE");
  struct Case {
    const char* host;
    bool opens;
  } cases[] = {{"host=localhost", true}, {"host=no-such-server.invalid", false}};
  for (const Case& c : cases) {
    std::string named = server;
    named.replace(named.find(numeric), numeric.size(), c.host);
    setenv("ZENTIL_DATABASE", named.c_str(), 1);
    Customers file(customersFileDesc());
    rt::Status s = file.open();
    if (s.code == rt::err::FileMissing) s = file.create();
    setenv("ZENTIL_DATABASE", kept.c_str(), 1);
    if (c.opens) {
      EXPECT_TRUE(s.ok()) << s.driverText;
    } else {
      EXPECT_EQ(s.code, rt::err::DriverError);
      EXPECT_NE(s.driverText.find("no-such-server.invalid"), std::string::npos) << s.driverText;
      EXPECT_EQ(s.driverText.find("password"), std::string::npos) << s.driverText;
    }
  }
}

}  // namespace

// The server restarted (here: our connection ended by the server) under an
// open file: the operation that finds it gone fails, the next one connects
// again, with the file's share lock, and reads and writes as before.
TEST_F(ServerFaults, AConnectionTheServerEndedIsMadeAgainByTheNextOperation) {
  FillScrambledCustomers(20);
  Customers file(customersFileDesc());
  ASSERT_TRUE(file.open().ok());
  ASSERT_TRUE(file.setOrder().ok());
  ASSERT_TRUE(file.next().ok());
  const auto id = static_cast<std::uint32_t>(
      rt::detail::lockIdOf(folder.schema, rt::detail::PgSchema(customersFileDesc()).tableName()));
  const std::string ours = query("SELECT min(pid) FROM pg_locks WHERE locktype = 'advisory' AND objid = " +
                                 std::to_string(id));
  ASSERT_FALSE(ours.empty());
  ASSERT_EQ(query("SELECT pg_terminate_backend(" + ours + ", 10000)"), "t");

  rt::Status lost = file.next();
  EXPECT_EQ(lost.code, rt::err::DriverError);
  ASSERT_TRUE(file.next().ok()) << file.next().driverText;
  file.buffer() = Customer(21, "Back Again");
  ASSERT_TRUE(file.add().ok());
  EXPECT_EQ(query("SELECT company FROM customers WHERE customerid = 21"), "Back Again");
  Customers alone(customersFileDesc());
  EXPECT_EQ(alone.open(rt::access::ReadWrite | rt::access::DenyAll).code, rt::err::FileLocked);
}
