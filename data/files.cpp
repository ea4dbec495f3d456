// The data files, their use counters and the direct read of the settings record.
#include "data/files.h"

rt::TypedFile<ControlRecord> CONTROL(controlFileDesc());
rt::TypedFile<CustomersRecord> CUSTOMERS(customersFileDesc());
rt::TypedFile<ProductsRecord> PRODUCTS(productsFileDesc());

Long& UseCount(rt::DataFile& file) {
  if (&file == &CONTROL) return ControlUseCount;
  if (&file == &CUSTOMERS) return CustomersUseCount;
  static Long unknownFile = 0;
  return &file == &PRODUCTS ? ProductsUseCount : unknownFile;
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
