// Making a data file and rebuilding its keys. Both build a complete database
// under a temporary name and then put it in place in one step, so a process
// killed half-way leaves the old file (or none) and never a half-built one.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "runtime/data_file.h"
#include "runtime/detail/file_sqlite.h"
#include "runtime/detail/file_errors.h"

namespace rt::detail {
namespace {

bool exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

void removeDatabase(const std::string& path) {
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) ::unlink((path + suffix).c_str());
}

Status systemFailure(const std::string& what) {
  return driverFailure(errno, what + ": " + std::strerror(errno));
}

// Forces the file (or a folder's entries) to the disk.
bool syncPath(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

std::string folderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

std::string temporaryName(const std::string& path, const char* what) {
  return path + "." + what + "." + std::to_string(::getpid());
}

struct Connection {
  sqlite3* db = nullptr;
  ~Connection() { sqlite3_close_v2(db); }
  Status open(const std::string& path, int flags) {
    int rc = sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) sqlite3_extended_result_codes(db, 1);
    return fromSqlite(db, rc);
  }
  Status exec(const std::string& sql) { return fromSqlite(db, sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr)); }
  Status close() {
    int rc = sqlite3_close(db);
    Status s = fromSqlite(db, rc);
    if (rc == SQLITE_OK) db = nullptr;
    return s;
  }
};

// Builds the table, with the records of the data file at `from` when one is
// given, and the indexes in a new database at `path`, then switches it to the
// WAL journal. The records are copied from the old table itself, never
// through an index that may be damaged.
Status build(const Schema& schema, const std::string& path, const std::string* from) {
  removeDatabase(path);
  Connection c;
  Status s = c.open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  if (s.ok()) s = c.exec("PRAGMA main.journal_mode=OFF");
  if (s.ok()) s = c.exec("PRAGMA main.synchronous=OFF");
  if (s.ok() && from) {
    sqlite3_stmt* attach = nullptr;
    int rc = sqlite3_prepare_v2(c.db, "ATTACH DATABASE ?1 AS old", -1, &attach, nullptr);
    if (rc == SQLITE_OK) {
      sqlite3_bind_text(attach, 1, from->c_str(), -1, SQLITE_TRANSIENT);
      rc = sqlite3_step(attach);
    }
    sqlite3_finalize(attach);
    if (rc != SQLITE_DONE) s = fromSqlite(c.db, rc);
  }
  if (s.ok()) s = c.exec("BEGIN");
  if (s.ok()) s = c.exec(schema.createTable());
  if (s.ok() && from) s = c.exec(schema.copyRows("old"));
  for (const std::string& index : schema.createIndexes())
    if (s.ok()) s = c.exec(index);
  if (s.ok()) s = c.exec("COMMIT");
  if (s.ok() && from) s = c.exec("DETACH DATABASE old");
  if (s.ok()) s = c.exec("PRAGMA main.journal_mode=WAL");
  if (s.ok()) s = c.close();
  if (s.ok() && !syncPath(path)) s = systemFailure(path);
  if (!s.ok()) {
    c.close();
    removeDatabase(path);
  }
  return s;
}

}  // namespace

Status createFile(const Schema& schema, const std::string& path) {
  if (exists(path)) return driverFailure(SQLITE_CANTOPEN, path + " already exists");
  std::string fresh = temporaryName(path, "new");
  Status s = build(schema, fresh, nullptr);
  if (!s.ok()) return s;
  // link() puts the file in place only if no other process made one meanwhile.
  if (::link(fresh.c_str(), path.c_str()) != 0) {
    if (errno == EEXIST) {
      removeDatabase(fresh);
      return Status::success();   // another station created it first
    }
    if (::rename(fresh.c_str(), path.c_str()) != 0) {
      s = systemFailure(path);
      removeDatabase(fresh);
      return s;
    }
  }
  removeDatabase(fresh);
  clearKeysMark(lockPath(path));   // a mark left by a file that is gone
  syncPath(folderOf(path));
  return s;
}

Status rebuildKeys(const Schema& schema, const std::string& path) {
  if (Status s = inspectFile(schema, path, true); !s.ok()) return s;
  ShareLock alone;
  if (Status s = alone.acquire(lockPath(path), access::ReadWrite | access::DenyAll, true); !s.ok()) return s;
  Connection old;
  Status s = old.open(path, SQLITE_OPEN_READWRITE);
  if (s.ok()) s = checkShape(old.db, schema);
  if (s.ok()) s = configureConnection(old.db, false);
  if (!s.ok()) return s;
  std::string fresh = temporaryName(path, "rebuild");
  s = build(schema, fresh, &path);
  if (!s.ok()) return s;
  // Closing the last connection of the old file folds its journal into it;
  // a journal left behind would be replayed onto the new file.
  s = old.close();
  struct stat wal {};
  if (s.ok() && ::stat((path + "-wal").c_str(), &wal) == 0 && wal.st_size > 0)
    s = driverFailure(SQLITE_BUSY, path + " is still in use");
  if (s.ok() && ::rename(fresh.c_str(), path.c_str()) != 0) s = systemFailure(path);
  if (!s.ok()) {
    removeDatabase(fresh);
    return s;
  }
  ::unlink((path + "-wal").c_str());
  ::unlink((path + "-shm").c_str());
  alone.clearKeysMark();
  syncPath(folderOf(path));
  return s;
}

}  // namespace rt::detail
