// Instance tables that name a field, key or control their file or window does
// not have stop the program when they load, with a halt text naming the table
// and the name, before anything is read or shown through the name.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/table_names.h"
#include "data/files.h"
#include "maintenance/integrity.h"
#include "maintenance/paging.h"
#include "maintenance/update_form.h"
#include "runtime/headless/driver.h"

namespace {

std::function<void()> load;
void runLoad() { load(); }

struct Halt {
  std::string text;
  int exitCode;
  bool windowShown;
};

Halt Loading(std::function<void()> what) {
  load = std::move(what);
  rt::headless::Driver ui;
  ui.start(runLoad);
  ui.settle();
  return {ui.haltText(), ui.exitCode(), ui.window() != nullptr};
}

PagingInstance CustomersList(std::vector<std::string> fields, PagingOrder order) {
  return {.table = "VIEWCUSTOMERS", .fileRow = &CustomersRow, .viewFields = std::move(fields), .orders = {order}};
}

UpdateFormInstance CustomersFormWith(const char* secondField) {
  return {.procedure = "UPDATECUSTOMERS",
          .fileRow = &CustomersRow,
          .updateRecord = UpdateCustomersRecord,
          .deleteRecord = DeleteCustomersRecord,
          .windowTitle = "Update the Customers File",
          .width = 200,
          .height = 100,
          .fields = {{"&Customer ID:", "CUSTOMERID", "n10", {8, 20}, {64, 20, 44, 10}},
                     {"&Company:", secondField, "s40", {8, 34}, {64, 34, 164, 10}}}};
}

TEST(InstanceTables, AMisspeltNameStopsTheProgramNamingTableAndName) {
  struct Case {
    const char* what;
    std::function<void()> load;
    const char* haltText;
  } cases[] = {
      {"a list column",
       [] { PagingState page(CustomersList({"CUSTOMERID", "COMPANYY"}, {1, CUS_BYCOMPANY, "COMPANY"})); },
       "VIEWCUSTOMERS names the field COMPANYY, which CUSTOMERS does not have."},
      {"an order's key field",
       [] { PagingState page(CustomersList({"COMPANY"}, {1, CUS_BYCOMPANY, "COMPAN"})); },
       "VIEWCUSTOMERS names the field COMPAN, which CUSTOMERS does not have."},
      {"an order's key",
       [] { PagingState page(CustomersList({"COMPANY"}, {1, "CUS:BYCOMPANYY", "COMPANY"})); },
       "VIEWCUSTOMERS names the key CUS:BYCOMPANYY, which CUSTOMERS does not have."},
      {"a form field",
       [] { RunUpdateForm(CustomersFormWith("COMPNAY")); },
       "UPDATECUSTOMERS names the field COMPNAY, which CUSTOMERS does not have."},
  };
  for (const Case& c : cases) {
    Halt h = Loading(c.load);
    EXPECT_EQ(h.text, c.haltText) << c.what;
    EXPECT_EQ(h.exitCode, BadTableExitCode) << c.what;
    EXPECT_FALSE(h.windowShown) << c.what;
  }
}

// The names are resolved once per instance and kept; one that halted is not
// kept, so every window made from that instance halts the same way.
TEST(InstanceTables, AnInstanceThatHaltedHaltsAgainWhenUsedAgain) {
  static const PagingInstance bad = CustomersList({"CUSTOMERID", "COMPANYY"}, {1, CUS_BYCOMPANY, "COMPANY"});
  for (int use = 1; use <= 2; ++use) {
    Halt h = Loading([] { PagingState page(bad); });
    EXPECT_EQ(h.text, "VIEWCUSTOMERS names the field COMPANYY, which CUSTOMERS does not have.") << use;
    EXPECT_FALSE(h.windowShown) << use;
  }
  EXPECT_FALSE(bad.names.resolved);
}

}  // namespace
