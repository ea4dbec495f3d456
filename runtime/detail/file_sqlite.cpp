// The SQLite store: connection, statements, keyset pages, single records and
// transactions of one data file.
#include "runtime/detail/file_sqlite.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <functional>
#include <limits>

#include "runtime/data_file.h"
#include "runtime/detail/file_errors.h"
#include "runtime/hot_state.h"
#include "runtime/threads.h"

namespace rt::detail {
namespace {

bool exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

std::string folderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

Status systemFailure(const std::string& what) { return driverFailure(errno, what + ": " + std::strerror(errno)); }

// Whether the process may write the folder that holds `path` (its journal
// and side files are made there).
bool folderWritable(const std::string& path) { return ::access(folderOf(path).c_str(), W_OK) == 0; }

// What can be told of the file at `path` without opening it as a database,
// so that a file we refuse is left exactly as it was and nothing is made
// beside it: 2 missing, 47 not an SQLite database (an empty file too; the
// header is read where `readHeader` is set, else SQLite's first read tells), the
// system's reason when it is no plain file, cannot be read, or a mode that
// writes cannot write it or its folder.
Status lookAt(const std::string& path, bool writes, bool writableFolder, bool readHeader) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return errno == ENOENT ? failure(err::FileMissing) : systemFailure(path);
  // A folder, a pipe or a device in the file's place is refused with what it
  // is before anything opens it: opening a pipe waits for a writer, and with
  // it the whole program.
  if (S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    return systemFailure(path);
  }
  if (!S_ISREG(st.st_mode)) return driverFailure(EINVAL, path + ": not a regular file");
  if (st.st_size < 16) return failure(err::InvalidFile);
  if (readHeader) {
    // The header is read through SQLite's own file layer, never with a plain
    // open() and close(): closing any descriptor of a file drops every lock
    // this process holds on it, those of SQLite's connections to it included,
    // and SQLite's layer puts the close off while a connection holds a lock.
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    std::vector<std::max_align_t> room((static_cast<std::size_t>(vfs->szOsFile) + sizeof(std::max_align_t) - 1) /
                                       sizeof(std::max_align_t));
    auto* file = reinterpret_cast<sqlite3_file*>(room.data());
    int flags = 0;
    errno = 0;
    if (vfs->xOpen(vfs, path.c_str(), file, SQLITE_OPEN_READONLY | SQLITE_OPEN_MAIN_DB, &flags) != SQLITE_OK) {
      if (file->pMethods) file->pMethods->xClose(file);
      if (errno == 0) errno = EACCES;
      return systemFailure(path);
    }
    char header[16] = {};
    const int read = file->pMethods->xRead(file, header, sizeof header, 0);
    file->pMethods->xClose(file);
    if (read != SQLITE_OK || std::memcmp(header, "SQLite format 3", 16) != 0) return failure(err::InvalidFile);
  } else if (::access(path.c_str(), R_OK) != 0) {
    return systemFailure(path);
  }
  if (writes && ::access(path.c_str(), W_OK) != 0) return systemFailure(path + " cannot be written");
  if (writes && !writableFolder && !folderWritable(path))   // asked again for its reason
    return systemFailure("the folder of " + path + " cannot be written");
  return Status::success();
}

// The open's checks in their order: the table's shape (47), the keys marked
// for a rebuild (46), each key's index and its ends (46, 47 for a value of
// another type there). A file made as declared needs no closer look at its
// table and indexes than their texts.
Status checkFile(sqlite3* db, const Schema& schema, const std::function<bool()>& keysMarked) {
  const bool declared = madeAsDeclared(db, schema);
  Status s = declared ? Status::success() : checkShape(db, schema);
  if (s.ok() && keysMarked()) s = failure(err::KeysInvalid);
  if (s.ok()) s = declared ? checkKeyEnds(db, schema) : checkKeys(db, schema);
  return s;
}

// The table's shape and its keys' types read through a connection that
// writes nothing, locks nothing and makes no journal: 47 for a database of
// another shape. Only a
// clear answer counts; the full check follows under the lock. A journal
// beside the file may hold a newer shape, so then the look is left out.
Status lookAtShape(const std::string& path, const Schema& schema) {
  struct stat wal {};
  if (::stat((path + "-wal").c_str(), &wal) == 0 && wal.st_size > 0) return Status::success();
  sqlite3* db = nullptr;
  std::string uri = "file:" + path + "?immutable=1";
  int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
  Status s = rc == SQLITE_OK ? checkFile(db, schema, [] { return false; }) : Status::success();
  sqlite3_close_v2(db);
  return s.code == err::InvalidFile ? s : Status::success();
}

constexpr auto WriteWait = std::chrono::seconds(DefaultWriteWaitSeconds);
// Between tries on a busy file: short at first, as most writes take
// milliseconds, then at most this.
constexpr auto FirstRetry = std::chrono::milliseconds(1);
constexpr auto LongestRetry = std::chrono::milliseconds(50);
// The write wait, counted from the first busy answer.
constexpr WaitClock::time_point FromFirstBusy = WaitClock::time_point::min();
constexpr std::int64_t Lowest = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t Highest = std::numeric_limits<std::int64_t>::max();

}  // namespace

