// The data files, their rows and the direct read of the settings record.
#include "data/files.h"

#include <cassert>

rt::TypedFile<ControlRecord> CONTROL(controlFileDesc());
rt::TypedFile<CustomersRecord> CUSTOMERS(customersFileDesc());
rt::TypedFile<ProductsRecord> PRODUCTS(productsFileDesc());

const FileRow ControlRow{CONTROL, ControlUseCount, "", "", "Control", {CONTROL, ControlDitto}};
const FileRow CustomersRow{CUSTOMERS, CustomersUseCount, CUS_PRI_CUSTOMERID, "CUS:Pri:CustomerID", "Customers",
                           {CUSTOMERS, CustomersDitto}};
const FileRow ProductsRow{PRODUCTS, ProductsUseCount, PRO_PRI_PRODUCTSID, "PRO:Pri:ProductsID", "Products",
                          {PRODUCTS, ProductsDitto}};

const FileRow& RowOf(const rt::DataFile& file) {
  if (&file == &CONTROL) return ControlRow;
  if (&file == &CUSTOMERS) return CustomersRow;
  assert(&file == &PRODUCTS && "the program has three data files");
  return ProductsRow;
}

rt::Status ReadControlDirectly() {
  rt::Status s = CONTROL.open(rt::access::OthersRead);
  // Another station that holds the file to write (its settings form is open)
  // excludes an open that denies writing. One read needs no such guard, since
  // it never sees half a write, so the look goes ahead sharing the file.
  if (s.code == rt::err::FileLocked) s = CONTROL.open(rt::access::Shared);
  // An answer of 52 means the file was open already; the open still counts
  // as one holder, so the close below lets go of this one only.
  bool opened = s.ok() || s.code == rt::err::AlreadyOpen;
  if (!opened) return s;
  s = CONTROL.setOrder();
  if (s.ok()) s = CONTROL.next();
  CONTROL.close();
  return rt::report(s);
}
