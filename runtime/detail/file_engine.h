// The store behind one data file: what the keyed-file driver asks of it
// (open with the checks, create, rebuild the keys, keyset pages, records by
// rowid, writes, transactions), and the state every store keeps alike (its
// holders, the write counter that tells read-ahead rows they are stale, the
// transaction's thread). Two stores implement it: SQLite files in the
// current folder (runtime/file_sqlite.h) and tables on a PostgreSQL server
// (runtime/file_pg_engine.h); makeEngine picks one from ZENTIL_DATABASE.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/detail/file_codec.h"
#include "runtime/record_layout.h"
#include "runtime/row_image.h"
#include "runtime/status.h"

namespace rt::detail {

// One keyset read: up to `limit` records beyond the bound in the order
// `order` (-1 physical). From the start there is no bound: the first records
// forward, the last ones backward. Otherwise the records after (forward) or
// before (backward) the place (value, rowid), the bound itself excluded.
struct PageRequest {
  int order = -1;
  bool backward = false;
  bool fromStart = false;
  const KeyValue* value = nullptr;   // the bound's; none from the start
  std::int64_t rowid = 0;
  // False when no record beyond the bound can share its key value (a unique
  // key's value just read): the read need only look beyond the value.
  bool sameValueCanFollow = true;
  std::size_t limit = 1;
};

// The rows one read brings, in reading order: record images of `size` bytes
// (zero between fields, so images compare whole) with their rowids, and the
// order's key value of each row (a number, or text kept in keyTexts up to
// keyEnds[row]). Each image has memory of its own, so that a reader can take
// a row's image away whole (Cursor::takeImage) and hand other memory back in
// its place.
struct PageRows {
  std::size_t size = 0;
  std::size_t count = 0, capacity = 0;
  bool textKey = false;
  std::vector<RowImage> images;
  std::vector<std::int64_t> keyNumbers;
  std::vector<std::uint32_t> keyEnds;
  std::string keyTexts;
  // Per row: Unfit, a value the record cannot hold exactly (the read of that
  // row answers 47, and reading goes on past it); RealKey, the key value is
  // keyReals[row], a real another program stored in a number key; Taken, the
  // image was taken away (the row is not served again).
  enum : std::uint8_t { Unfit = 1, RealKey = 2, Taken = 4 };
  std::vector<std::uint8_t> flags;
  std::vector<double> keyReals;

  // Empties the rows and makes room for `rows` of them.
  void reserve(std::size_t rows);
  // Row `row`'s image, to be loaded, with its rowid; a row with no memory
  // (its image taken away with none handed back) is given a zeroed block.
  unsigned char* load(std::size_t row, std::int64_t rowid) {
    RowImage& at = images[row];
    if (!at) [[unlikely]] at.make(size);
    at.setRowid(rowid);
    return at.data();
  }
  const unsigned char* image(std::size_t row) const { return images[row].data(); }
  std::int64_t rowid(std::size_t row) const { return images[row].rowid(); }
  bool full() const { return count >= capacity; }
};

class FileEngine {
 public:
  explicit FileEngine(const FileDesc& d) : desc(d) {}
  virtual ~FileEngine() = default;
  FileEngine(const FileEngine&) = delete;
  FileEngine& operator=(const FileEngine&) = delete;

  const FileDesc& desc;
  // Which store this is, and whether it is still the one the setting names.
  virtual bool isServer() const = 0;
  virtual bool followsSetting() const = 0;

  // Opens with the access mode after every check (2, 32, 46, 47).
  virtual Status open(int accessMode) = 0;
  virtual void close() = 0;
  virtual bool isOpen() const = 0;
  // 90 when the file exists; another station creating it meanwhile is no fault.
  virtual Status create() = 0;
  // Recreates every key's index from the records; the file is held alone meanwhile.
  virtual Status rebuildKeys() = 0;

  // Appends what `request` reads to `rows` (up to its capacity).
  virtual Status readPage(const PageRequest& request, PageRows& rows) = 0;
  // Record `rowid` as stored into the zeroed `image`; 33 when there is none,
  // 47 when it holds a value its field cannot hold exactly.
  virtual Status loadByRowid(std::int64_t rowid, unsigned char* image) = 0;
  // Writes; 40 for a duplicate unique key, 33 when the record is gone.
  virtual Status insert(const void* record, std::int64_t& rowid) = 0;
  virtual Status update(const void* record, std::int64_t rowid) = 0;
  virtual Status remove(std::int64_t rowid) = 0;
  // Whether a record other than `rowid` holds `value` under `key`.
  virtual Status duplicate(int key, const KeyValue& value, std::int64_t rowid, bool& found) = 0;
  virtual Status count(std::int64_t& records) = 0;
  // A number that moves whenever another connection or station commits to the
  // file, and never for this one's own writes; cheap, reading no record (SQLite:
  // the database's data version; the server: the notifications of other
  // stations' writes). 0 when the file is closed.
  virtual std::uint64_t changesElsewhere() { return 0; }
  // Begins the calling thread's read stretch as a read would (the reads of a
  // turn sharing one snapshot of the file): `stretch` moves whenever a new one
  // began (on SQLite also within a turn, when a read after one that kept no
  // snapshot found the file changed), 0 when the reads do not share a
  // snapshot now. True once a read of the stretch took its snapshot, with
  // `version`, which moves whenever that snapshot differs from an earlier
  // one's (anybody's commit in between, this connection's own included).
  // False too when the store cannot tell without asking a server.
  virtual bool readSnapshot(std::uint64_t& version, std::uint64_t& stretch) {
    (void)version;
    stretch = 0;
    return false;
  }
  // Whether the calling thread's reads keep their stretch's snapshot now, so
  // the next read sees the file as the stretch's reads did.
  virtual bool snapshotKept() const { return false; }
  // A read found the order of a key's index at odds with its records (46):
  // the store remembers that the keys must be rebuilt.
  virtual void keysDamaged() {}

  // One transaction per file at a time, between stations too: waits at most
  // `timeoutSeconds` for another station's or another runtime thread's (32
  // when it cannot begin), yielding meanwhile.
  Status begin(int timeoutSeconds, int thread);
  Status commit();
  Status rollback();
  bool inTransaction() const { return inTx_; }
  int transactionThread() const { return txThread_; }

  int accessMode() const { return access_; }
  int holders = 0;
  // Seconds the next open waits for holders whose mode excludes ours.
  int recoverSeconds = 0;
  // An open, create or rebuild is under way on some runtime thread: it may
  // yield while it waits, and no other thread touches the store meanwhile.
  bool busy = false;
  // Changes whenever this process writes the file (or ends a transaction):
  // read-ahead rows older than the current value are not served.
  std::uint64_t generation = 1;
  // changesElsewhere() as last looked at (a change moves the generation too).
  std::uint64_t seenElsewhere = 0;
  bool quickScan = false;

 protected:
  virtual Status startTransaction(int timeoutMs) = 0;
  virtual Status endTransaction(bool commit) = 0;
  // What an open or a close leaves behind for the next one.
  void opened(int accessMode);
  void closed();

 private:
  int access_ = 0;
  bool inTx_ = false;
  int txThread_ = 0;
};

// The store the setting names: ZENTIL_DATABASE, a PostgreSQL connection
// string, puts the files on that server; without it they are SQLite files in
// the current folder. Read when a closed file opens, creates or rebuilds.
bool serverConfigured();
const char* serverSetting();   // the connection string, or nullptr
std::unique_ptr<FileEngine> makeEngine(const FileDesc& desc);

}  // namespace rt::detail