template <class Attempt>
Status SqliteEngine::patiently(const Attempt& attempt, WaitClock::time_point giveUp) {
  busy_ = false;
  Status s = attempt();
  if (busy_) [[unlikely]] tryAgain(attempt, giveUp, s);   // nearly every attempt asks no clock
  return s;
}

// Out of the way of the attempts that are not refused: `s` is the last one's answer.
template <class Attempt>
[[gnu::noinline]] void SqliteEngine::tryAgain(const Attempt& attempt, WaitClock::time_point giveUp, Status& s) {
  auto pause = std::chrono::duration_cast<WaitClock::duration>(FirstRetry);
  for (;;) {
    const auto now = WaitClock::now();
    if (giveUp == FromFirstBusy) giveUp = now + WriteWait;
    if (now >= giveUp || statementUnderWay()) return;
    pauseFor(std::chrono::ceil<std::chrono::milliseconds>(std::min(pause, giveUp - now)));
    if (!db_) return;   // closed meanwhile: the busy answer stands
    pause = std::min<WaitClock::duration>(pause * 2, LongestRetry);
    busy_ = false;
    s = attempt();
    if (!busy_) return;
  }
}

template <class Attempt>
Status SqliteEngine::patiently(const Attempt& attempt) {
  return patiently(attempt, FromFirstBusy);
}

Status inspectFile(const Schema& schema, const std::string& path, bool writes) {
  Status s = lookAt(path, writes, !writes || folderWritable(path), true);
  return s.ok() ? lookAtShape(path, schema) : s;
}

std::string lockPath(const std::string& dbPath) { return dbPath + ".lock"; }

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

SqliteEngine::SqliteEngine(const FileDesc& d) : FileEngine(d), schema(d), layout_(d) {}

SqliteEngine::~SqliteEngine() { close(); }

Status SqliteEngine::open(int accessMode) {
  close();
  int wait = recoverSeconds;
  recoverSeconds = 0;
  std::string file = path();
  bool readOnly = !shareModeOf(accessMode).writes;
  // The checks run once, on the connection the file is then read through,
  // where the side file stands already (the file was opened here before):
  // taking the lock makes nothing new, a connection that writes takes away
  // the WAL files it makes when it closes, and SQLite's first read refuses
  // a file that is no database. A file without a side file (never opened
  // here, another program's), with a journal that the connection's first
  // read would roll back into it, or opened only to read (that connection
  // would leave WAL files behind), has its header and shape looked at first
  // through SQLite's file layer and a connection that change nothing, so
  // that a file refused 47 is left as it was.
  const std::string lock = lockPath(file);
  const bool look = !exists(lock) || exists(file + "-journal") || (readOnly && !exists(file + "-shm"));
  // A folder we cannot write holds no side file of ours: an open that only
  // reads goes ahead without one.
  const bool writableFolder = folderWritable(file);
  if (Status s = lookAt(file, !readOnly, writableFolder, look); !s.ok()) return s;
  if (look)
    if (Status s = lookAtShape(file, schema); !s.ok()) return s;
  if (Status s = lock_.acquire(lock, accessMode, writableFolder, wait);
      !s.ok() && !(readOnly && !writableFolder && s.code != err::FileLocked))
    return s;
  if (!exists(file)) {   // removed while we waited for its holder
    lock_.release();
    return failure(err::FileMissing);
  }
  // Where the folder cannot be written nobody can change the file through
  // it (the journal would have to be made there), and SQLite can only read
  // the file as one that does not change.
  std::string name = readOnly && !writableFolder ? "file:" + file + "?immutable=1" : file;
  int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI;
  int rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr);
  Status s = rc == SQLITE_OK ? Status::success() : fromSqlite(db_, rc);
  if (s.ok()) {
    // No busy handler: it would sleep on the one OS thread. A busy file is
    // tried again after a yield (patiently).
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 0);
    // The checks come first: a file we refuse is not switched to our
    // journal, and the few pages they read cost less read one by one than
    // mapped into memory.
    s = patiently([&] {
      Status c = checkFile(db_, schema, [&] { return lock_.keysMarkedInvalid(); });
      if (c.ok()) c = configureConnection(db_, readOnly);
      busy_ = (sqlite3_errcode(db_) & 0xFF) == SQLITE_BUSY;
      return c;
    });
  }
  if (!s.ok()) {
    close();
    return s;
  }
  pages_.assign(4 * (desc.keys.size() + 1), nullptr);
  pagesFrom_.assign(2 * desc.keys.size(), nullptr);
  duplicates_.assign(desc.keys.size(), nullptr);
  opened(accessMode);
  return s;
}

