// The "ours" side of the CUSTOMERS benchmarks, the same for every store: the
// keyed-file driver's reads (next and previous in an order, set the order at a
// value, position and re-read) and the customers browse driven headless,
// each operation timed between pace.start() and pace.stop() (ratio_lines.h).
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
#include "app/main_frame.h"
#include "app/procedures.h"
#include "runtime/data_file.h"
#include "runtime/headless/driver.h"
#include "ratio_lines.h"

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
inline void oursRead(benchmark::State& state, Pace& pace, OursData& d, const char* key, bool backward) {
  Customers& f = *d.ours;
  f.setOrder(key);
  for (auto _ : state) {
    pace.start();
    bool read = (backward ? f.previous() : f.next()).ok();
    pace.stop(state);
    if (!read) f.setOrder(key);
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

inline void oursAtValue(benchmark::State& state, Pace& pace, OursData& d, const char* key) {
  Customers& f = *d.ours;
  std::size_t i = 0;
  for (auto _ : state) {
    const CustomersRecord& sample = d.sampled[i++ % d.sampled.size()];
    pace.start();
    setKey(key, f.buffer(), sample);
    f.setOrderAt(key);
    f.next();
    pace.stop(state);
    benchmark::DoNotOptimize(f.buffer());
  }
}

inline void oursReget(benchmark::State& state, Pace& pace, OursData& d) {
  Customers& f = *d.ours;
  std::size_t i = 0;
  for (auto _ : state) {
    const std::string& position = d.positions[i++ % d.positions.size()];
    pace.start();
    f.reget(position);
    std::string pos = f.position(CUS_PRI_CUSTOMERID);
    pace.stop(state);
    benchmark::DoNotOptimize(pos);
  }
}

// ---- the browse ------------------------------------------------------------------

// The frame of a program the user has had running for a while: its start-up
// checks and its about window are long past, and its menu starts procedures.
inline void RunningFrame() {
  rt::Window frame(MainFrameDefinition());
  frame.open();
  RunFrame(frame);
}

// The browse on one data set, opened from the running frame's menu as the
// user opens it. Warm, the file is held by the bench for the whole run, as
// when another window uses it, so that opening the browse is its own work and
// not the database's; cold, the browse opens the file itself.
struct Session {
  Session(SelectData select, int records, bool warm = true) : warm(warm) {
    select(records);
    InitializeGlobals();
    if (warm) {
      CUSTOMERS.open();
      CustomersUseCount = 1;
    }
    ui.start(RunningFrame);
    frame = ui.find("MAIN$APPFRAME");
    browseItem = frame->number("?VIEWVIEWCUSTOMERS");
    ui.use("Browse the Customers File");
  }
  ~Session() {
    if (warm) CUSTOMERS.close();
    CustomersUseCount = 0;
  }
  // The user picks View Customers in the frame's menu: the presenter hands
  // the frame the choice, and the threads run until the browse waits for a key.
  void start() {
    frame->userAccept(browseItem);
    ui.settle();
  }
  rt::Control& list() { return ui.control("?BROWSE:1"); }
  Long rowId(int row) { return static_cast<Long>(list().from->cell(row, 1).number()); }
  int rows() { return list().from->rowCount(); }
  bool warm;
  rt::headless::Driver ui;
  rt::Window* frame = nullptr;
  int browseItem = 0;
};

// From the menu to the first screen, the file held elsewhere (warm) or not
// yet open (cold: the open and its checks included).
inline void oursOpen(benchmark::State& state, Pace& pace, SelectData select, int records, bool warm) {
  Session s(select, records, warm);
  for (auto _ : state) {
    pace.start();
    s.start();
    pace.stop(state);
    s.ui.press("?CLOSE");
  }
}

inline void oursLineDown(benchmark::State& state, Pace& pace, SelectData select, int records) {
  Session s(select, records);
  s.start();
  s.ui.scroll("?BROWSE:1", rt::event::PageDown);   // the highlight on the bottom row
  for (auto _ : state) {
    if (s.rowId(s.rows()) > records - 2) {
      s.ui.scroll("?BROWSE:1", rt::event::ScrollTop);
      s.ui.scroll("?BROWSE:1", rt::event::PageDown);
    }
    pace.start();
    s.ui.scroll("?BROWSE:1", rt::event::ScrollDown);
    pace.stop(state);
  }
  s.ui.press("?CLOSE");
}

inline void oursPageDown(benchmark::State& state, Pace& pace, SelectData select, int records) {
  Session s(select, records);
  s.start();
  for (auto _ : state) {
    if (s.rowId(s.rows()) > records - 2 * PageRows) s.ui.scroll("?BROWSE:1", rt::event::ScrollTop);
    pace.start();
    s.ui.scroll("?BROWSE:1", rt::event::PageDown);
    pace.stop(state);
  }
  s.ui.press("?CLOSE");
}

inline void oursToBottom(benchmark::State& state, Pace& pace, SelectData select, int records) {
  Session s(select, records);
  s.start();
  for (auto _ : state) {
    s.ui.scroll("?BROWSE:1", rt::event::ScrollTop);
    pace.start();
    s.ui.scroll("?BROWSE:1", rt::event::ScrollBottom);
    pace.stop(state);
  }
  s.ui.press("?CLOSE");
}

inline void oursTypedLetter(benchmark::State& state, Pace& pace, SelectData select, int records) {
  Session s(select, records);
  s.start();
  s.ui.selectRow("?CURRENTTAB", 2);   // by company
  int i = 0;
  for (auto _ : state) {
    const char* letter = ++i % 2 ? "m" : "g";
    pace.start();
    s.ui.key("?BROWSE:1", rt::key::of(letter[0]), letter);
    pace.stop(state);
  }
  s.ui.press("?CLOSE");
}

inline void oursThumbTo37(benchmark::State& state, Pace& pace, SelectData select, int records) {
  Session s(select, records);
  s.start();
  for (auto _ : state) {
    s.ui.scroll("?BROWSE:1", rt::event::ScrollTop);
    pace.start();
    s.ui.dragThumb("?BROWSE:1", 37);
    pace.stop(state);
  }
  s.ui.press("?CLOSE");
}

inline void oursTabSwitch(benchmark::State& state, Pace& pace, SelectData select, int records) {
  Session s(select, records);
  s.start();
  int tab = 1;
  for (auto _ : state) {
    tab = tab == 1 ? 2 : 1;
    pace.start();
    s.ui.selectRow("?CURRENTTAB", tab);
    pace.stop(state);
  }
  s.ui.press("?CLOSE");
}

}  // namespace zbench
