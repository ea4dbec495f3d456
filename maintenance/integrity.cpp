// One update engine and one delete engine over the files' rows.
#include "maintenance/integrity.h"

#include <string>

#include "data/files.h"
#include "common/standard_message.h"

namespace {

constexpr int TransactionTimeoutSeconds = 2;

Long UpdateRecord(const FileRow& row) {
  if (rt::Status begun = row.file.begin(TransactionTimeoutSeconds); !begun.ok()) {
    StandardMessage(Message::TransactionFramingError, begun, "Update", row.name);
    return 1;
  }
  // Kept per call: while a message is up other threads update records too.
  const std::string position = row.file.position(row.primaryKey);
  rt::Status s = row.file.put();
  if (s.ok()) s = row.file.commit();
  if (s.ok()) return 0;
  row.file.rollback();
  if (s.code == rt::err::RecordChanged) {
    StandardMessage(Message::RecordWasNotUpdated, s);
    row.file.watch();   // the next try is checked against the version shown now
    row.file.reget(position);
    return 2;
  }
  StandardMessage(Message::UpdateOperationError, s, row.name);
  return 1;
}

Long DeleteRecord(const FileRow& row) {
  const std::string position = row.file.position(row.primaryKey);
  if (rt::Status begun = row.file.begin(TransactionTimeoutSeconds); !begun.ok()) {
    StandardMessage(Message::TransactionFramingError, begun, "Delete", row.name);
    return 1;
  }
  // Not tested by itself: a record that is gone leaves nothing current, and
  // the delete then fails.
  row.file.reget(position);
  rt::Status s = row.file.remove();
  if (s.ok()) s = row.file.commit();
  if (s.ok()) return 0;
  row.file.rollback();
  StandardMessage(Message::DeleteOperationError, s, row.name);
  return 1;
}

}  // namespace

Long UpdateControlRecord() { return UpdateRecord(ControlRow); }
Long UpdateCustomersRecord() { return UpdateRecord(CustomersRow); }
Long UpdateProductsRecord() { return UpdateRecord(ProductsRow); }
Long DeleteCustomersRecord() { return DeleteRecord(CustomersRow); }
Long DeleteProductsRecord() { return DeleteRecord(ProductsRow); }
