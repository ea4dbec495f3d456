// The SQLite side of one data file: the connection, its prepared statements,
// the share-mode lock, the transaction and the write counter that tells cached
// reads they are stale. One per DataFile, program-wide.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/file_schema.h"
#include "runtime/file_share_lock.h"
#include "runtime/status.h"

struct sqlite3;
struct sqlite3_stmt;

namespace rt::detail {

class FileEngine {
 public:
  explicit FileEngine(const FileDesc& desc);
  ~FileEngine();

  const Schema schema;

  // Opens `path` with its access mode after every check (2, 32, 46, 47).
  Status open(const std::string& path, int accessMode);
  // Seconds the next open waits for holders whose mode excludes ours.
  int recoverSeconds = 0;
  void close();
  bool isOpen() const { return db_ != nullptr; }
  sqlite3* db() const { return db_; }
  int accessMode() const { return access_; }
  int holders = 0;

  // Statements are prepared on first use and kept while the file is open.
  sqlite3_stmt* page(int order, bool backward, bool sameValue);
  sqlite3_stmt* pageFrom(int order, bool backward);
  sqlite3_stmt* byRowid();
  sqlite3_stmt* insert();
  sqlite3_stmt* update();
  sqlite3_stmt* remove();
  sqlite3_stmt* duplicate(int key);
  sqlite3_stmt* count();

  Status exec(const char* sql);
  Status result(int rc) const;   // SQLite's answer as the program's status

  // Changes whenever this process writes the file (or ends a transaction):
  // read-ahead rows older than the current value are not served.
  std::uint64_t generation = 1;
  bool quickScan = false;

  Status begin(int timeoutSeconds, int thread);
  Status commit();
  Status rollback();
  bool inTransaction() const { return inTx_; }
  int transactionThread() const { return txThread_; }

 private:
  sqlite3_stmt* prepared(sqlite3_stmt*& slot, const std::string& sql);
  void finalizeAll();

  sqlite3* db_ = nullptr;
  int access_ = 0;
  ShareLock lock_;
  std::vector<sqlite3_stmt*> pages_;        // [order + 1][backward][sameValue]
  std::vector<sqlite3_stmt*> pagesFrom_;    // [order][backward]
  std::vector<sqlite3_stmt*> duplicates_;
  sqlite3_stmt* byRowid_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  sqlite3_stmt* update_ = nullptr;
  sqlite3_stmt* remove_ = nullptr;
  sqlite3_stmt* count_ = nullptr;
  bool inTx_ = false;
  int txThread_ = 0;
};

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
