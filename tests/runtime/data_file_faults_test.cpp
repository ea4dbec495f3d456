// Bad data files: not a database or a table of another shape (47), a key's
// index missing, redefined or damaged (46) and the rebuild that repairs it
// without losing a record; and every seeking statement's plan.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <iterator>
#include <map>
#include <regex>
#include <vector>

#include "data_folder.h"
#include "other_station.h"
#include "runtime/detail/file_schema.h"

namespace {

void fill(int records) {
  Customers file(customersFileDesc());
  ASSERT_TRUE(file.create().ok());
  ASSERT_TRUE(file.open().ok());
  file.begin(2);
  for (Long id = 1; id <= records; ++id) {
    file.buffer() = customer(id, ("Company " + std::to_string(id * 7919 % records)).c_str(),
                             ("Contact " + std::to_string(id % 97)).c_str());
    ASSERT_TRUE(file.add().ok());
  }
  ASSERT_TRUE(file.commit().ok());
  file.close();
}

int openCode() {
  Customers file(customersFileDesc());
  return file.open().code;
}

// Overwrites page `page` of CUSTOMERS.db with garbage, as a disk fault would.
void damagePage(long page) {
  long size = std::stol(rawQuery("CUSTOMERS.db", "PRAGMA page_size"));
  std::fstream f("CUSTOMERS.db", std::ios::in | std::ios::out | std::ios::binary);
  f.seekp((page - 1) * size);
  for (long i = 0; i < size; ++i) f.put(static_cast<char>(i * 37 + 11));
}

// Damages the first page of `index`.
void damage(const std::string& index) {
  damagePage(std::stol(rawQuery("CUSTOMERS.db", "SELECT rootpage FROM sqlite_schema WHERE name = '" + index + "'")));
}

// Every file in the current folder with its bytes.
std::map<std::string, std::string> folderContents() {
  std::map<std::string, std::string> out;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    std::ifstream in(entry.path(), std::ios::binary);
    out[entry.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return out;
}

TEST(DataFileFaults, NotADatabaseOrATableOfAnotherShapeIs47AndIsLeftExactlyAsItWas) {
  struct Case {
    const char* what;
    const char* sql;   // nullptr: text written as the file
  } cases[] = {
      {"text file", nullptr},
      {"empty file", "-"},
      {"empty database", ""},
      {"foreign database in WAL mode", "PRAGMA journal_mode=WAL; CREATE TABLE PRICES (ITEM TEXT, PRICE INTEGER)"},
      {"foreign database", "CREATE TABLE PRICES (ITEM TEXT, PRICE INTEGER); INSERT INTO PRICES VALUES ('a', 1)"},
      {"other columns", "CREATE TABLE CUSTOMERS (CUSTOMERID INTEGER, COMPANY TEXT)"},
      {"other type", "CREATE TABLE CUSTOMERS (CUSTOMERID TEXT, COMPANY TEXT COLLATE NOCASE, CONTACT TEXT COLLATE "
                     "NOCASE, ADDRESS TEXT, CITY TEXT, STATE TEXT COLLATE NOCASE, ZIP TEXT, PHONE INTEGER, FAX "
                     "INTEGER, FAXRCPT INTEGER)"},
      {"key without letter-case rule", "CREATE TABLE CUSTOMERS (CUSTOMERID INTEGER, COMPANY TEXT, CONTACT TEXT COLLATE "
                                       "NOCASE, ADDRESS TEXT, CITY TEXT, STATE TEXT COLLATE NOCASE, ZIP TEXT, PHONE "
                                       "INTEGER, FAX INTEGER, FAXRCPT INTEGER)"},
  };
  for (const Case& c : cases) {
    DataFolder folder;
    if (c.sql && std::string(c.sql) == "-") {
      std::ofstream("CUSTOMERS.db");
    } else if (c.sql) {
      rawExec("CUSTOMERS.db", "PRAGMA user_version = 1");   // a database file with no table yet
      sqlite3* db = nullptr;
      sqlite3_open("CUSTOMERS.db", &db);
      sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr);
      sqlite3_close(db);
    } else {
      std::ofstream("CUSTOMERS.db") << "Company,Contact\nAcme,Ann\n" << std::string(5000, 'x');
    }
    std::map<std::string, std::string> before = folderContents();
    Customers file(customersFileDesc());
    rt::Status s = file.open();
    EXPECT_EQ(s.code, rt::err::InvalidFile) << c.what;
    EXPECT_EQ(s.text, "Invalid Data File");
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(file.open(rt::access::ReadOnly | rt::access::DenyNone).code, rt::err::InvalidFile) << c.what;
    EXPECT_EQ(file.buildKeys().code, rt::err::InvalidFile) << c.what;
    // Not a byte changed, nothing made beside it (no journal, no side file).
    std::map<std::string, std::string> after = folderContents();
    EXPECT_EQ(after.size(), before.size()) << c.what << ": " << (after.size() > 1 ? std::next(after.begin())->first : "");
    EXPECT_TRUE(after == before) << c.what;
  }
}

TEST(DataFileFaults, AMissingOrRedefinedKeyIs46AndRebuildingRestoresItWithEveryRecord) {
  const char* breaks[] = {
      "DROP INDEX CUS_BYCONTACT",
      "DROP INDEX CUS_PRI_CUSTOMERID; CREATE INDEX CUS_PRI_CUSTOMERID ON CUSTOMERS (CUSTOMERID)",
      "DROP INDEX CUS_BYSTATE; CREATE INDEX CUS_BYSTATE ON CUSTOMERS (CITY)",
  };
  for (const char* sql : breaks) {
    DataFolder folder;
    fill(500);
    ASSERT_TRUE(rawExec("CUSTOMERS.db", sql));
    EXPECT_EQ(openCode(), rt::err::KeysInvalid) << sql;
    Customers file(customersFileDesc());
    ASSERT_TRUE(file.buildKeys().ok()) << rt::lastError().driverText;
    ASSERT_TRUE(file.open().ok()) << sql;
    std::int64_t n = 0;
    file.count(n);
    EXPECT_EQ(n, 500);
    file.buffer().CUSTOMERID = 1;
    EXPECT_EQ(file.add().code, rt::err::DuplicateKey);
    file.close();
    EXPECT_EQ(rawQuery("CUSTOMERS.db", "PRAGMA integrity_check"), "ok");
  }
}

TEST(DataFileFaults, ADamagedKeyIs46AndRebuildingKeepsEveryRecordAndItsPlace) {
  DataFolder folder;
  fill(3000);
  std::string before = rawQuery("CUSTOMERS.db", "SELECT group_concat(rowid || CUSTOMERID || COMPANY) FROM CUSTOMERS");
  damage("CUS_BYCOMPANY");
  EXPECT_EQ(openCode(), rt::err::KeysInvalid);
  Customers file(customersFileDesc());
  ASSERT_TRUE(file.buildKeys().ok()) << rt::lastError().driverText;
  EXPECT_EQ(rawQuery("CUSTOMERS.db", "PRAGMA integrity_check"), "ok");
  EXPECT_EQ(rawQuery("CUSTOMERS.db", "SELECT group_concat(rowid || CUSTOMERID || COMPANY) FROM CUSTOMERS"), before);
  ASSERT_TRUE(file.open().ok());
  file.setOrder(CUS_BYCOMPANY);
  int n = 0;
  while (file.next().ok()) ++n;
  EXPECT_EQ(n, 3000);
}

// Damage the open check cannot see (a leaf in the middle of an index), met by
// a read, is remembered for the file: every later open, of any station,
// answers 46 until the keys are rebuilt.
TEST(DataFileFaults, DamageMetWhileReadingIsRememberedUntilTheKeysAreRebuilt) {
  DataFolder folder;
  fill(3000);
  std::string leaves = rawQuery("CUSTOMERS.db", "SELECT group_concat(pageno, ' ') FROM (SELECT pageno FROM dbstat "
                                                "WHERE name = 'CUS_BYCONTACT' AND pagetype = 'leaf' ORDER BY path)");
  std::vector<long> pages;
  for (std::size_t at = 0, end; at < leaves.size(); at = end + 1) {
    end = std::min(leaves.find(' ', at), leaves.size());
    pages.push_back(std::stol(leaves.substr(at, end - at)));
  }
  ASSERT_GE(pages.size(), 5u);
  damagePage(pages[pages.size() / 2]);
  {
    Customers file(customersFileDesc());
    ASSERT_TRUE(file.open().ok());   // the ends of every index read well
    file.setOrder(CUS_BYCONTACT);
    int read = 0;
    while (file.next().ok()) ++read;
    EXPECT_EQ(rt::lastError().code, rt::err::KeysInvalid);
    EXPECT_LT(read, 3000);
    // The file stays usable meanwhile in its other orders.
    std::int64_t n = 0;
    EXPECT_TRUE(file.count(n).ok());
  }
  EXPECT_EQ(openCode(), rt::err::KeysInvalid);
  OtherStation other([](OtherStation&) { return openCode(); });
  EXPECT_EQ(other.finish(), rt::err::KeysInvalid);
  Customers file(customersFileDesc());
  ASSERT_TRUE(file.buildKeys().ok()) << rt::lastError().driverText;
  EXPECT_EQ(rawQuery("CUSTOMERS.db", "PRAGMA integrity_check"), "ok");
  ASSERT_TRUE(file.open().ok());
  file.setOrder(CUS_BYCONTACT);
  int read = 0;
  while (file.next().ok()) ++read;
  EXPECT_EQ(read, 3000);
  file.close();
  EXPECT_EQ(std::filesystem::file_size("CUSTOMERS.db.lock"), 0u);
}

TEST(DataFileFaults, RebuildingAFileHeldElsewhereIs32AndAMissingOneIs2) {
  DataFolder folder;
  Customers file(customersFileDesc());
  EXPECT_EQ(file.buildKeys().code, rt::err::FileMissing);
  fill(10);
  Customers holder(customersFileDesc());
  ASSERT_TRUE(holder.open().ok());
  EXPECT_EQ(file.buildKeys().code, rt::err::FileLocked);
  EXPECT_EQ(holder.buildKeys().code, rt::err::AlreadyOpen);
}

TEST(DataFileFaults, EverySeekingStatementIsAnIndexSearch) {
  DataFolder folder;
  fill(200);
  for (const rt::FileDesc* desc : {&customersFileDesc(), &productsFileDesc(), &controlFileDesc()}) {
    rt::detail::Schema schema(*desc);
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    sqlite3_exec(db, schema.createTable().c_str(), nullptr, nullptr, nullptr);
    for (const std::string& index : schema.createIndexes()) sqlite3_exec(db, index.c_str(), nullptr, nullptr, nullptr);
    for (const std::string& sql : rt::detail::seekingStatements(schema)) {
      sqlite3_stmt* st = nullptr;
      ASSERT_EQ(sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + sql).c_str(), -1, &st, nullptr), SQLITE_OK) << sql;
      std::string plan;
      while (sqlite3_step(st) == SQLITE_ROW) plan += reinterpret_cast<const char*>(sqlite3_column_text(st, 3)) + std::string("; ");
      sqlite3_finalize(st);
      EXPECT_EQ(plan.rfind("SEARCH", 0), 0u) << sql << "\n" << plan;
      EXPECT_EQ(plan.find("SCAN"), std::string::npos) << sql << "\n" << plan;
      EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << sql << "\n" << plan;
      // The rowid bound is part of the seek, not a filter over the records
      // that share a key value (a unique key's value is one record already).
      static const std::regex rowidBoundText(R"(rowid\)? [<>] \(?\?)");
      bool rowidBound = std::regex_search(sql, rowidBoundText);
      if (rowidBound && plan.find("USING INDEX CUS_PRI") == std::string::npos &&
          plan.find("USING INDEX PRO_PRI") == std::string::npos) {
        EXPECT_TRUE(plan.find("rowid>?") != std::string::npos || plan.find("rowid<?") != std::string::npos)
            << sql << "\n" << plan;
      }
    }
    sqlite3_close(db);
  }
}

}  // namespace