void SqliteEngine::close() {
  endReads();
  finalizeAll();
  if (db_) {
    if (inTransaction()) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db_);
  }
  db_ = nullptr;
  elsewhereKnown_ = false;
  lock_.release();
  closed();
}

Status SqliteEngine::create() { return createFile(schema, path()); }

Status SqliteEngine::rebuildKeys() {
  endReads();
  return detail::rebuildKeys(schema, path());
}

void SqliteEngine::finalizeAll() {
  for (sqlite3_stmt*& st : pages_) sqlite3_finalize(st), st = nullptr;
  for (sqlite3_stmt*& st : pagesFrom_) sqlite3_finalize(st), st = nullptr;
  for (sqlite3_stmt*& st : duplicates_) sqlite3_finalize(st), st = nullptr;
  for (sqlite3_stmt** st : {&byRowid_, &insert_, &update_, &remove_, &count_, &beginRead_, &endRead_, &dataVersion_})
    sqlite3_finalize(*st), *st = nullptr;
}

[[gnu::hot]] void SqliteEngine::beginStretch() {
  if (!db_ || inTransaction() || rt::currentThread() == 0 || !sqlite3_get_autocommit(db_)) return;
  // Nothing is run yet: the first read's own transaction may be the stretch's.
  reading_ = true;
  stretch_ = ++stretches_;
  versionKnown_ = false;
  if (!hot.sqliteTurnEndHooked) [[unlikely]] {
    hot.sqliteTurnEndHooked = true;
    rt::onTurnEndInThread(&SqliteEngine::endAllStretches);
  }
  nextReading_ = hot.readingFiles;
  hot.readingFiles = this;
}

[[gnu::hot]] void SqliteEngine::endAllStretches() {
  while (SqliteEngine* e = hot.readingFiles) e->endStretch();   // each takes itself off the list
}

[[gnu::noinline]] sqlite3_stmt* SqliteEngine::takeSnapshotOver(sqlite3_stmt* st) {
  if (unnoted_) noteSnapshot();
  // BEGIN while the statement is under way keeps its read transaction, the
  // snapshot with it, once the statement is reset.
  held_ = nullptr;
  sqlite3_stmt* begin = prepared(beginRead_, "BEGIN DEFERRED");
  begun_ = begin && sqlite3_step(begin) == SQLITE_DONE;
  if (begin) sqlite3_reset(begin);
  sqlite3_reset(st);
  sqlite3_clear_bindings(st);
  // Should the begin fail, the next read takes a snapshot of its own, and
  // compares it with the one just let go.
  return st;
}

[[gnu::hot]] bool SqliteEngine::afterRead(sqlite3_stmt* st, int rc) {
  if (!reading_ || held_ || begun_) return false;
  // A statement with rows to come keeps its read transaction while it is left
  // so, and the pager's counter stays as its snapshot found it: it is looked
  // at only when asked. The statement is only ever reset after this, never
  // stepped again: values bound to it that are gone by then are not looked at.
  if (rc == SQLITE_ROW) {
    held_ = st;
    unnoted_ = true;
    return true;
  }
  noteSnapshot();
  return false;
}

void SqliteEngine::noteSnapshot() {
  unnoted_ = false;
  // The pager's counter stays as it was unless the snapshot found the file
  // changed since this connection's last one (or its log begun again).
  unsigned int version = 0;
  if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_DATA_VERSION, &version) != SQLITE_OK) {
    stretch_ = ++stretches_;   // no telling: no two reads claim one state
    versionKnown_ = false;
    return;
  }
  if (!versionKnown_)
    firstVersion_ = version;
  else if (version != version_)
    stretch_ = ++stretches_;   // the earlier reads saw another state: begin anew from this one
  version_ = version;
  versionKnown_ = true;
}

