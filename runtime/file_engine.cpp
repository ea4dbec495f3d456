// Connection, statements and transactions of one data file.
#include "runtime/file_engine.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstring>

#include "runtime/data_file.h"
#include "runtime/file_errors.h"

namespace rt::detail {
namespace {

// Holds one SQLite data file open under a share lock, hands out its prepared statements and runs
// one transaction at a time. open() takes the lock before it connects, and a failure after
// connecting goes through close(), which undoes both. Statements are compiled on first request
// into slots that close() empties. Opening, closing, committing and rolling back each raise the
// generation, which makes a cursor drop the rows it has read ahead.
bool exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

constexpr int WriteWaitMs = DefaultWriteWaitSeconds * 1000;

}  // namespace

std::string lockPath(const std::string& dbPath) { return dbPath + ".lock"; }

// The journal mode is read first, so that a file already in WAL is not switched again and a
// read-only connection leaves the mode as it finds it.
Status configureConnection(sqlite3* db, bool readOnly) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr);
  std::string mode;
  if (rc == SQLITE_OK) rc = sqlite3_step(st);
  if (rc == SQLITE_ROW) {
    const unsigned char* t = sqlite3_column_text(st, 0);
    mode = t ? reinterpret_cast<const char*>(t) : "";
    rc = SQLITE_OK;
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_OK) return fromSqlite(db, rc);
  if (mode != "wal" && !readOnly) {
    rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fromSqlite(db, rc);
  }
  rc = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
  // Reads through a memory map: on a large file, records read in key order
  // come from all over it, and the map spares a system call per page.
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, "PRAGMA mmap_size=1073741824", nullptr, nullptr, nullptr);
  return fromSqlite(db, rc);
}

FileEngine::FileEngine(const FileDesc& desc) : schema(desc) {}

FileEngine::~FileEngine() { close(); }

Status FileEngine::open(const std::string& path, int accessMode) {
  close();
  int wait = recoverSeconds;
  // The wait serves one open only: it is cleared before the first early return, so a failed
  // attempt uses it up too.
  recoverSeconds = 0;
  if (!exists(path)) return failure(err::FileMissing);
  if (Status s = lock_.acquire(lockPath(path), accessMode, true, wait); !s.ok()) return s;
  if (!exists(path)) {   // removed while we waited for its holder
    lock_.release();
    return failure(err::FileMissing);
  }
  // Only the low four bits decide between read-only and read-write here; the lock is given the
  // whole access mode.
  bool readOnly = (accessMode & 0x0F) == access::ReadOnly;
  // Without SQLITE_OPEN_CREATE a missing file is an error, not a new empty database. NOMUTEX means
  // SQLite does not serialize calls, so two threads must not use this connection at the same time.
  int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
  int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
  Status s = rc == SQLITE_OK ? Status::success() : fromSqlite(db_, rc);
  if (s.ok()) {
    sqlite3_extended_result_codes(db_, 1);
    // Set before the settings and checks below, so that they also wait for a busy file instead of
    // failing at once.
    sqlite3_busy_timeout(db_, WriteWaitMs);
    s = configureConnection(db_, readOnly);
  }
  if (s.ok()) s = checkShape(db_, schema);
  if (s.ok()) s = checkKeys(db_, schema);
  if (!s.ok()) {
    close();
    return s;
  }
  access_ = accessMode;
  // Four statements for each order, with one order more than there are keys, because order -1
  // reads by rowid alone.
  pages_.assign(4 * (schema.desc.keys.size() + 1), nullptr);
  pagesFrom_.assign(2 * schema.desc.keys.size(), nullptr);
  duplicates_.assign(schema.desc.keys.size(), nullptr);
  holders = 1;
  ++generation;
  return s;
}

void FileEngine::close() {
  finalizeAll();
  if (db_) {
    // The open transaction is given up, not committed: closing without commit() loses its changes.
    if (inTx_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db_);
  }
  db_ = nullptr;
  inTx_ = false;
  txThread_ = 0;
  holders = 0;
  quickScan = false;
  // The lock goes last, after the connection is closed, so that the next holder does not overlap
  // with this one.
  lock_.release();
  ++generation;
}

