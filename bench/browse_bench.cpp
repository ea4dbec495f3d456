// The customers browse driven headless on 10,000 and 1,000,000 customers:
// opening it to its first screen (warm: the file held open by another window;
// cold: not yet open, the open's checks included), a line down on the bottom
// row, a page down, to the bottom, a typed letter, the thumb dragged to 37 and
// a tab switch - each paced as a user's keys are, beside the raw SQLite C API
// doing what the same screen needs and no more, in the same run. Our side is
// bench/ours_customers.h, on the data set's folder.
//
// What each screen needs, raw: the rows it shows that it does not hold yet
// (in one statement), the highlighted record whole where ours must hand it to
// a form (the first screen, a tab switch), and the order's first and last
// keys where the thumb's stops are made anew (the first screen, a tab
// switch; the first one is a row of the first screen).
//
// Also control/raw-against-raw/...: the raw cold open and page down paired
// with themselves, the pairing's own bias between its two sides.
//
// Prints `NAME ratio=R ours=T1 ±S1 raw=T2 ±S2` (seconds per operation), `NAME
// scale=S small=T1 large=T2` (1,000,000 records against 10,000), and the heap
// the browse holds after all of its operations, for both files.
#include <malloc.h>
#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "data/data.h"
#include "customer_sets.h"
#include "ours_customers.h"
#include "ratio_lines.h"
#include "runtime/platform.h"

namespace {

using zbench::PageRows;
constexpr int Small = 10000, Large = 1000000;

using zbench::folderFor;
using zbench::selectFolder;

// ---- raw: what a program on SQLite alone reads for the same screens ---------

struct Raw {
  sqlite3* db = nullptr;
  sqlite3_stmt* firstById = nullptr;     // a page from the start
  sqlite3_stmt* afterId = nullptr;       // the rows after a number
  sqlite3_stmt* lastById = nullptr;      // a page from the end
  sqlite3_stmt* atCompany = nullptr;     // the rows from a company name on
  sqlite3_stmt* lastByCompany = nullptr;
  sqlite3_stmt* byRowid = nullptr;
  std::string folder;

  sqlite3_stmt* prepare(const char* sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
      std::fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(db));
      std::exit(1);
    }
    return st;
  }
  bool open(int records) {
    folder = folderFor(records);
    if (sqlite3_open_v2((folder + "/CUSTOMERS.db").c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK)
      return false;
    // The driver's connection settings (its journal mode query included).
    sqlite3_exec(db, "PRAGMA journal_mode; PRAGMA synchronous=FULL; PRAGMA mmap_size=1073741824", nullptr, nullptr,
                 nullptr);
    firstById = prepare("SELECT rowid, * FROM CUSTOMERS ORDER BY CUSTOMERID LIMIT ?1");
    afterId = prepare("SELECT rowid, * FROM CUSTOMERS WHERE CUSTOMERID >= ?1 ORDER BY CUSTOMERID LIMIT ?2");
    lastById = prepare("SELECT rowid, * FROM CUSTOMERS ORDER BY CUSTOMERID DESC LIMIT ?1");
    atCompany = prepare(
        "SELECT rowid, * FROM CUSTOMERS WHERE (COMPANY, rowid) >= (?1, -9223372036854775807) "
        "ORDER BY COMPANY, rowid LIMIT ?2");
    lastByCompany = prepare("SELECT rowid, * FROM CUSTOMERS ORDER BY COMPANY DESC, rowid DESC LIMIT 1");
    byRowid = prepare("SELECT rowid, * FROM CUSTOMERS WHERE rowid = ?1");
    return true;
  }
  void close() {
    for (sqlite3_stmt* st : {firstById, afterId, lastById, atCompany, lastByCompany, byRowid}) sqlite3_finalize(st);
    sqlite3_close(db);
    db = nullptr;
  }
};

template <int N>
void loadText(sqlite3_stmt* st, int column, rt::Str<N>& into) {
  int n = std::min(sqlite3_column_bytes(st, column), N);
  std::memcpy(into.bytes.data(), sqlite3_column_text(st, column), static_cast<std::size_t>(n));
  std::memset(into.bytes.data() + n, ' ', static_cast<std::size_t>(N - n));
}

