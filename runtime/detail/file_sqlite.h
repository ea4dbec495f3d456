// The SQLite store of one data file: "<LABEL>.db" in the current folder, its
// connection and prepared statements, the share-mode lock on its side file and
// its transactions. One per DataFile, program-wide.
#pragma once
#include <string>
#include <vector>

#include "runtime/detail/file_engine.h"
#include "runtime/detail/file_schema.h"
#include "runtime/detail/file_share_lock.h"
#include "runtime/wait.h"

struct sqlite3;
struct sqlite3_stmt;

namespace rt::detail {

class SqliteEngine : public FileEngine {
 public:
  explicit SqliteEngine(const FileDesc& desc);
  ~SqliteEngine() override;

  const Schema schema;
  std::string path() const { return desc.label + ".db"; }

  bool isServer() const override { return false; }
  bool followsSetting() const override { return !serverConfigured(); }
  Status open(int accessMode) override;
  void close() override;
  bool isOpen() const override { return db_ != nullptr; }
  Status create() override;
  Status rebuildKeys() override;

  Status readPage(const PageRequest& request, PageRows& rows) override;
  Status loadByRowid(std::int64_t rowid, unsigned char* image) override;
  Status insert(const void* record, std::int64_t& rowid) override;
  Status update(const void* record, std::int64_t rowid) override;
  Status remove(std::int64_t rowid) override;
  Status duplicate(int key, const KeyValue& value, std::int64_t rowid, bool& found) override;
  Status count(std::int64_t& records) override;
  std::uint64_t changesElsewhere() override;
  bool readSnapshot(std::uint64_t& version, std::uint64_t& stretch) override;
  bool snapshotKept() const override { return reading_ && (held_ || begun_); }
  void keysDamaged() override { lock_.markKeysInvalid(); }

 protected:
  Status startTransaction(int timeoutMs) override;
  Status endTransaction(bool commit) override;

 public:
  // The reads of one stretch of a runtime thread's work (a screen, a report's
  // cycle) share one snapshot of the file: the first read's, kept while its
  // statement is left under way, or, once another read needs that statement,
  // by a transaction begun around it. A first read that ran to its end keeps
  // none; a later read takes a new one, and when that finds the file changed
  // the stretch begins anew from it (readSnapshot tells). It all ends when
  // the thread's turn ends, before a write or a transaction, and when the
  // file closes. Reads outside any runtime thread each have their own.
  void endReads() {
    if (reading_) endStretch();
  }

 private:
  void readTogether() {
    if (!reading_) beginStretch();
  }
  void beginStretch();
  void endStretch();
  // Ends the stretches of every file, as the thread's turn ends.
  static void endAllStretches();
  // The stretch's read about to use `st`: when `st` keeps the stretch's
  // snapshot, a transaction takes the snapshot over first.
  sqlite3_stmt* forRead(sqlite3_stmt* st) {
    if (held_ && st == held_) [[unlikely]] return takeSnapshotOver(st);
    return st;
  }
  sqlite3_stmt* takeSnapshotOver(sqlite3_stmt* st);
  // After the stretch's read stepped `st` to `rc`: whether `st` is left under
  // way to keep the snapshot (else the caller resets it). A read that took
  // a snapshot of its own has its data version compared with the stretch's
  // (noteSnapshot), at once or, while its statement keeps it, when asked.
  bool afterRead(sqlite3_stmt* st, int rc);
  void noteSnapshot();
  // Statements are prepared on first use and kept while the file is open.
  sqlite3_stmt* page(int order, bool backward, bool sameValue);
  sqlite3_stmt* pageFrom(int order, bool backward);
  sqlite3_stmt* preparePage(sqlite3_stmt*& slot, int order, bool backward, bool sameValue);
  sqlite3_stmt* prepared(sqlite3_stmt*& slot, const std::string& sql);
  // SQLite's answer as the program's status; notes a busy file. Damage met
  // (46) is marked in the side file, so the next open of any station answers
  // 46 and the keys are rebuilt, wherever in an index the damage lies.
  Status result(int rc) {
    if (rc == 0) [[likely]] return Status::success();   // SQLITE_OK
    return failed(rc);
  }
  Status failed(int rc);
  // Runs `attempt` again while another connection keeps the file busy, until
  // `giveUp`, the runtime thread yielding between tries; never while a
  // statement of this connection is under way (another thread's turn could
  // then step into it), so every statement is reset before an attempt ends
  // (the one keeping a stretch's snapshot is reset when the turn ends).
  template <class Attempt>
  Status patiently(const Attempt& attempt, WaitClock::time_point giveUp);
  template <class Attempt>
  Status patiently(const Attempt& attempt);   // within the write wait
  template <class Attempt>
  void tryAgain(const Attempt& attempt, WaitClock::time_point giveUp, Status& s);
  bool statementUnderWay() const;
  Status exec(const char* sql);
  // The statement of a keyset read, ready for the read of the stretch, with
  // the bound bound; none when it cannot be prepared.
  sqlite3_stmt* boundPage(const PageRequest& r, bool textKey);
  Status readPageFrom(const PageRequest& r, PageRows& rows, std::size_t kept, std::size_t keptText);
  void readPageAgain(const PageRequest& r, PageRows& rows, std::size_t kept, std::size_t keptText, Status& s);
  // Appends up to `limit` rows of the prepared, bound statement; SQLite's code.
  int append(sqlite3_stmt* st, int order, std::size_t limit, PageRows& rows);
  // A write of ours: PRAGMA data_version no longer differs from the pager's
  // counter by what it did before.
  void wrote() { elsewhereKnown_ = false; }
  void finalizeAll();

