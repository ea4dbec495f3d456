// Error values of the keyed-file driver: the system's own codes with their
// texts, and the mapping of what SQLite answers onto them (anything without a
// code of its own is 90 with SQLite's code and message).
#pragma once
#include <string>

#include "runtime/status.h"

struct sqlite3;

namespace rt::detail {

// The driver's own code (90) for a call out of order: a closed file, an
// unknown key or command, a second transaction.
constexpr int MisuseCode = 21;

// The text of one of the system's own codes.
const char* errorText(int code);
Status failure(int code);                 // that code with its text
Status driverFailure(int driverCode, const std::string& message);

// What SQLite's result `rc` on `db` means for the program.
Status fromSqlite(sqlite3* db, int rc);

}  // namespace rt::detail
