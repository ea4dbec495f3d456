// UPDATEPRODUCTS: the update form of the products file.
#include <type_traits>

#include "data/files.h"
#include "maintenance/integrity.h"
#include "maintenance/update_form.h"
#include "maintenance/update_forms.h"

// Describes the products form as one row of data for the same engine that runs the customers form.
// A record type that memcpy cannot copy has to fail here, since the snapshot and the ditto copy
// are made that way.
static_assert(std::is_trivially_copyable_v<ProductsRecord>, "the form copies records as images");

namespace {

// The list starts with the number field, as ResolveFormFields asserts. The last field row ends at
// 72, the sheet at 76 and the buttons start at 80, so the three move together.
const UpdateFormInstance& ProductsForm() {
  static const UpdateFormInstance row{
      .procedure = "UPDATEPRODUCTS",
      .fileRow = &ProductsRow,
      .updateRecord = UpdateProductsRecord,
      .deleteRecord = DeleteProductsRecord,
      .insertTitle = "Adding a Products Record",
      .changeTitle = "Changing a Products Record",
      .windowTitle = "Update the Products File",
      .width = 358,
      .height = 98,
      .helpContext = "UpdateProducts",
      .sheet = {4, 4, 350, 72},
      .fields = {{"Products &ID:", "PRODUCTSID", "n10", {8, 20}, {64, 20, 44, 10}},
                 {"&Product:", "PRODUCT", "s20", {8, 34}, {64, 34, 84, 10}},
                 {"&Notes:", "NOTES", "s255", {8, 48}, {64, 48, 286, 10}},
                 {"&List Price:", "LISTPRICE", "n10", {8, 62}, {64, 62, 44, 10}}},
      .ok = {211, 80, 45, 14},
      .cancel = {260, 80, 45, 14},
      .help = {309, 80, 45, 14}};
  return row;
}

}  // namespace

void UPDATEPRODUCTS() { RunUpdateForm(ProductsForm()); }
