// VIEWCUSTOMERS: the browse of the customers file, by number, company,
// contact or state.
#include "data/files.h"
#include "maintenance/procedures.h"
#include "maintenance/browse.h"
#include "maintenance/update_forms.h"

namespace {

// Describes the customers browse in one constant record and hands it to RunBrowse, which does all
// the work. The record is built on the first call and shared by later ones, so it holds only
// settings and nothing about a particular opening.
const BrowseInstance& CustomersBrowse() {
  // The number in a tab entry picks the order with the same number, not the same place: the first
  // tab has 4, which is CUS_PRI_CUSTOMERID and also primaryOrder. The listFormat names no fields,
  // so its nine columns follow the sequence of viewFields; change both together.
  static const BrowseInstance row{
      .procedure = "VIEWCUSTOMERS",
      .title = "Browse the Customers File",
      .width = 358,
      .height = 188,
      .helpContext = "ViewCustomers",
      .paging = {.table = "VIEWCUSTOMERS",
                 .fileRow = &CustomersRow,
                 .viewFields = {"CUSTOMERID", "COMPANY", "CONTACT", "ADDRESS", "CITY", "STATE", "ZIP", "PHONE",
                                "FAX"},
                 .orders = {{1, CUS_BYCOMPANY, "COMPANY"},
                            {2, CUS_BYCONTACT, "CONTACT"},
                            {3, CUS_BYSTATE, "STATE"},
                            {4, CUS_PRI_CUSTOMERID, "CUSTOMERID"}}},
      .tabs = {{"CUS:Pri:CustomerID", 4}, {"CUS:ByCompany", 1}, {"CUS:ByContact", 2}, {"CUS:ByState", 3}},
      .primaryOrder = 4,
      .updateForm = UPDATECUSTOMERS,
      .listFormat = "48R(2)|M~Customer ID~C(0)@n10@80L(2)|M~Company~L(2)@s40@80L(2)|M~Contact~L(2)@s30@"
                    "80L(2)|M~Address~L(2)@s30@80L(2)|M~City~L(2)@s20@24L(2)|M~State~L(2)@s2@"
                    "24L(2)|M~Zip~L(2)@s5@60L(2)|M~Phone~L(2)@P(###)###-####P@"
                    "60L(2)|M~Fax~L(2)@P(###)###-####P@",
      .at = {.list = {8, 20, 342, 124},
             .select = {158, 148, 45, 14},
             .insert = {207, 148, 45, 14},
             .change = {256, 148, 45, 14},
             .remove = {305, 148, 45, 14},
             .sheet = {4, 4, 350, 162},
             .close = {260, 170, 45, 14},
             .help = {309, 170, 45, 14}}};
  // The reference stays valid after the return because the record is static.
  return row;
}

}  // namespace

void VIEWCUSTOMERS() { RunBrowse(CustomersBrowse()); }
