// Test helpers for data files: a fresh temporary folder made the current one
// for each test, customers to fill a file with, and raw SQLite look-ups.
#pragma once
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/data.h"
#include "runtime/data_file.h"

class DataFolder {
 public:
  DataFolder() {
    char pattern[] = "/tmp/zentil-data-XXXXXX";
    path = mkdtemp(pattern);
    previous = std::filesystem::current_path();
    std::filesystem::current_path(path);
  }
  ~DataFolder() {
    std::filesystem::current_path(previous);
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::string path;
  std::filesystem::path previous;
};

using Customers = rt::TypedFile<CustomersRecord>;

inline CustomersRecord customer(Long id, const char* company, const char* contact = "Ann", const char* state = "CA") {
  CustomersRecord r;
  r.CUSTOMERID = id;
  r.COMPANY = company;
  r.CONTACT = contact;
  r.ADDRESS = "1 Main St";
  r.CITY = "Springfield";
  r.STATE = state;
  r.ZIP = "12345";
  r.PHONE = 5551234567;
  r.FAX = 5557654321;
  return r;
}

// Adds records; false at the first failure.
template <class... R>
bool addAll(Customers& file, const R&... records) {
  bool ok = true;
  ((file.buffer() = records, ok = ok && file.add().ok()), ...);
  return ok;
}

// The first column of the first row of `sql` on the database `file`, as text.
inline std::string rawQuery(const std::string& file, const std::string& sql) {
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

inline bool rawExec(const std::string& file, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  bool ok = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return ok;
}
