// The keyed-file driver: one data file of the program (CONTROL, CUSTOMERS,
// PRODUCTS), stored as one SQLite database "<LABEL>.db" in the current folder
// with one table named after the label and one index per key - or, when
// ZENTIL_DATABASE holds a PostgreSQL connection string, as such a table on
// that server, shared by every station that names it.
//
// Contract:
// - Every operation returns an rt::Status and also leaves it as the calling
//   runtime thread's current error (rt::lastError()). Nothing throws.
// - The file is open program-wide: an open of a file that is already open
//   answers 52 and counts as one more holder; close lets one holder go and
//   closes the database when the last one does.
// - The record buffer, the current record, the file's order and position and
//   the watch belong to the calling runtime thread (rt::currentThread()), so a
//   form shares its browse's buffer and no window disturbs another thread's
//   pending edit. A thread's state is dropped when the thread ends.
// - Access modes hold between processes through advisory locks: a file held
//   elsewhere in a mode that excludes ours answers 32.
// - Position strings are short printable texts, equal for the same record:
//   "P:<rowid>" in the physical order, "K<key>:<rowid>:<value>" under a key.
//   Trailing blanks are ignored, so they can be kept in a STRING(512).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/record_layout.h"
#include "runtime/status.h"
#include "runtime/threads.h"

namespace rt {

// Access codes: what we do (low half) and what we deny others (high half).
namespace access {
constexpr int ReadOnly = 0x00;
constexpr int WriteOnly = 0x01;
constexpr int ReadWrite = 0x02;
constexpr int DenyAll = 0x10;
constexpr int DenyWrite = 0x20;
constexpr int DenyRead = 0x30;
constexpr int DenyNone = 0x40;
constexpr int Shared = ReadWrite | DenyNone;       // 0x42: read and write, others too
constexpr int OthersRead = ReadWrite | DenyWrite;  // 0x22: read and write, others may only read
constexpr int Alone = ReadOnly | DenyAll;          // 0x10: read only, nobody else
}  // namespace access

// Seconds a write waits for another process's transaction when the caller did
// not begin one of its own.
constexpr int DefaultWriteWaitSeconds = 5;

namespace detail {
class FileEngine;
struct Span;
struct Position;
struct ThreadRecord;
struct ThreadRecords;
struct ViewReader;
}  // namespace detail

class View;

// Aligned to a line: a read looks at its description, its engine and the
// thread that asked last, which lead it.
class alignas(64) DataFile {
 public:
  using MakeRecord = void* (*)();
  using FreeRecord = void (*)(void*);
  DataFile(const FileDesc& desc, MakeRecord make, FreeRecord release);
  ~DataFile();
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;

  const FileDesc& desc() const { return desc_; }
  const std::string& label() const { return desc_.label; }
  // Where the records are: "<LABEL>.db" in the current folder, or the label
  // (its table) on the server.
  std::string fileName() const;

  // Opening and closing. open: 0 open, 2 missing, 32 held elsewhere in a mode
  // that excludes ours, 46 a key's index missing or damaged, 47 not a data
  // file of this shape, 52 already open (and now held once more).
  Status open(int accessMode = access::Shared);
  // Makes the file empty with its table and keys; 52 when it is open here,
  // 90 when a file of that name already exists.
  Status create();
  // Recreates every key's index from the records (the file must be closed).
  Status buildKeys();
  Status close();
  bool isOpen() const;
  int accessMode() const;

  // Driver commands: "QUICKSCAN=on" / "QUICKSCAN=off" (sequential reads read
  // ahead and may miss changes made meanwhile elsewhere); "Recover=N" (the
  // next open waits up to N seconds for a station that holds the file in a
  // mode excluding ours to let go; nothing stale is ever left to clear, as
  // advisory locks end with their process).
  Status send(std::string_view command, std::string* reply = nullptr);

  // The calling thread's record buffer.
  void* record() {
    if (lastThreadId_ == currentThread() && lastThread_) [[likely]] return lastBuffer_;
    return recordOfThread();
  }
  void clearRecord();   // blank strings, zero numbers

  // Order and position of the calling thread. An empty key is the physical
  // order (the order records were added in).
  Status setOrder(std::string_view key = {});     // before the first record
  Status setOrderAt(std::string_view key);        // before the first record >= the buffer's key value
  Status resetToPosition(std::string_view key, std::string_view position);  // next read returns that record
  Status next();
  Status previous();