struct RawRow {
  CustomersRecord record;
  std::int64_t rowid = 0;
};

// Steps a bound statement to its end, keeping each row as a page row.
int readRows(sqlite3_stmt* st, std::vector<RawRow>& page) {
  page.clear();
  while (sqlite3_step(st) == SQLITE_ROW) {
    RawRow row;
    row.rowid = sqlite3_column_int64(st, 0);
    row.record.CUSTOMERID = sqlite3_column_int(st, 1);
    loadText(st, 2, row.record.COMPANY);
    loadText(st, 3, row.record.CONTACT);
    loadText(st, 4, row.record.ADDRESS);
    loadText(st, 5, row.record.CITY);
    loadText(st, 6, row.record.STATE);
    loadText(st, 7, row.record.ZIP);
    row.record.PHONE = sqlite3_column_int64(st, 8);
    row.record.FAX = sqlite3_column_int64(st, 9);
    page.push_back(row);
  }
  sqlite3_reset(st);
  return static_cast<int>(page.size());
}

int readLimited(sqlite3_stmt* st, int limit, std::vector<RawRow>& page) {
  sqlite3_bind_int(st, 1, limit);
  return readRows(st, page);
}

int readAfterId(Raw& raw, Long id, int limit, std::vector<RawRow>& page) {
  sqlite3_bind_int64(raw.afterId, 1, id);
  sqlite3_bind_int(raw.afterId, 2, limit);
  return readRows(raw.afterId, page);
}

