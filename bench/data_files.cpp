// The keyed-file driver on CUSTOMERS with 10,000 and 1,000,000 records: read
// next and read previous in each order, set the order at a value, position
// and re-read, add with the numbering of a new record (read the highest
// number, add), and open the file with its checks - each beside the raw
// SQLite C API doing the same reads and writes in the same run. Every figure is paced (a pause longer than the
// read-ahead's freshness before each operation: the raw side then reads the
// one record after the last one read with a keyset seek, as ours must); the
// reads are also timed back to back (tight: ours from its read-ahead, raw
// stepping one open statement). Prints ratio lines (ours against raw) and
// scale lines (1,000,000 records against 10,000) through bench/ratio_lines.h.
// Our side is bench/ours_customers.h, on the data set's folder.
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data/data.h"
#include "customer_sets.h"
#include "ours_customers.h"
#include "ratio_lines.h"

namespace {

using zbench::Customers;
constexpr int Small = 10000, Large = 1000000;

struct Order {
  const char* name;      // in figure names
  const char* key;       // "" = physical order
  const char* column;    // for the raw statements
};
const Order orders[] = {{"PHYSICAL", "", "rowid"},
                        {"PRI_CUSTOMERID", CUS_PRI_CUSTOMERID, "CUSTOMERID"},
                        {"BYCOMPANY", CUS_BYCOMPANY, "COMPANY"},
                        {"BYCONTACT", CUS_BYCONTACT, "CONTACT"},
                        {"BYSTATE", CUS_BYSTATE, "STATE"}};

// Ours (with its sample of records) and the raw connection on one data set.
struct Dataset : zbench::OursData {
  std::string folder;
  sqlite3* raw = nullptr;
};

bool prepare(Dataset& d, int records) {
  d.folder = zbench::folderFor(records);
  if (!zbench::makeFolder(records) || !zbench::openOurs(d, zbench::selectFolder, records)) return false;
  if (sqlite3_open_v2((d.folder + "/CUSTOMERS.db").c_str(), &d.raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK)
    return false;
  // The same connection settings as the driver's, so the figures compare the
  // work done per operation.
  sqlite3_exec(d.raw, "PRAGMA synchronous=FULL; PRAGMA mmap_size=1073741824", nullptr, nullptr, nullptr);
  sqlite3_busy_timeout(d.raw, 5000);
  return true;
}

sqlite3_stmt* statement(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "%s: %s\n", sql.c_str(), sqlite3_errmsg(db));
    std::exit(1);
  }
  return st;
}

template <int N>
void loadText(sqlite3_stmt* st, int column, rt::Str<N>& into) {
  int n = std::min(sqlite3_column_bytes(st, column), N);
  std::memcpy(into.bytes.data(), sqlite3_column_text(st, column), static_cast<std::size_t>(n));
  std::memset(into.bytes.data() + n, ' ', static_cast<std::size_t>(N - n));
}

// What a program using SQLite directly would do with a row.
void rawLoad(sqlite3_stmt* st, CustomersRecord& r) {
  r.CUSTOMERID = sqlite3_column_int(st, 1);
  loadText(st, 2, r.COMPANY);
  loadText(st, 3, r.CONTACT);
  loadText(st, 4, r.ADDRESS);
  loadText(st, 5, r.CITY);
  loadText(st, 6, r.STATE);
  loadText(st, 7, r.ZIP);
  r.PHONE = sqlite3_column_int64(st, 8);
  r.FAX = sqlite3_column_int64(st, 9);
  r.FAXRCPT = static_cast<Byte>(sqlite3_column_int(st, 10));
}

std::string orderBy(const Order& o, bool backward) {
  const char* dir = backward ? " DESC" : "";
  if (std::strcmp(o.column, "rowid") == 0) return std::string(" ORDER BY rowid") + dir;
  return std::string(" ORDER BY ") + o.column + dir + ", rowid" + dir;
}