[[gnu::hot]] void SqliteEngine::endStretch() {
  reading_ = false;
  versionKnown_ = unnoted_ = false;
  for (SqliteEngine** at = &hot.readingFiles; *at; at = &(*at)->nextReading_)
    if (*at == this) {
      *at = nextReading_;
      break;
    }
  nextReading_ = nullptr;
  if (held_) {
    sqlite3_reset(held_);
    sqlite3_clear_bindings(held_);
    held_ = nullptr;
  }
  if (!begun_) return;
  begun_ = false;
  sqlite3_stmt* st = prepared(endRead_, "COMMIT");
  int rc = st ? sqlite3_step(st) : SQLITE_ERROR;
  if (st) sqlite3_reset(st);
  // Nothing was written: should the end fail, rolling back ends it all the same.
  if (rc != SQLITE_DONE) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

// PRAGMA data_version leaves out our own commits; the pager's counter, read
// without a statement, counts them too, and as of the connection's last
// snapshot. Within a stretch whose snapshot is taken, the counter at the
// turn's first snapshot tells, so a watch made then starts from the oldest
// state its screen may show.
std::uint64_t SqliteEngine::changesElsewhere() {
  if (unnoted_) noteSnapshot();
  if (reading_ && versionKnown_ && elsewhereKnown_) return firstVersion_ + elsewhereOffset_;
  readTogether();
  sqlite3_stmt* st = forRead(prepared(dataVersion_, "PRAGMA data_version"));
  if (!st) return 0;
  const int rc = sqlite3_step(st);
  const auto pragma = static_cast<unsigned int>(rc == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0);
  unsigned int pager = 0;
  elsewhereKnown_ = rc == SQLITE_ROW && sqlite3_file_control(db_, "main", SQLITE_FCNTL_DATA_VERSION, &pager) == SQLITE_OK;
  elsewhereOffset_ = pragma - pager;
  if (!afterRead(st, rc)) sqlite3_reset(st);
  if (rc != SQLITE_ROW) return 0;
  return reading_ && versionKnown_ && elsewhereKnown_ ? firstVersion_ + elsewhereOffset_ : pragma;
}

// The pager's data version moves when a read takes its snapshot of a file
// another connection changed, and at this connection's own writes. Until
// the stretch's first read it is the last stretch's.
bool SqliteEngine::readSnapshot(std::uint64_t& version, std::uint64_t& stretch) {
  readTogether();
  if (unnoted_) noteSnapshot();
  stretch = reading_ ? stretch_ : 0;
  if (!reading_ || !versionKnown_) return false;
  version = version_;
  return true;
}

sqlite3_stmt* SqliteEngine::prepared(sqlite3_stmt*& slot, const std::string& sql) {
  if (!slot && db_) sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &slot, nullptr);
  return slot;
}

// The reading statements' text is built only to prepare them, on first use:
// every read asks for its statement.
inline sqlite3_stmt* SqliteEngine::page(int order, bool backward, bool sameValue) {
  sqlite3_stmt*& slot = pages_[static_cast<std::size_t>(4 * (order + 1) + (backward ? 2 : 0) + (sameValue ? 1 : 0))];
  return slot ? slot : preparePage(slot, order, backward, sameValue);
}

[[gnu::noinline]] sqlite3_stmt* SqliteEngine::preparePage(sqlite3_stmt*& slot, int order, bool backward, bool sameValue) {
  return prepared(slot, schema.page(order, backward, sameValue));
}

sqlite3_stmt* SqliteEngine::pageFrom(int order, bool backward) {
  sqlite3_stmt*& slot = pagesFrom_[static_cast<std::size_t>(2 * order + (backward ? 1 : 0))];
  return slot ? slot : prepared(slot, schema.pageFrom(order, backward));
}

Status SqliteEngine::exec(const char* sql) { return result(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr)); }

[[gnu::noinline]] Status SqliteEngine::failed(int rc) {
  if ((rc & 0xFF) == SQLITE_BUSY) busy_ = true;
  Status s = fromSqlite(db_, rc);
  if (s.code == err::KeysInvalid) lock_.markKeysInvalid();
  return s;
}

bool SqliteEngine::statementUnderWay() const {
  if (!db_) return false;
  for (sqlite3_stmt* st = sqlite3_next_stmt(db_, nullptr); st; st = sqlite3_next_stmt(db_, st))
    if (st != held_ && sqlite3_stmt_busy(st)) return true;
  return false;
}

