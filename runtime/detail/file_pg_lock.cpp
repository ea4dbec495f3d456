// Share modes and the writer lock on the server's advisory locks. A lock's
// key is two numbers: the marker within Zentil's space, and the file.
#include "runtime/detail/file_pg_lock.h"

#include <chrono>

#include "runtime/detail/file_errors.h"
#include "runtime/detail/file_share_lock.h"
#include "runtime/wait.h"

namespace rt::detail {
namespace {

constexpr std::int32_t Space = 0x5A540000;   // "ZT"
enum Marker { Reads = 1, Writes = 2, DeniesRead = 3, DeniesWrite = 4, Gate = 5, Writer = 6 };

std::string key(Marker m, std::int32_t fileId) {
  return std::to_string(Space + m) + ", " + std::to_string(fileId);
}

}  // namespace

std::string PgShareLock::writerLock(std::int32_t fileId) { return "pg_advisory_xact_lock(" + key(Writer, fileId) + ")"; }

std::string PgShareLock::tryWriterLock(std::int32_t fileId) {
  return "pg_try_advisory_xact_lock(" + key(Writer, fileId) + ")";
}

Status PgShareLock::acquire(PgConnection& c, std::int32_t fileId, int accessMode, int waitSeconds) {
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(waitSeconds);
  for (;;) {
    bool taken = false;
    Status s = tryAcquire(c, fileId, accessMode, taken);
    if (!s.ok()) return s;
    if (taken) return s;
    if (std::chrono::steady_clock::now() >= giveUp) return failure(err::FileLocked);
    pauseFor(std::chrono::milliseconds(50));   // the other windows go on meanwhile
  }
}

Status PgShareLock::tryAcquire(PgConnection& c, std::int32_t fileId, int accessMode, bool& taken) {
  ShareMode m = shareModeOf(accessMode);
  // A marker is free of other sessions when its exclusive lock can be had
  // (our own locks never stand in our way); the probe lets go at once.
  std::string clash;
  auto heldElsewhere = [&](Marker marker) {
    std::string k = key(marker, fileId);
    clash += (clash.empty() ? "" : " OR ") + std::string("CASE WHEN pg_try_advisory_lock(") + k +
              ") THEN NOT pg_advisory_unlock(" + k + ") ELSE true END";
  };
  if (m.reads) heldElsewhere(DeniesRead);
  if (m.writes) heldElsewhere(DeniesWrite);
  if (m.denyRead) heldElsewhere(Reads);
  if (m.denyWrite) heldElsewhere(Writes);
  std::string marks;
  auto mark = [&](bool applies, Marker marker) {
    if (applies) marks += "; SELECT pg_advisory_lock_shared(" + key(marker, fileId) + ")";
  };
  Status s = c.exec("SELECT pg_advisory_lock(" + key(Gate, fileId) + ")");
  PgResult r;
  if (s.ok()) s = c.exec("SELECT " + (clash.empty() ? std::string("false") : clash), &r);
  bool free = s.ok() && r.rows() == 1 && *r.text(0, 0) == 'f';
  if (s.ok() && free) {
    mark(m.reads, Reads);
    mark(m.writes, Writes);
    mark(m.denyRead, DeniesRead);
    mark(m.denyWrite, DeniesWrite);
    if (!marks.empty()) s = c.exec(marks.substr(2));
  }
  Status unlocked = c.exec("SELECT pg_advisory_unlock(" + key(Gate, fileId) + ")");
  if (s.ok()) s = unlocked;
  taken = s.ok() && free;
  return s;
}

}  // namespace rt::detail
