// The data files and their open and close protocols.
#include "app/files.h"

#include "common/check_open_file.h"

rt::TypedFile<ControlRecord> CONTROL(controlFileDesc());
rt::TypedFile<CustomersRecord> CUSTOMERS(customersFileDesc());
rt::TypedFile<ProductsRecord> PRODUCTS(productsFileDesc());

Long& UseCount(rt::DataFile& file) {
  if (&file == &CONTROL) return ControlUseCount;
  if (&file == &CUSTOMERS) return CustomersUseCount;
  static Long unknownFile = 0;
  return &file == &PRODUCTS ? ProductsUseCount : unknownFile;
}

bool UseFile(rt::DataFile& file) {
  Long& users = UseCount(file);
  if (users == 0) CheckOpenFile(file);
  ++users;
  return true;
}

void ReleaseFile(rt::DataFile& file, bool& held) {
  if (!held) return;
  held = false;
  Long& users = UseCount(file);
  if (users > 0 && --users == 0) file.close();
}

rt::Status ReadControlDirectly() {
  rt::Status s = CONTROL.open(rt::access::OthersRead);
  // An answer of 52 means the file was open already; the open still counts
  // as one holder, so the close below lets go of this one only.
  bool opened = s.ok() || s.code == rt::err::AlreadyOpen;
  if (!opened) return s;
  s = CONTROL.setOrder();
  if (s.ok()) s = CONTROL.next();
  CONTROL.close();
  return rt::report(s);
}
