// Test helpers for data files: a fresh temporary folder made the current one
// for each test - and, for the server store, a fresh schema of its own on the
// test server that ZENTIL_DATABASE then names - customers to fill a file
// with, and raw look-ups on either store.
//
// Tests that run on both stores are parameterised by Store:
//   struct MyTest : ::testing::TestWithParam<Store> { DataFolder folder{GetParam()}; ... };
//   SetUp: if (folder.skipped()) GTEST_SKIP() << folder.skipReason();
//   INSTANTIATE_TEST_SUITE_P(Stores, MyTest, BothStores, StoreName);
#pragma once
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <random>
#include <string>

#include "data/data.h"
#include "runtime/data_file.h"
#include "support/records.h"

enum class Store { SQLite, PostgreSQL };

inline const auto BothStores = ::testing::Values(Store::SQLite, Store::PostgreSQL);
inline std::string StoreName(const ::testing::TestParamInfo<Store>& info) {
  return info.param == Store::SQLite ? "SQLite" : "PostgreSQL";
}

class DataFolder {
 public:
  explicit DataFolder(Store store = Store::SQLite) : store_(store) {
    char pattern[] = "/tmp/zentil-data-XXXXXX";
    path = mkdtemp(pattern);
    previous = std::filesystem::current_path();
    std::filesystem::current_path(path);
    if (store == Store::PostgreSQL) startSchema();
  }
  ~DataFolder() {
    if (raw_) {
      PQclear(PQexec(raw_, "SET lock_timeout = 10000"));
      PQclear(PQexec(raw_, ("DROP SCHEMA IF EXISTS " + schema + " CASCADE").c_str()));
      PQfinish(raw_);
      if (hadSetting_) setenv("ZENTIL_DATABASE", setting_.c_str(), 1);
      else unsetenv("ZENTIL_DATABASE");
    }
    std::filesystem::current_path(previous);
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  DataFolder(const DataFolder&) = delete;
  DataFolder& operator=(const DataFolder&) = delete;

  Store store() const { return store_; }
  bool onServer() const { return store_ == Store::PostgreSQL; }
  // Why the server tests cannot run here (no server); empty when they can.
  bool skipped() const { return !skip_.empty(); }
  const std::string& skipReason() const { return skip_; }

  // The first column of the first row of `sql` on the file `label` (its
  // database file, or the test's schema on the server), as text; "error: ..."
  // when the statement fails.
  std::string query(const std::string& label, const std::string& sql) {
    if (!raw_) return sqliteQuery(label + ".db", sql);
    PGresult* r = PQexec(raw_, sql.c_str());
    std::string out;
    if (PQresultStatus(r) != PGRES_TUPLES_OK && PQresultStatus(r) != PGRES_COMMAND_OK)
      out = std::string("error: ") + PQresultErrorMessage(r);
    else if (PQntuples(r) > 0 && !PQgetisnull(r, 0, 0))
      out = PQgetvalue(r, 0, 0);
    PQclear(r);
    return out;
  }
  // Every row's first column of `sql` on the server, one a line.
  std::string lines(const std::string& sql) {
    if (!raw_) return "error: not on the server";
    PGresult* r = PQexec(raw_, sql.c_str());
    std::string out = PQresultStatus(r) == PGRES_TUPLES_OK ? "" : std::string("error: ") + PQresultErrorMessage(r);
    for (int row = 0; row < PQntuples(r); ++row) out += std::string(PQgetvalue(r, row, 0)) + "\n";
    PQclear(r);
    return out;
  }
  bool exec(const std::string& label, const std::string& sql) {
    if (!raw_) {
      sqlite3* db = nullptr;
      sqlite3_open_v2((label + ".db").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
      bool ok = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
      sqlite3_close(db);
      return ok;
    }
    PGresult* r = PQexec(raw_, sql.c_str());
    bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    PQclear(r);
    return ok;
  }

  static std::string sqliteQuery(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* st = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) out = std::string("error: ") + sqlite3_errmsg(db);
    else if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
      out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
  }

  std::string path;
  std::filesystem::path previous;
  std::string schema;   // on the server

 private:
  void startSchema() {
    const char* server = std::getenv("ZENTIL_TEST_PG");
    if (!server || !*server) {
      const char* why = std::getenv("ZENTIL_TEST_PG_SKIP");
      skip_ = std::string("no PostgreSQL test server: ") +
              (why && *why ? why : "ZENTIL_TEST_PG is not set (run the tests through scripts/with-services)");
      return;
    }
    static std::atomic<int> made{0};
    std::random_device random;
    schema = "test_" + std::to_string(getpid()) + "_" + std::to_string(random() % 1000000) + "_" + std::to_string(++made);
    raw_ = PQconnectdb(server);
    if (PQstatus(raw_) != CONNECTION_OK) {
      skip_ = std::string("the PostgreSQL test server does not answer: ") + PQerrorMessage(raw_);
      PQfinish(raw_);
      raw_ = nullptr;
      return;
    }
    PQsetNoticeProcessor(raw_, [](void*, const char*) {}, nullptr);
    PQclear(PQexec(raw_, ("CREATE SCHEMA " + schema).c_str()));
    PQclear(PQexec(raw_, ("SET search_path = " + schema).c_str()));
    const char* before = std::getenv("ZENTIL_DATABASE");
    hadSetting_ = before != nullptr;
    if (before) setting_ = before;
    setenv("ZENTIL_DATABASE", (std::string(server) + " options='-c search_path=" + schema + "'").c_str(), 1);
  }

  Store store_;
  PGconn* raw_ = nullptr;
  std::string skip_;
  bool hadSetting_ = false;
  std::string setting_;
};

using Customers = rt::TypedFile<CustomersRecord>;

// Creates CUSTOMERS with customers 1..records, their companies and contacts
// numbered out of order, and closes it.
inline void FillScrambledCustomers(int records) {
  Customers file(customersFileDesc());
  ASSERT_TRUE(file.create().ok());
  ASSERT_TRUE(file.open().ok());
  ASSERT_TRUE(file.begin(2).ok());
  for (Long id = 1; id <= records; ++id) {
    file.buffer() = Customer(id, "Company " + std::to_string(id * 7919 % records), "Contact " + std::to_string(id % 97));
    ASSERT_TRUE(file.add().ok());
  }
  ASSERT_TRUE(file.commit().ok());
  file.close();
}

// Adds records; false at the first failure.
template <class... R>
bool addAll(Customers& file, const R&... records) {
  bool ok = true;
  ((file.buffer() = records, ok = ok && file.add().ok()), ...);
  return ok;
}

// The first column of the first row of `sql` on the database `file`, as text.
inline std::string rawQuery(const std::string& file, const std::string& sql) { return DataFolder::sqliteQuery(file, sql); }

inline bool rawExec(const std::string& file, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  bool ok = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return ok;
}