  // The current record's position under `key` (its values as stored), blank
  // when there is no current record.
  std::string position(std::string_view key = {});
  // The position under `key` of the record the buffer describes: the buffer's
  // key value with the current record's place.
  std::string keyPosition(std::string_view key);
  // Reads the whole record at `position` and makes it current; 33 when it is
  // gone (under a unique key: or when its key value changed).
  Status reget(std::string_view position);

  // Writing from the buffer. add: the buffer as a new record, which becomes
  // current. put: the buffer over the current record. remove: deletes the
  // current record. 40 duplicate key, 33 no current record, 89 the record was
  // changed since it was read under watch.
  Status add();
  Status put();
  Status remove();
  // Whether the buffer's value for `key` (every unique key when empty) is held
  // by another record than the current one.
  bool duplicate(std::string_view key = {});
  Status count(std::int64_t& records);
  // Moves whenever another process or station commits to the open file, never
  // for this program's own writes through it; reads no record. On SQLite,
  // within a runtime thread's turn, as of the turn's first read (the oldest
  // state its screen may show). 0 when closed.
  std::uint64_t changesElsewhere();
  // What the open file held as of the calling thread's reads: stamps that
  // are the same() tell that nobody, this program included, committed to the
  // file between the reads they were taken after. Taking one reads nothing;
  // it begins the thread's read stretch as a read would, and the reads that
  // follow share one snapshot while the stretch stays (0: they do not). A
  // stamp is known once a read of its stretch took the snapshot; a store
  // that could only tell by asking its server gives stamps that are never
  // known.
  struct ReadStamp {
    bool known = false;
    std::uint64_t writes = 0;    // this program's writes, opens and closes
    std::uint64_t version = 0;   // the store's
    std::uint64_t stretch = 0;
    bool same(const ReadStamp& o) const { return known && o.known && writes == o.writes && version == o.version; }
  };
  ReadStamp readStamp();
  // Whether a read now would find the file as the reads before `stamp` did:
  // nobody, this program included, committed since, and the thread's reads
  // still keep the snapshot they shared, so a record they read is the record
  // as stored now. False whenever that cannot be told without a read.
  bool readsAsOf(const ReadStamp& stamp);

  // The next read keeps the record as read; the next put fails with 89 when the
  // stored record no longer equals it.
  void watch();

  // One transaction per file at a time: BEGIN IMMEDIATE, waiting at most
  // `timeoutSeconds` for other processes (32 when it cannot begin).
  Status begin(int timeoutSeconds);
  Status commit();
  Status rollback();
  bool inTransaction() const;

 private:
  friend class View;
  // The calling thread's state, found again at once while the same thread asks.
  detail::ThreadRecord& thread() {
    if (lastThreadId_ == currentThread() && lastThread_) [[likely]] return *lastThread_;
    return findThread();
  }
  detail::ThreadRecord& findThread();
  void* recordOfThread();
  Status read(bool backward);
  // reget() of a position already read from its text.
  Status regetAt(const detail::Position& place);
  // regetAt() the place of a record read in the order `order`, its key value
  // as `keyImage` holds it.
  Status regetRow(int order, std::int64_t rowid, const unsigned char* keyImage);
  Status notOpen() const;
  Status writable();
  void dropThread(int threadId);
  void forgetPositions();
  void followSetting();
  void awaitStoreWork();

  // What every read looks at comes first, on the file's first line.
  const FileDesc& desc_;
  const std::vector<detail::Span>& allSpans_;   // every field of the record, as spans
  std::unique_ptr<detail::FileEngine> engine_;
  std::unique_ptr<detail::ThreadRecords> threads_;
  // The thread that asked last, its state and its buffer.
  int lastThreadId_ = -1;
  detail::ThreadRecord* lastThread_ = nullptr;
  void* lastBuffer_ = nullptr;
  MakeRecord make_;
  FreeRecord release_;
  // What a view of this file left to read with when it went, for the next
  // view made (View).
  std::unique_ptr<detail::ViewReader> spareReader_;
};

// A data file whose buffer is the record structure Rec:
//   auto& CUS = CUSTOMERS.buffer(); CUS.COMPANY = "Acme";
template <class Rec>
class TypedFile : public DataFile {
 public:
  explicit TypedFile(const FileDesc& desc)
      : DataFile(desc, [] { return static_cast<void*>(new Rec()); },
                 [](void* r) { delete static_cast<Rec*>(r); }) {}
  Rec& buffer() { return *static_cast<Rec*>(record()); }
};

}  // namespace rt