  const RowLayout layout_;
  sqlite3* db_ = nullptr;
  bool busy_ = false;   // the last answer was SQLITE_BUSY
  ShareLock lock_;
  std::vector<sqlite3_stmt*> pages_;        // [order + 1][backward][sameValue]
  std::vector<sqlite3_stmt*> pagesFrom_;    // [order][backward]
  std::vector<sqlite3_stmt*> duplicates_;
  sqlite3_stmt* byRowid_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  sqlite3_stmt* update_ = nullptr;
  sqlite3_stmt* remove_ = nullptr;
  sqlite3_stmt* count_ = nullptr;
  sqlite3_stmt* beginRead_ = nullptr;
  sqlite3_stmt* endRead_ = nullptr;
  sqlite3_stmt* dataVersion_ = nullptr;
  bool reading_ = false;                    // a stretch of reads is under way
  SqliteEngine* nextReading_ = nullptr;     // the next file whose stretch is under way
  std::uint64_t stretch_ = 0;               // its number (stretches begun)
  std::uint64_t stretches_ = 0;
  sqlite3_stmt* held_ = nullptr;            // left under way: it keeps the snapshot
  bool begun_ = false;                      // a transaction of ours keeps it
  // The pager's data version after the stretch's last snapshot was taken,
  // and after the first one since the stretch began (at the turn's first read).
  bool versionKnown_ = false;
  bool unnoted_ = false;                    // the held statement's snapshot is not yet noted
  unsigned int version_ = 0, firstVersion_ = 0;
  // PRAGMA data_version minus the pager's counter: our own commits, which
  // move the counter and not the pragma. Learnt at each pragma read.
  bool elsewhereKnown_ = false;
  unsigned int elsewhereOffset_ = 0;
};

// What can be told of the file at `path` before it is opened, touching
// nothing: 2 missing, 47 not a data file of this shape, the system's reason
// when a mode that `writes` could not write it or its folder.
Status inspectFile(const Schema& schema, const std::string& path, bool writes);

// The side file whose advisory locks carry the access modes of `dbPath`.
std::string lockPath(const std::string& dbPath);

// Creates an empty data file at `path` (table and keys), atomically: a file of
// that name appears complete or not at all. 90 when one exists already.
Status createFile(const Schema& schema, const std::string& path);
// Rebuilds every key's index of the closed file at `path` from its records,
// atomically, holding it alone meanwhile.
Status rebuildKeys(const Schema& schema, const std::string& path);

// A connection's settings: WAL journal and full syncs, so a commit survives a
// crash; reads through a memory map.
Status configureConnection(sqlite3* db, bool readOnly);

}  // namespace rt::detail
