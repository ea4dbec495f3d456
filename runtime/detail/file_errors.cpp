// Error codes and texts of the keyed-file driver.
#include "runtime/detail/file_errors.h"

#include <sqlite3.h>

namespace rt::detail {

const char* errorText(int code) {
  switch (code) {
    case err::None: return "";
    case err::FileMissing: return "File Not Found";
    case err::BadPosition: return "Entry Not Found";
    case err::FileLocked: return "File Is Locked";
    case err::NoRecord: return "Record Not Available";
    case err::DuplicateKey: return "Creates Duplicate Key";
    case err::KeysInvalid: return "Keys Must Be Rebuilt";
    case err::InvalidFile: return "Invalid Data File";
    case err::AlreadyOpen: return "File Already Open";
    case err::RecordChanged: return "Record Changed By Another Station";
    case err::DriverError: return "Driver Error";
    default: return "Error";
  }
}

Status failure(int code) { return Status::failure(code, errorText(code)); }

Status driverFailure(int driverCode, const std::string& message) {
  return Status::driver(driverCode, message);
}

Status fromSqlite(sqlite3* db, int rc) {
  switch (rc & 0xFF) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE: return Status::success();
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return failure(err::FileLocked);
    case SQLITE_CORRUPT: return failure(err::KeysInvalid);
    case SQLITE_NOTADB: return failure(err::InvalidFile);
    case SQLITE_CONSTRAINT:
      if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY)
        return failure(err::DuplicateKey);
      break;
    default: break;
  }
  return driverFailure(rc, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
}

}  // namespace rt::detail
