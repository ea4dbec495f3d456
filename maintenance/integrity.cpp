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
    row.file.watch();   // the next try is checked against the version shown now
    // The other station's version is announced only once it is in the buffer:
    // when it cannot be read (its number changed meanwhile, or it is gone),
    // the user's values stay and the failed read is what is reported.
    if (const rt::Status read = row.file.reget(position); !read.ok()) {
      StandardMessage(Message::RecordRetrievalError, read, row.name);
      return 1;
    }
    StandardMessage(Message::RecordWasNotUpdated, s);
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
