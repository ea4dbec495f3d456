// One update engine and one delete engine over a table of the files.
#include "maintenance/integrity.h"

#include <string>

#include "data/files.h"
#include "common/standard_message.h"

namespace {

constexpr int TransactionTimeoutSeconds = 2;

enum Message : Long { UpdateOperationError = 15, DeleteOperationError = 17, TransactionFramingError = 34,
                      RecordWasNotUpdated = 38 };

struct Guarded {
  rt::DataFile& file;
  const char* key;        // the key a record is found again by; "" = its place in the file
  const char* fileText;   // the file as messages name it
};

Guarded control() { return {CONTROL, "", "Control"}; }
Guarded customers() { return {CUSTOMERS, CUS_PRI_CUSTOMERID, "Customers"}; }
Guarded products() { return {PRODUCTS, PRO_PRI_PRODUCTSID, "Products"}; }

Long UpdateRecord(const Guarded& g) {
  if (!g.file.begin(TransactionTimeoutSeconds).ok()) {
    SaveErrorState();
    StandardMessage(TransactionFramingError, "Update", g.fileText);
    return 1;
  }
  // Kept per call: while a message is up other threads update records too.
  const std::string position = g.file.position(g.key);
  if (g.file.put().ok() && g.file.commit().ok()) return 0;
  SaveErrorState();
  const Long code = GLO.ERRORCODE;
  g.file.rollback();
  if (code == rt::err::RecordChanged) {
    StandardMessage(RecordWasNotUpdated);
    g.file.watch();   // the next try is checked against the version shown now
    g.file.reget(position);
    return 2;
  }
  StandardMessage(UpdateOperationError, g.fileText);
  return 1;
}

Long DeleteRecord(const Guarded& g) {
  const std::string position = g.file.position(g.key);
  if (!g.file.begin(TransactionTimeoutSeconds).ok()) {
    SaveErrorState();
    StandardMessage(TransactionFramingError, "Delete", g.fileText);
    return 1;
  }
  // Not tested by itself: a record that is gone leaves nothing current, and
  // the delete then fails.
  g.file.reget(position);
  if (g.file.remove().ok() && g.file.commit().ok()) return 0;
  SaveErrorState();
  g.file.rollback();
  StandardMessage(DeleteOperationError, g.fileText);
  return 1;
}

}  // namespace

Long UpdateControlRecord() { return UpdateRecord(control()); }
Long UpdateCustomersRecord() { return UpdateRecord(customers()); }
Long UpdateProductsRecord() { return UpdateRecord(products()); }
Long DeleteCustomersRecord() { return DeleteRecord(customers()); }
Long DeleteProductsRecord() { return DeleteRecord(products()); }
