// Access modes between stations on the server, the same way the SQLite files
// keep them: each open holds session advisory locks, one per marker that
// applies to it (it reads, it writes, it denies reading, it denies writing),
// shared with the other holders of the same marker; an open first checks that
// no other session holds a marker that clashes with its mode, under the
// file's gate lock so that check and take are one step. Session locks end
// with the connection, and so with the process. The file's writer lock is the
// one that a transaction holds to its end and every write for its statement:
// one writer at a time, as in a SQLite file.
#pragma once
#include <cstdint>
#include <string>

#include "runtime/detail/file_pg_connection.h"
#include "runtime/status.h"

namespace rt::detail {

class PgShareLock {
 public:
  // The locks of `accessMode` (rt::access codes) for the file `fileId`
  // (lockIdOf) on connection `c`. 32 when another session's mode excludes
  // ours, after waiting up to `waitSeconds` for such sessions to let go.
  Status acquire(PgConnection& c, std::int32_t fileId, int accessMode, int waitSeconds = 0);
  // The writer lock as SQL, for statements that take it ("pg_advisory_xact_lock(a, b)").
  static std::string writerLock(std::int32_t fileId);
  static std::string tryWriterLock(std::int32_t fileId);

 private:
  Status tryAcquire(PgConnection& c, std::int32_t fileId, int accessMode, bool& taken);
};

}  // namespace rt::detail
