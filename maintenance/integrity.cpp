// One update engine and one delete engine over a table of the files.
#include "maintenance/integrity.h"

#include <string>

#include "data/files.h"
#include "common/standard_message.h"

namespace {

constexpr int TransactionTimeoutSeconds = 2;

struct Guarded {
  rt::DataFile& file;
  const char* key;        // the key a record is found again by; "" = its place in the file
  const char* fileText;   // the file as messages name it
};

Guarded control() { return {CONTROL, "", "Control"}; }
Guarded customers() { return {CUSTOMERS, CUS_PRI_CUSTOMERID, "Customers"}; }
Guarded products() { return {PRODUCTS, PRO_PRI_PRODUCTSID, "Products"}; }

Long UpdateRecord(const Guarded& g) {
  if (rt::Status begun = g.file.begin(TransactionTimeoutSeconds); !begun.ok()) {
    StandardMessage(Message::TransactionFramingError, begun, "Update", g.fileText);
    return 1;
  }
  // Kept per call: while a message is up other threads update records too.
  const std::string position = g.file.position(g.key);
  rt::Status s = g.file.put();
  if (s.ok()) s = g.file.commit();
  if (s.ok()) return 0;
  g.file.rollback();
  if (s.code == rt::err::RecordChanged) {
    StandardMessage(Message::RecordWasNotUpdated, s);
    g.file.watch();   // the next try is checked against the version shown now
    g.file.reget(position);
    return 2;
  }
  StandardMessage(Message::UpdateOperationError, s, g.fileText);
  return 1;
}

Long DeleteRecord(const Guarded& g) {
  const std::string position = g.file.position(g.key);
  if (rt::Status begun = g.file.begin(TransactionTimeoutSeconds); !begun.ok()) {
    StandardMessage(Message::TransactionFramingError, begun, "Delete", g.fileText);
    return 1;
  }
  // Not tested by itself: a record that is gone leaves nothing current, and
  // the delete then fails.
  g.file.reget(position);
  rt::Status s = g.file.remove();
  if (s.ok()) s = g.file.commit();
  if (s.ok()) return 0;
  g.file.rollback();
  StandardMessage(Message::DeleteOperationError, s, g.fileText);
  return 1;
}

}  // namespace

Long UpdateControlRecord() { return UpdateRecord(control()); }
Long UpdateCustomersRecord() { return UpdateRecord(customers()); }
Long UpdateProductsRecord() { return UpdateRecord(products()); }
Long DeleteCustomersRecord() { return DeleteRecord(customers()); }
Long DeleteProductsRecord() { return DeleteRecord(products()); }
