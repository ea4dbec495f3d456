// UPDATECUSTOMERS: the update form of the customers file.
#include <type_traits>

#include "data/files.h"
#include "maintenance/integrity.h"
#include "maintenance/update_form.h"
#include "maintenance/update_forms.h"

// Describes the customers form as one row of data and hands it to the shared form engine. The
// engine copies whole records with memcpy, into its snapshot and the ditto copy, so a record
// member such as a std::string has to stop the build here.
static_assert(std::is_trivially_copyable_v<CustomersRecord>, "the form copies records as images");

namespace {

// The row is static because the running form keeps a reference to it. The number field must stay
// first in the list, as the engine takes the prompt it returns the focus to from there.
const UpdateFormInstance& CustomersForm() {
  // Field rows are 14 units apart; the last ends at 142, the sheet at 146, and the buttons start
  // at 150, so another field moves all that follows.
  static const UpdateFormInstance row{
      .procedure = "UPDATECUSTOMERS",
      .fileRow = &CustomersRow,
      .updateRecord = UpdateCustomersRecord,
      .deleteRecord = DeleteCustomersRecord,
      .insertTitle = "Adding a Customers Record",
      .changeTitle = "Changing a Customers Record",
      .windowTitle = "Update the Customers File",
      .width = 236,
      .height = 168,
      .helpContext = "UpdateCustomers",
      .sheet = {4, 4, 228, 142},
      .fields = {{"Customer &ID:", "CUSTOMERID", "n10", {8, 20}, {64, 20, 44, 10}},
                 {"C&ompany:", "COMPANY", "s40", {8, 34}, {64, 34, 164, 10}},
                 {"Co&ntact:", "CONTACT", "s30", {8, 48}, {64, 48, 124, 10}},
                 {"&Address:", "ADDRESS", "s30", {8, 62}, {64, 62, 124, 10}},
                 {"&City:", "CITY", "s20", {8, 76}, {64, 76, 84, 10}},
                 {"&State:", "STATE", "s2", {8, 90}, {64, 90, 40, 10}},
                 {"&Zip:", "ZIP", "s5", {8, 104}, {64, 104, 40, 10}},
                 {"&Phone:", "PHONE", "P(###)###-####P", {8, 118}, {64, 118, 60, 10}},
                 {"&Fax:", "FAX", "P(###)###-####P", {8, 132}, {64, 132, 60, 10}}},
      .ok = {89, 150, 45, 14},
      .cancel = {138, 150, 45, 14},
      .help = {187, 150, 45, 14}};
  return row;
}

}  // namespace

void UPDATECUSTOMERS() { RunUpdateForm(CustomersForm()); }
