// Test helpers for the browses and forms: filling the data files of a fresh
// folder, reading the page's rows, and a fixture that runs a procedure
// headless and lets go of the program's files afterwards.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "data/data.h"
#include "data/files.h"
#include "app/procedures.h"
#include "maintenance/paging.h"
#include "runtime/data_file.h"
#include "runtime/headless/driver.h"
#include "runtime/data_folder.h"
#include "support/records.h"

// Customers 1..n named "Company 001" ...
inline std::vector<CustomersRecord> NumberedCustomers(int n) {
  std::vector<CustomersRecord> out;
  for (int i = 1; i <= n; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "Company %03d", i);
    out.push_back(Customer(i, name));
  }
  return out;
}

inline void FillCustomers(const std::vector<CustomersRecord>& records) { FillFile(CUSTOMERS, records); }

// A page row as the customers record it shows.
inline CustomersRecord RowCustomer(const PageRow& row) {
  CustomersRecord r;
  std::memcpy(static_cast<void*>(&r), row.record.image.data(), sizeof r);
  return r;
}

inline std::vector<Long> PageIds(PagingState& page) {
  std::vector<Long> ids;
  for (int r = 1; r <= page.PageQueue.count(); ++r) ids.push_back(RowCustomer(page.PageQueue.at(r)).CUSTOMERID);
  return ids;
}

inline std::vector<Long> Range(Long from, Long to) {
  std::vector<Long> out;
  for (Long i = from; i <= to; ++i) out.push_back(i);
  return out;
}

// Lets go of the program's files whatever a test left open.
inline void ReleaseAllFiles() {
  for (rt::DataFile* f : {static_cast<rt::DataFile*>(&CUSTOMERS), static_cast<rt::DataFile*>(&PRODUCTS),
                          static_cast<rt::DataFile*>(&CONTROL)})
    while (f->isOpen()) f->close();
  CustomersUseCount = ProductsUseCount = ControlUseCount = 0;
}

// A fresh folder per test (on the server: a fresh schema too) and a headless
// driver for one program.
class HeadlessTest : public ::testing::Test {
 protected:
  explicit HeadlessTest(Store store = Store::SQLite) : folder(store) {
    InitializeGlobals();
    ui.emplace();
  }
  ~HeadlessTest() override {
    ui.reset();
    ReleaseAllFiles();
  }
  rt::headless::Driver& driver() { return *ui; }

  DataFolder folder;
  std::optional<rt::headless::Driver> ui;
};

constexpr int ListRowsShown = 12;   // the browse's list, 124 units high under its header

// The customers browse running as the program, on a file filled first.
class CustomersBrowseTest : public HeadlessTest {
 protected:
  using HeadlessTest::HeadlessTest;
  void Start(const std::vector<CustomersRecord>& records) {
    FillCustomers(records);
    driver().start(VIEWCUSTOMERS);
    ASSERT_NE(driver().find("Browse the Customers File"), nullptr);
  }
  rt::Control& List() { return driver().control("?BROWSE:1"); }
  std::vector<Long> ListIds() {
    std::vector<Long> ids;
    rt::ListSource* rows = List().from;
    for (int r = 1; r <= rows->rowCount(); ++r) ids.push_back(static_cast<Long>(rows->cell(r, 1).number()));
    return ids;
  }
  Long SelectedId() { return ListIds().at(static_cast<std::size_t>(List().selected - 1)); }
  std::string Records(const std::string& sql = "SELECT group_concat(CUSTOMERID) FROM CUSTOMERS") {
    return rawQuery("CUSTOMERS.db", sql);
  }
  std::string Title() { return driver().window()->title(); }
};
