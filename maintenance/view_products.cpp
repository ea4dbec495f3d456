// VIEWPRODUCTS: the browse of the products file, by number or product name.
#include "data/files.h"
#include "maintenance/procedures.h"
#include "maintenance/browse.h"
#include "maintenance/update_forms.h"

namespace {

// Describes the products browse in one constant record, built on first use and kept for the rest
// of the run, and passes it to RunBrowse, which does all the work.
const BrowseInstance& ProductsBrowse() {
  // Tabs refer to orders by number: the first tab has 2, so it uses PRO_PRI_PRODUCTSID, the same
  // order as primaryOrder. The four columns of listFormat stand in the sequence of viewFields and
  // have to be moved with them.
  static const BrowseInstance row{
      .procedure = "VIEWPRODUCTS",
      .title = "Browse the Products File",
      .width = 315,
      .height = 188,
      .helpContext = "ViewProducts",
      .paging = {.table = "VIEWPRODUCTS",
                 .fileRow = &ProductsRow,
                 .viewFields = {"PRODUCTSID", "PRODUCT", "NOTES", "LISTPRICE"},
                 .orders = {{1, PRO_BYPRODUCT, "PRODUCT"}, {2, PRO_PRI_PRODUCTSID, "PRODUCTSID"}}},
      .tabs = {{"PRO:Pri:ProductsID", 2}, {"PRO:ByProduct", 1}},
      .primaryOrder = 2,
      .updateForm = UPDATEPRODUCTS,
      .listFormat = "48R(2)|M~Products ID~C(0)@n10@80L(2)|M~Product~L(2)@s20@80L(2)|M~Notes~L(2)@s255@"
                    "44R(2)|M~List Price~C(0)@n10@",
      .at = {.list = {8, 20, 300, 124},
             .select = {117, 151, 45, 14},
             .insert = {166, 151, 45, 14},
             .change = {215, 151, 45, 14},
             .remove = {264, 151, 45, 14},
             .sheet = {8, 4, 304, 164},
             .close = {215, 172, 45, 14},
             .help = {264, 172, 45, 14}}};
  return row;
}

}  // namespace

void VIEWPRODUCTS() { RunBrowse(ProductsBrowse()); }