int SqliteEngine::append(sqlite3_stmt* st, int order, std::size_t limit, PageRows& rows) {
  sqlite3_bind_int64(st, 3, static_cast<std::int64_t>(limit));
  int keyColumn = order >= 0 ? 1 + desc.keys[static_cast<std::size_t>(order)].field : 0;
  int rc = SQLITE_DONE;
  while (!rows.full() && (rc = sqlite3_step(st)) == SQLITE_ROW) {
    rows.flags[rows.count] = loadRow(st, layout_, rows.load(rows.count, sqlite3_column_int64(st, 0))) ? 0 : PageRows::Unfit;
    if (order >= 0) {
      sqlite3_value* key = sqlite3_column_value(st, keyColumn);
      if (rows.textKey) {
        const unsigned char* k = sqlite3_value_text(key);
        if (k) rows.keyTexts.append(reinterpret_cast<const char*>(k), static_cast<std::size_t>(sqlite3_value_bytes(key)));
        rows.keyEnds[rows.count] = static_cast<std::uint32_t>(rows.keyTexts.size());
      } else {
        if (sqlite3_value_type(key) == SQLITE_FLOAT) {
          // Read back as a whole number it would seek to where it stands again.
          rows.flags[rows.count] |= PageRows::RealKey;
          rows.keyReals[rows.count] = sqlite3_value_double(key);
        }
        rows.keyNumbers[rows.count] = sqlite3_value_int64(key);
      }
    }
    ++rows.count;
  }
  // Stopped at a row, the statement may keep the stretch's snapshot.
  if (!afterRead(st, rc)) {
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
  }
  return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
}

[[gnu::hot]] sqlite3_stmt* SqliteEngine::boundPage(const PageRequest& r, bool textKey) {
  std::int64_t rowid = r.rowid;
  if (r.fromStart) rowid = r.backward ? Highest : Lowest;
  if (r.order < 0) {
    sqlite3_stmt* st = forRead(page(r.order, r.backward, false));
    if (st) sqlite3_bind_int64(st, 2, rowid);
    return st;
  }
  // From the start no record holds the bound, except the empty text that
  // comes first in a text key. Beyond the last rowid none can follow.
  const bool same = r.sameValueCanFollow && !(r.fromStart && (r.backward || !textKey)) &&
                    rowid != (r.backward ? Lowest : Highest);
  // A bound before the first rowid takes in every record of its value (a
  // seek to a value, the start of a text key): one seek reads them and the
  // records beyond.
  const bool wholeValue = same && rowid == (r.backward ? Highest : Lowest);
  // One seek in every case: from a value, from a place among the records
  // of its value (the row value of key and rowid, Schema::page), or from
  // beyond the value.
  sqlite3_stmt* st = forRead(wholeValue ? pageFrom(r.order, r.backward) : page(r.order, r.backward, same));
  if (!st) return nullptr;
  if (!r.fromStart) {
    const KeyValue& v = *r.value;
    if (!v.isText && !v.isReal) [[likely]]
      sqlite3_bind_int64(st, 1, v.number);
    else
      bindValue(st, 1, v);
  }
  else if (!textKey)
    sqlite3_bind_int64(st, 1, r.backward ? Highest : Lowest);
  else if (r.backward)
    sqlite3_bind_zeroblob(st, 1, 0);   // every text sorts before a blob
  else
    sqlite3_bind_text(st, 1, "", 0, SQLITE_STATIC);
  if (same && !wholeValue) sqlite3_bind_int64(st, 2, rowid);
  return st;
}

// One try of a keyset read; a try refused as busy leaves no rows behind for
// the next one, which begins where this one began.
inline Status SqliteEngine::readPageFrom(const PageRequest& r, PageRows& rows, std::size_t kept, std::size_t keptText) {
  rows.count = kept;
  if (rows.keyTexts.size() != keptText) [[unlikely]] rows.keyTexts.resize(keptText);
  readTogether();
  sqlite3_stmt* st = boundPage(r, r.order >= 0 && rows.textKey);
  return result(st ? append(st, r.order, std::min(r.limit, rows.capacity - kept), rows) : sqlite3_errcode(db_));
}

// As patiently() does, the tries after a busy answer apart.
[[gnu::hot]] Status SqliteEngine::readPage(const PageRequest& r, PageRows& rows) {
  const std::size_t kept = rows.count, keptText = rows.keyTexts.size();
  busy_ = false;
  Status s = readPageFrom(r, rows, kept, keptText);
  if (busy_) [[unlikely]] readPageAgain(r, rows, kept, keptText, s);
  return s;
}