int readAtCompany(Raw& raw, const std::string& company, int limit, std::vector<RawRow>& page) {
  sqlite3_bind_text(raw.atCompany, 1, company.data(), static_cast<int>(company.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int(raw.atCompany, 2, limit);
  return readRows(raw.atCompany, page);
}

// The last and the first record of an order: the thumb's two reads.
void readEndsById(Raw& raw, std::vector<RawRow>& page) {
  readLimited(raw.lastById, 1, page);
  readLimited(raw.firstById, 1, page);
}

void readEndsByCompany(Raw& raw, std::vector<RawRow>& page) {
  readRows(raw.lastByCompany, page);
  readAtCompany(raw, "", 1, page);
}

using zbench::Pace;

// The first screen on a connection already open: the first page, the
// highlighted (first) record whole, the last key for the thumb.
void rawFirstScreen(Raw& raw, std::vector<RawRow>& page) {
  readLimited(raw.firstById, PageRows, page);
  sqlite3_bind_int64(raw.byRowid, 1, page.front().rowid);
  std::vector<RawRow> chosen;
  readRows(raw.byRowid, chosen);
  readLimited(raw.lastById, 1, chosen);
}

void rawOpen(benchmark::State& state, Pace& pace, Raw& raw) {
  std::vector<RawRow> page;
  for (auto _ : state) {
    pace.start();
    rawFirstScreen(raw, page);
    pace.stop(state);
    benchmark::DoNotOptimize(page);
  }
}

// Cold: a connection of its own, with the driver's settings, and its
// statements prepared, then the first screen; closed untimed.
void rawColdOpen(benchmark::State& state, Pace& pace, int records) {
  std::vector<RawRow> page;
  for (auto _ : state) {
    Raw cold;
    pace.start();
    cold.open(records);
    rawFirstScreen(cold, page);
    pace.stop(state);
    cold.close();
    benchmark::DoNotOptimize(page);
  }
}

void rawLineDown(benchmark::State& state, Pace& pace, Raw& raw, int records) {
  std::vector<RawRow> page;
  Long last = PageRows;   // the bottom row
  for (auto _ : state) {
    if (last > records - 2) last = PageRows;
    pace.start();
    readAfterId(raw, last + 1, 1, page);
    pace.stop(state);
    if (!page.empty()) last = page.front().record.CUSTOMERID;
    benchmark::DoNotOptimize(page);
  }
}

void rawPageDown(benchmark::State& state, Pace& pace, Raw& raw, int records) {
  std::vector<RawRow> page;
  Long last = PageRows;
  for (auto _ : state) {
    if (last > records - 2 * PageRows) last = PageRows;
    pace.start();
    readAfterId(raw, last + 1, PageRows, page);
    pace.stop(state);
    last = page.back().record.CUSTOMERID;
    benchmark::DoNotOptimize(page);
  }
}

void rawToBottom(benchmark::State& state, Pace& pace, Raw& raw) {
  std::vector<RawRow> page;
  for (auto _ : state) {
    pace.start();
    readLimited(raw.lastById, PageRows, page);
    pace.stop(state);
    benchmark::DoNotOptimize(page);
  }
}

void rawTypedLetter(benchmark::State& state, Pace& pace, Raw& raw) {
  std::vector<RawRow> page;
  int i = 0;
  for (auto _ : state) {
    std::string letter = ++i % 2 ? "M" : "G";
    pace.start();
    readAtCompany(raw, letter, PageRows, page);   // the page from the first record found
    pace.stop(state);
    benchmark::DoNotOptimize(page);
  }
}

void rawThumbTo37(benchmark::State& state, Pace& pace, Raw& raw, int records) {
  std::vector<RawRow> page;
  Long stop = static_cast<Long>(1 + 36 * ((records - 1) / 99.0));
  for (auto _ : state) {
    pace.start();
    readAfterId(raw, stop, PageRows, page);
    pace.stop(state);
    benchmark::DoNotOptimize(page);
  }
}

void rawTabSwitch(benchmark::State& state, Pace& pace, Raw& raw) {
  std::vector<RawRow> page;
  readLimited(raw.firstById, 1, page);
  RawRow shown = page.front();
  bool byCompany = false;
  for (auto _ : state) {
    byCompany = !byCompany;
    pace.start();
    sqlite3_bind_int64(raw.byRowid, 1, shown.rowid);
    readRows(raw.byRowid, page);   // the highlighted record, whole
    if (byCompany) {
      std::string company = page.front().record.COMPANY.trimmed();
      readAtCompany(raw, company, PageRows, page);
      readEndsByCompany(raw, page);
    } else {
      Long id = page.front().record.CUSTOMERID;
      readAfterId(raw, id, PageRows, page);
      readEndsById(raw, page);
    }
    pace.stop(state);
    benchmark::DoNotOptimize(page);
  }
}

// ---- ours: the browse itself (bench/ours_customers.h), in the data folder ----

// Heap in use while the browse is open, after each of the operations timed.
double browseHeapBytes(int records) {
  zbench::Session s(selectFolder, records);
  struct mallinfo2 before = mallinfo2();
  s.start();
  for (int i = 0; i < 50; ++i) s.ui.scroll("?BROWSE:1", rt::event::PageDown);
  s.ui.scroll("?BROWSE:1", rt::event::ScrollBottom);
  s.ui.dragThumb("?BROWSE:1", 37);
  s.ui.selectRow("?CURRENTTAB", 2);
  s.ui.key("?BROWSE:1", rt::key::of('m'), "m");
  struct mallinfo2 after = mallinfo2();
  s.ui.press("?CLOSE");
  return static_cast<double>(after.uordblks + after.hblkhd) - static_cast<double>(before.uordblks + before.hblkhd);
}

}  // namespace

int main(int argc, char** argv) {
  rt::initPlatform(argc, argv);
  static Raw raws[2];
  const int sizes[2] = {Small, Large};
  for (int i = 0; i < 2; ++i) {
    if (!zbench::makeFolder(sizes[i]) || !raws[i].open(sizes[i])) {
      std::fprintf(stderr, "cannot prepare %d customers in %s\n", sizes[i], folderFor(sizes[i]).c_str());
      return 1;
    }
  }
  const char* operations[] = {"browse/open",      "browse/cold-open",    "browse/line-down", "browse/page-down",
                              "browse/to-bottom", "browse/typed-letter", "browse/thumb-37",  "browse/tab-switch"};
  using zbench::addBoth;
  using zbench::addPaced;
  for (int i = 0; i < 2; ++i) {
    int n = sizes[i];
    Raw& raw = raws[i];
    std::string size = "/";
    size += std::to_string(n);
    addPaced("browse/open" + size + "/ours",
             [n](benchmark::State& s, Pace& p) { zbench::oursOpen(s, p, selectFolder, n, true); });
    addPaced("browse/open" + size + "/raw", [&raw](benchmark::State& s, Pace& p) { rawOpen(s, p, raw); });
    addPaced("browse/cold-open" + size + "/ours",
             [n](benchmark::State& s, Pace& p) { zbench::oursOpen(s, p, selectFolder, n, false); });
    addPaced("browse/cold-open" + size + "/raw", [n](benchmark::State& s, Pace& p) { rawColdOpen(s, p, n); });
    addBoth("browse/line-down" + size + "/ours",
            [n](benchmark::State& s, Pace& p) { zbench::oursLineDown(s, p, selectFolder, n); });
    addBoth("browse/line-down" + size + "/raw", [&raw, n](benchmark::State& s, Pace& p) { rawLineDown(s, p, raw, n); });
    addBoth("browse/page-down" + size + "/ours",
            [n](benchmark::State& s, Pace& p) { zbench::oursPageDown(s, p, selectFolder, n); });
    addBoth("browse/page-down" + size + "/raw", [&raw, n](benchmark::State& s, Pace& p) { rawPageDown(s, p, raw, n); });
    addPaced("browse/to-bottom" + size + "/ours",
             [n](benchmark::State& s, Pace& p) { zbench::oursToBottom(s, p, selectFolder, n); });
    addPaced("browse/to-bottom" + size + "/raw", [&raw](benchmark::State& s, Pace& p) { rawToBottom(s, p, raw); });
    addPaced("browse/typed-letter" + size + "/ours",
             [n](benchmark::State& s, Pace& p) { zbench::oursTypedLetter(s, p, selectFolder, n); });
    addPaced("browse/typed-letter" + size + "/raw", [&raw](benchmark::State& s, Pace& p) { rawTypedLetter(s, p, raw); });
    addPaced("browse/thumb-37" + size + "/ours",
             [n](benchmark::State& s, Pace& p) { zbench::oursThumbTo37(s, p, selectFolder, n); });
    addPaced("browse/thumb-37" + size + "/raw", [&raw, n](benchmark::State& s, Pace& p) { rawThumbTo37(s, p, raw, n); });
    addPaced("browse/tab-switch" + size + "/ours",
             [n](benchmark::State& s, Pace& p) { zbench::oursTabSwitch(s, p, selectFolder, n); });
    addPaced("browse/tab-switch" + size + "/raw", [&raw](benchmark::State& s, Pace& p) { rawTabSwitch(s, p, raw); });
    // Controls: raw against itself, its "ours" side on the main thread as
    // ours runs, to show what the pairing itself gives a side (ratio 1 when
    // it gives nothing). Shown, not counted in the worst ratio.
    addPaced("control/raw-against-raw/cold-open" + size + "/ours",
             [n](benchmark::State& s, Pace& p) { rawColdOpen(s, p, n); });
    addPaced("control/raw-against-raw/cold-open" + size + "/raw",
             [n](benchmark::State& s, Pace& p) { rawColdOpen(s, p, n); });
    addPaced("control/raw-against-raw/page-down" + size + "/ours",
             [&raw, n](benchmark::State& s, Pace& p) { rawPageDown(s, p, raw, n); });
    addPaced("control/raw-against-raw/page-down" + size + "/raw",
             [&raw, n](benchmark::State& s, Pace& p) { rawPageDown(s, p, raw, n); });
  }
  zbench::Figures figures = zbench::runWithRatioLines(argc, argv);
  zbench::printScales(figures, {std::begin(operations), std::end(operations)}, Small, Large);
  double heapSmall = browseHeapBytes(Small), heapLarge = browseHeapBytes(Large);
  zbench::printScale("browse/heap-held", {heapSmall, 0}, {heapLarge, 0});   // bytes, one measurement each
  for (Raw& raw : raws) raw.close();
  return 0;
}