// The key value of order `o` in a row, bound as statement parameter `at`.
void bindKey(sqlite3_stmt* st, int at, const Order& o, const CustomersRecord& r, std::int64_t rowid) {
  if (std::strcmp(o.column, "rowid") == 0) sqlite3_bind_int64(st, at, rowid);
  else if (std::strcmp(o.column, "CUSTOMERID") == 0) sqlite3_bind_int64(st, at, r.CUSTOMERID);
  else {
    std::string v = std::strcmp(o.column, "COMPANY") == 0 ? r.COMPANY.trimmed()
                    : std::strcmp(o.column, "CONTACT") == 0 ? r.CONTACT.trimmed()
                                                            : r.STATE.trimmed();
    sqlite3_bind_text(st, at, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
  }
}

// Tight: one statement stepped from row to row. Paced: a program cannot keep
// a statement (and its read transaction) open while the user thinks, so each
// read seeks the record after the last one: under a key with duplicates the
// rest of its value first (`k = ? AND rowid > ?`), then the values beyond.
void rawRead(benchmark::State& state, zbench::Pace& pace, Dataset& d, const Order& o, bool backward) {
  CustomersRecord r;
  if (!pace.paced()) {
    sqlite3_stmt* st = statement(d.raw, "SELECT rowid, * FROM CUSTOMERS" + orderBy(o, backward));
    for (auto _ : state) {
      pace.start();
      if (sqlite3_step(st) != SQLITE_ROW) {
        sqlite3_reset(st);
        sqlite3_step(st);
      }
      rawLoad(st, r);
      pace.stop(state);
      benchmark::DoNotOptimize(r);
    }
    sqlite3_finalize(st);
    return;
  }
  const char* beyond = backward ? " < " : " > ";
  const bool physical = std::strcmp(o.column, "rowid") == 0;
  const bool unique = std::strcmp(o.column, "CUSTOMERID") == 0;
  sqlite3_stmt* first = statement(d.raw, "SELECT rowid, * FROM CUSTOMERS" + orderBy(o, backward) + " LIMIT 1");
  sqlite3_stmt* sameValue =
      physical || unique ? nullptr
                         : statement(d.raw, std::string("SELECT rowid, * FROM CUSTOMERS WHERE ") + o.column +
                                                " = ?1 AND rowid" + beyond + "?2" + orderBy(o, backward) + " LIMIT 1");
  sqlite3_stmt* next = statement(d.raw, std::string("SELECT rowid, * FROM CUSTOMERS WHERE ") + o.column + beyond +
                                            "?1" + orderBy(o, backward) + " LIMIT 1");
  bool have = false;
  std::int64_t rowid = 0;
  for (auto _ : state) {
    pace.start();
    auto take = [&](sqlite3_stmt* st) {
      bool row = sqlite3_step(st) == SQLITE_ROW;
      if (row) rawLoad(st, r), rowid = sqlite3_column_int64(st, 0);
      sqlite3_reset(st);
      return row;
    };
    bool row = false;
    if (have && sameValue) {
      bindKey(sameValue, 1, o, r, rowid);
      sqlite3_bind_int64(sameValue, 2, rowid);
      row = take(sameValue);
    }
    if (have && !row) {
      bindKey(next, 1, o, r, rowid);
      row = take(next);
    }
    if (!row) row = take(first);   // from the start, and again after the end
    have = row;
    pace.stop(state);
    benchmark::DoNotOptimize(r);
  }
  for (sqlite3_stmt* st : {first, sameValue, next}) sqlite3_finalize(st);
}

void rawAtValue(benchmark::State& state, zbench::Pace& pace, Dataset& d, const Order& o) {
  sqlite3_stmt* st = statement(d.raw, std::string("SELECT rowid, * FROM CUSTOMERS WHERE (") + o.column +
                                          ", rowid) >= (?1, -9223372036854775807)" + orderBy(o, false) + " LIMIT 1");
  bool text = std::strcmp(o.column, "CUSTOMERID") != 0;
  CustomersRecord key, r;
  std::size_t i = 0;
  for (auto _ : state) {
    const CustomersRecord& sample = d.sampled[i++ % d.sampled.size()];
    pace.start();
    zbench::setKey(o.key, key, sample);
    if (text) {
      std::string v = std::strcmp(o.column, "COMPANY") == 0 ? key.COMPANY.trimmed()
                      : std::strcmp(o.column, "CONTACT") == 0 ? key.CONTACT.trimmed()
                                                              : key.STATE.trimmed();
      sqlite3_bind_text(st, 1, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    } else {
      sqlite3_bind_int64(st, 1, key.CUSTOMERID);
    }
    if (sqlite3_step(st) == SQLITE_ROW) rawLoad(st, r);
    sqlite3_reset(st);
    pace.stop(state);
    benchmark::DoNotOptimize(r);
  }
  sqlite3_finalize(st);
}

void rawReget(benchmark::State& state, zbench::Pace& pace, Dataset& d) {
  sqlite3_stmt* st = statement(d.raw, "SELECT rowid, * FROM CUSTOMERS WHERE rowid = ?1");
  CustomersRecord r;
  std::size_t i = 0;
  for (auto _ : state) {
    std::int64_t rowid = d.rowids[i++ % d.rowids.size()];
    pace.start();
    sqlite3_bind_int64(st, 1, rowid);
    if (sqlite3_step(st) == SQLITE_ROW) rawLoad(st, r);
    sqlite3_reset(st);
    pace.stop(state);
    benchmark::DoNotOptimize(r);
  }
  sqlite3_finalize(st);
}

void oursAdd(benchmark::State& state, zbench::Pace& pace, Dataset& d) {
  Customers& f = *d.ours;
  const CustomersRecord model = d.sampled.front();
  for (auto _ : state) {
    pace.start();
    f.setOrder(CUS_PRI_CUSTOMERID);
    Long next = f.previous().ok() ? f.buffer().CUSTOMERID + 1 : 1;
    f.buffer() = model;
    f.buffer().CUSTOMERID = next;
    bool added = f.add().ok();
    pace.stop(state);
    if (!added) state.SkipWithError("add failed");
  }
}

void rawAdd(benchmark::State& state, zbench::Pace& pace, Dataset& d) {
  sqlite3_stmt* last = statement(d.raw, "SELECT rowid, * FROM CUSTOMERS ORDER BY CUSTOMERID DESC, rowid DESC LIMIT 1");
  sqlite3_stmt* insert = statement(d.raw, "INSERT INTO CUSTOMERS VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
  const CustomersRecord m = d.sampled.front();
  CustomersRecord r;
  for (auto _ : state) {
    pace.start();
    Long next = 1;
    if (sqlite3_step(last) == SQLITE_ROW) {
      rawLoad(last, r);
      next = r.CUSTOMERID + 1;
    }
    sqlite3_reset(last);
    sqlite3_bind_int(insert, 1, next);
    std::string texts[] = {m.COMPANY.trimmed(), m.CONTACT.trimmed(), m.ADDRESS.trimmed(),
                           m.CITY.trimmed(), m.STATE.trimmed(), m.ZIP.trimmed()};
    for (int k = 0; k < 6; ++k)
      sqlite3_bind_text(insert, k + 2, texts[k].data(), static_cast<int>(texts[k].size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(insert, 8, m.PHONE);
    sqlite3_bind_int64(insert, 9, m.FAX);
    sqlite3_bind_int(insert, 10, m.FAXRCPT);
    bool added = sqlite3_step(insert) == SQLITE_DONE;
    sqlite3_reset(insert);
    pace.stop(state);
    if (!added) state.SkipWithError(sqlite3_errmsg(d.raw));
  }
  sqlite3_finalize(last);
  sqlite3_finalize(insert);
}

// Opening the file as CheckOpenFile does (0x42) and closing it again: every
// check of the open (header, shape, each key's index and its ends, the keys
// mark of the side file) and the share-mode locks; the close untimed.
void oursOpen(benchmark::State& state, zbench::Pace& pace, Dataset& d) {
  zbench::selectFolder(d.records);
  Customers other(customersFileDesc());
  for (auto _ : state) {
    pace.start();
    bool opened = other.open().ok();
    pace.stop(state);
    if (!opened) state.SkipWithError("open failed");
    other.close();
  }
}

// A program using SQLite directly: open the connection with the same settings
// and read the table's first record.
void rawOpen(benchmark::State& state, zbench::Pace& pace, Dataset& d) {
  std::string path = d.folder + "/CUSTOMERS.db";
  for (auto _ : state) {
    pace.start();
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_exec(db, "PRAGMA journal_mode; PRAGMA synchronous=FULL; PRAGMA mmap_size=1073741824", nullptr, nullptr,
                 nullptr);
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT rowid, * FROM CUSTOMERS LIMIT 1", -1, &st, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(st);
    sqlite3_finalize(st);
    pace.stop(state);
    if (rc != SQLITE_ROW) state.SkipWithError(sqlite3_errmsg(db));
    sqlite3_close(db);
  }
}

}  // namespace

int main(int argc, char** argv) {
  static Dataset sets[2];
  int sizes[2] = {Small, Large};
  for (int s = 0; s < 2; ++s) {
    if (!prepare(sets[s], sizes[s])) {
      std::fprintf(stderr, "cannot prepare %d customers in %s\n", sizes[s], zbench::folderFor(sizes[s]).c_str());
      return 1;
    }
  }
  using zbench::Pace;
  std::vector<std::string> operations;
  for (Dataset& d : sets) {
    std::string n = "/";   // not "/" + ...: GCC 12 warns of an overlap there (-Wrestrict)
    n += std::to_string(d.records);
    for (const Order& o : orders) {
      for (bool backward : {false, true}) {
        std::string op = std::string("data/") + (backward ? "previous/" : "next/") + o.name;
        zbench::addBoth(op + n + "/ours",
                        [&d, &o, backward](benchmark::State& s, Pace& p) { zbench::oursRead(s, p, d, o.key, backward); });
        zbench::addBoth(op + n + "/raw", [&d, &o, backward](benchmark::State& s, Pace& p) { rawRead(s, p, d, o, backward); });
        operations.push_back(op);
      }
      if (!*o.key) continue;
      std::string op = std::string("data/order-at-value/") + o.name;
      zbench::addPaced(op + n + "/ours", [&d, &o](benchmark::State& s, Pace& p) { zbench::oursAtValue(s, p, d, o.key); });
      zbench::addPaced(op + n + "/raw", [&d, &o](benchmark::State& s, Pace& p) { rawAtValue(s, p, d, o); });
      operations.push_back(op);
    }
    zbench::addPaced("data/position-and-reget" + n + "/ours", [&d](benchmark::State& s, Pace& p) { zbench::oursReget(s, p, d); });
    zbench::addPaced("data/position-and-reget" + n + "/raw", [&d](benchmark::State& s, Pace& p) { rawReget(s, p, d); });
    zbench::addPaced("data/add-numbered" + n + "/ours", [&d](benchmark::State& s, Pace& p) { oursAdd(s, p, d); });
    zbench::addPaced("data/add-numbered" + n + "/raw", [&d](benchmark::State& s, Pace& p) { rawAdd(s, p, d); });
    zbench::addPaced("data/open" + n + "/ours", [&d](benchmark::State& s, Pace& p) { oursOpen(s, p, d); });
    zbench::addPaced("data/open" + n + "/raw", [&d](benchmark::State& s, Pace& p) { rawOpen(s, p, d); });
    operations.push_back("data/position-and-reget");
    operations.push_back("data/add-numbered");
    operations.push_back("data/open");
  }
  zbench::Figures figures = zbench::runWithRatioLines(argc, argv);
  zbench::printScales(figures, {operations.begin(), operations.begin() + operations.size() / 2}, Small, Large);
  for (Dataset& d : sets) sqlite3_close(d.raw);
  return 0;
}