[[gnu::noinline]] void SqliteEngine::readPageAgain(const PageRequest& r, PageRows& rows, std::size_t kept,
                                                   std::size_t keptText, Status& s) {
  tryAgain([&] { return readPageFrom(r, rows, kept, keptText); }, FromFirstBusy, s);
}

[[gnu::hot]] Status SqliteEngine::loadByRowid(std::int64_t rowid, unsigned char* image) {
  return patiently([&]() -> Status {
    readTogether();
    sqlite3_stmt* st = forRead(byRowid_ ? byRowid_ : prepared(byRowid_, schema.byRowid()));
    if (!st) return result(sqlite3_errcode(db_));
    sqlite3_bind_int64(st, 1, rowid);
    int rc = sqlite3_step(st);
    bool exact = rc == SQLITE_ROW && loadRow(st, layout_, image);
    if (!afterRead(st, rc)) sqlite3_reset(st);
    if (rc == SQLITE_ROW) return exact ? Status::success() : failure(err::InvalidFile);
    if (rc == SQLITE_DONE) return failure(err::NoRecord);
    return result(rc);
  });
}

Status SqliteEngine::insert(const void* record, std::int64_t& rowid) {
  return patiently([&]() -> Status {
    endReads();
    wrote();
    sqlite3_stmt* st = prepared(insert_, schema.insert());
    if (!st) return result(sqlite3_errcode(db_));
    bindRecord(st, desc, record);
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    if (rc != SQLITE_DONE) return result(rc);
    rowid = sqlite3_last_insert_rowid(db_);
    return Status::success();
  });
}

Status SqliteEngine::update(const void* record, std::int64_t rowid) {
  return patiently([&]() -> Status {
    endReads();
    wrote();
    sqlite3_stmt* st = prepared(update_, schema.update());
    if (!st) return result(sqlite3_errcode(db_));
    bindRecord(st, desc, record);
    sqlite3_bind_int64(st, static_cast<int>(desc.fields.size()) + 1, rowid);
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    if (rc != SQLITE_DONE) return result(rc);
    return sqlite3_changes(db_) == 0 ? failure(err::NoRecord) : Status::success();
  });
}

Status SqliteEngine::remove(std::int64_t rowid) {
  return patiently([&]() -> Status {
    endReads();
    wrote();
    sqlite3_stmt* st = prepared(remove_, schema.remove());
    if (!st) return result(sqlite3_errcode(db_));
    sqlite3_bind_int64(st, 1, rowid);
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    if (rc != SQLITE_DONE) return result(rc);
    return sqlite3_changes(db_) == 0 ? failure(err::NoRecord) : Status::success();
  });
}

Status SqliteEngine::duplicate(int key, const KeyValue& value, std::int64_t rowid, bool& found) {
  return patiently([&]() -> Status {
    found = false;
    sqlite3_stmt*& slot = duplicates_[static_cast<std::size_t>(key)];
    sqlite3_stmt* st = prepared(slot, schema.duplicate(key));
    if (!st) return result(sqlite3_errcode(db_));
    bindValue(st, 1, value);
    sqlite3_bind_int64(st, 2, rowid);
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    found = rc == SQLITE_ROW;
    return rc == SQLITE_ROW ? Status::success() : result(rc);
  });
}

Status SqliteEngine::count(std::int64_t& records) {
  return patiently([&]() -> Status {
    readTogether();
    records = 0;
    sqlite3_stmt* st = forRead(prepared(count_, schema.countAll()));
    if (!st) return result(sqlite3_errcode(db_));
    int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) records = sqlite3_column_int64(st, 0);
    if (!afterRead(st, rc)) sqlite3_reset(st);
    return rc == SQLITE_ROW ? Status::success() : result(rc);
  });
}

Status SqliteEngine::startTransaction(int timeoutMs) {
  endReads();
  // Without a timeout the transaction is only tried.
  const auto giveUp = WaitClock::now() + std::chrono::milliseconds(std::max(0, timeoutMs));
  return patiently([&] { return exec("BEGIN IMMEDIATE"); }, giveUp);
}

Status SqliteEngine::endTransaction(bool commit) {
  wrote();
  if (!commit) return exec("ROLLBACK");
  Status s = patiently([&] { return exec("COMMIT"); });
  if (!s.ok()) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  return s;
}

}  // namespace rt::detail
