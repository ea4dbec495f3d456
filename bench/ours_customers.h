// The "ours" side of the CUSTOMERS benchmarks, the same for every store: the
// keyed-file driver's reads (next and previous in an order, set the order at a
// value, position and re-read) and the customers browse driven headless.
// A program passes the function that selects a data set - the SQLite bench
// goes into its data folder, the server bench sets ZENTIL_DATABASE - and
// times the raw side (SQLite C API, libpq) beside these itself.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "data/data.h"
#include "data/files.h"
#include "app/procedures.h"
#include "runtime/data_file.h"
#include "runtime/headless/driver.h"

namespace zbench {

using Customers = rt::TypedFile<CustomersRecord>;
using SelectData = void (*)(int records);   // makes the data set of `records` the one opened next
constexpr int Samples = 4096;
constexpr int PageRows = 12;   // the browse's list shows twelve rows

// The driver's file on one data set and a sample of its records, read through
// the driver: their record numbers, values and primary-key positions.
struct OursData {
  int records = 0;
  std::unique_ptr<Customers> ours;
  std::vector<std::int64_t> rowids;
  std::vector<CustomersRecord> sampled;
  std::vector<std::string> positions;
};

inline bool openOurs(OursData& d, SelectData select, int records) {
  d.records = records;
  select(records);
  d.ours = std::make_unique<Customers>(customersFileDesc());
  if (!d.ours->open().ok()) return false;
  std::mt19937 random(7);
  std::uniform_int_distribution<std::int64_t> pick(1, records);
  for (int i = 0; i < Samples; ++i) {
    std::string pos = "P:" + std::to_string(pick(random));
    if (!d.ours->reget(pos).ok()) continue;
    d.rowids.push_back(std::stoll(pos.substr(2)));
    d.sampled.push_back(d.ours->buffer());
    d.positions.push_back(d.ours->position(CUS_PRI_CUSTOMERID));
  }
  return !d.rowids.empty();
}

// ---- the keyed-file driver ------------------------------------------------------

// `key` ("" = physical order) read record by record, starting over at the end.
inline void oursRead(benchmark::State& state, OursData& d, const char* key, bool backward) {
  Customers& f = *d.ours;
  f.setOrder(key);
  for (auto _ : state) {
    if (!(backward ? f.previous() : f.next()).ok()) f.setOrder(key);
    benchmark::DoNotOptimize(f.buffer());
  }
}

// The value of `key` in `from` put into `r`.
inline void setKey(std::string_view key, CustomersRecord& r, const CustomersRecord& from) {
  if (key == CUS_PRI_CUSTOMERID) r.CUSTOMERID = from.CUSTOMERID;
  if (key == CUS_BYCOMPANY) r.COMPANY = from.COMPANY;
  if (key == CUS_BYCONTACT) r.CONTACT = from.CONTACT;
  if (key == CUS_BYSTATE) r.STATE = from.STATE;
}

inline void oursAtValue(benchmark::State& state, OursData& d, const char* key) {
  Customers& f = *d.ours;
  std::size_t i = 0;
  for (auto _ : state) {
    setKey(key, f.buffer(), d.sampled[i++ % d.sampled.size()]);
    f.setOrderAt(key);
    f.next();
    benchmark::DoNotOptimize(f.buffer());
  }
}

inline void oursReget(benchmark::State& state, OursData& d) {
  Customers& f = *d.ours;
  std::size_t i = 0;
  for (auto _ : state) {
    f.reget(d.positions[i++ % d.positions.size()]);
    std::string pos = f.position(CUS_PRI_CUSTOMERID);
    benchmark::DoNotOptimize(pos);
  }
}

// ---- the browse ------------------------------------------------------------------

// The browse open on one data set, the file held by the bench for the whole
// run, as when another window uses it, so that opening the browse is its own
// work and not the database's.
struct Session {
  Session(SelectData select, int records) {
    select(records);
    InitializeGlobals();
    CUSTOMERS.open();
    CustomersUseCount = 1;
  }
  ~Session() {
    CUSTOMERS.close();
    CustomersUseCount = 0;
  }
  void start() {
    ui.start(VIEWCUSTOMERS);
    ui.use("Browse the Customers File");
  }
  rt::Control& list() { return ui.control("?BROWSE:1"); }
  Long rowId(int row) { return static_cast<Long>(list().from->cell(row, 1).number()); }
  int rows() { return list().from->rowCount(); }
  rt::headless::Driver ui;
};

inline void oursOpen(benchmark::State& state, SelectData select, int records) {
  Session s(select, records);
  for (auto _ : state) {
    s.start();
    s.ui.press("?CLOSE");
  }
}

inline void oursLineDown(benchmark::State& state, SelectData select, int records) {
  Session s(select, records);
  s.start();
  s.ui.scroll("?BROWSE:1", rt::event::PageDown);   // the highlight on the bottom row
  for (auto _ : state) {
    if (s.rowId(s.rows()) > records - 2) {
      state.PauseTiming();
      s.ui.scroll("?BROWSE:1", rt::event::ScrollTop);
      s.ui.scroll("?BROWSE:1", rt::event::PageDown);
      state.ResumeTiming();
    }
    s.ui.scroll("?BROWSE:1", rt::event::ScrollDown);
  }
  s.ui.press("?CLOSE");
}

inline void oursPageDown(benchmark::State& state, SelectData select, int records) {
  Session s(select, records);
  s.start();
  for (auto _ : state) {
    if (s.rowId(s.rows()) > records - 2 * PageRows) {
      state.PauseTiming();
      s.ui.scroll("?BROWSE:1", rt::event::ScrollTop);
      state.ResumeTiming();
    }
    s.ui.scroll("?BROWSE:1", rt::event::PageDown);
  }
  s.ui.press("?CLOSE");
}

inline void oursToBottom(benchmark::State& state, SelectData select, int records) {
  Session s(select, records);
  s.start();
  for (auto _ : state) s.ui.scroll("?BROWSE:1", rt::event::ScrollBottom);
  s.ui.press("?CLOSE");
}

inline void oursTypedLetter(benchmark::State& state, SelectData select, int records) {
  Session s(select, records);
  s.start();
  s.ui.selectRow("?CURRENTTAB", 2);   // by company
  int i = 0;
  for (auto _ : state) {
    const char* letter = ++i % 2 ? "m" : "g";
    s.ui.key("?BROWSE:1", rt::key::of(letter[0]), letter);
  }
  s.ui.press("?CLOSE");
}

inline void oursThumbTo37(benchmark::State& state, SelectData select, int records) {
  Session s(select, records);
  s.start();
  for (auto _ : state) s.ui.dragThumb("?BROWSE:1", 37);
  s.ui.press("?CLOSE");
}

inline void oursTabSwitch(benchmark::State& state, SelectData select, int records) {
  Session s(select, records);
  s.start();
  int tab = 1;
  for (auto _ : state) {
    tab = tab == 1 ? 2 : 1;
    s.ui.selectRow("?CURRENTTAB", tab);
  }
  s.ui.press("?CLOSE");
}

}  // namespace zbench