// Finalizing a null statement does nothing, so unused slots need no test. Emptied slots make
// prepared() compile afresh after the next open.
void FileEngine::finalizeAll() {
  for (sqlite3_stmt*& st : pages_) sqlite3_finalize(st), st = nullptr;
  for (sqlite3_stmt*& st : pagesFrom_) sqlite3_finalize(st), st = nullptr;
  for (sqlite3_stmt*& st : duplicates_) sqlite3_finalize(st), st = nullptr;
  for (sqlite3_stmt** st : {&byRowid_, &insert_, &update_, &remove_, &count_}) sqlite3_finalize(*st), *st = nullptr;
}

// Returns null when the file is closed or the SQL does not compile. The slot then stays empty and
// the next call tries again.
sqlite3_stmt* FileEngine::prepared(sqlite3_stmt*& slot, const std::string& sql) {
  if (!slot && db_) sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &slot, nullptr);
  return slot;
}

sqlite3_stmt* FileEngine::page(int order, bool backward, bool sameValue) {
  // Order -1 takes slots 0 to 3. Order 0, backward, same value gives 4 * 1 + 2 + 1 = 7.
  return prepared(pages_[static_cast<std::size_t>(4 * (order + 1) + (backward ? 2 : 0) + (sameValue ? 1 : 0))],
                  schema.page(order, backward, sameValue));
}
// There are no slots for order -1 here, so the order must be a key's index, from 0 up.
sqlite3_stmt* FileEngine::pageFrom(int order, bool backward) {
  return prepared(pagesFrom_[static_cast<std::size_t>(2 * order + (backward ? 1 : 0))],
                  schema.pageFrom(order, backward));
}
sqlite3_stmt* FileEngine::byRowid() { return prepared(byRowid_, schema.byRowid()); }
sqlite3_stmt* FileEngine::insert() { return prepared(insert_, schema.insert()); }
sqlite3_stmt* FileEngine::update() { return prepared(update_, schema.update()); }
sqlite3_stmt* FileEngine::remove() { return prepared(remove_, schema.remove()); }
sqlite3_stmt* FileEngine::count() { return prepared(count_, schema.countAll()); }
sqlite3_stmt* FileEngine::duplicate(int key) {
  return prepared(duplicates_[static_cast<std::size_t>(key)], schema.duplicate(key));
}

Status FileEngine::exec(const char* sql) { return result(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr)); }

Status FileEngine::result(int rc) const { return fromSqlite(db_, rc); }

Status FileEngine::begin(int timeoutSeconds, int thread) {
  if (inTx_) return driverFailure(SQLITE_MISUSE, "a transaction is already open on " + schema.desc.label);
  sqlite3_busy_timeout(db_, timeoutSeconds > 0 ? timeoutSeconds * 1000 : 0);
  // IMMEDIATE takes the write lock now, so a conflict with another writer shows here and not at
  // the first change.
  Status s = exec("BEGIN IMMEDIATE");
  // The usual wait is restored before the result is looked at, so a failed begin does not leave
  // the caller's timeout in force.
  sqlite3_busy_timeout(db_, WriteWaitMs);
  if (!s.ok()) return s;
  inTx_ = true;
  txThread_ = thread;
  return s;
}

Status FileEngine::commit() {
  if (!inTx_) return driverFailure(SQLITE_MISUSE, "no transaction is open on " + schema.desc.label);
  Status s = exec("COMMIT");
  if (!s.ok()) {
    // A commit that cannot finish leaves nothing open behind it.
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  inTx_ = false;
  txThread_ = 0;
  // Raised after a failed commit as well, since rows read during the transaction may hold changes
  // that were rolled back.
  ++generation;
  return s;
}

Status FileEngine::rollback() {
  // Having nothing to roll back is a success, whereas commit() without a transaction is reported
  // as misuse.
  if (!inTx_) return Status::success();
  Status s = exec("ROLLBACK");
  inTx_ = false;
  txThread_ = 0;
  ++generation;
  return s;
}

}  // namespace rt::detail
