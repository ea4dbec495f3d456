// The keyed-file driver's operations on a data file for the calling thread.
#include "runtime/data_file.h"

#include <sqlite3.h>
#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <numeric>

#include "runtime/file_engine.h"
#include "runtime/file_errors.h"
#include "runtime/file_threads.h"
#include "runtime/threads.h"

namespace rt {

using detail::Cursor;
using detail::FileEngine;
using detail::KeyValue;
using detail::Position;
using detail::ThreadRecord;

namespace {

// Every data file of the program, so a thread's state goes when it ends.
std::vector<DataFile*>& allFiles() {
  static std::vector<DataFile*> files;
  return files;
}

std::vector<detail::Span>& allFieldSpans(const FileDesc& desc) {
  thread_local std::vector<std::pair<const FileDesc*, std::vector<detail::Span>>> cache;
  for (auto& [d, spans] : cache)
    if (d == &desc) return spans;
  std::vector<int> fields(desc.fields.size());
  std::iota(fields.begin(), fields.end(), 0);
  cache.emplace_back(&desc, detail::spansOf(desc, fields));
  return cache.back().second;
}

Status unknownKey(std::string_view key) {
  return detail::driverFailure(SQLITE_MISUSE, "no key named " + std::string(key));
}

}  // namespace

namespace detail {

// Reads into a thread's state: the fields of `spans` go into the buffer, the
// whole record becomes the current one, and an armed watch keeps it.
void acceptRecord(ThreadRecord& t, const std::vector<Span>& spans, const unsigned char* image,
                  std::int64_t rowid) {
  copySpans(spans, t.buffer, image);
  std::memcpy(t.stored.data(), image, t.stored.size());
  t.rowid = rowid;
  if (t.watchArmed) {
    t.watched.assign(image, image + t.stored.size());
    t.watchedRowid = rowid;
    t.watching = true;
    t.watchArmed = false;
  }
}

// -1 for the physical order (an empty name), -2 for no such key.
int orderOf(const FileDesc& desc, std::string_view key) {
  if (key.empty()) return -1;
  for (std::size_t i = 0; i < desc.keys.size(); ++i)
    if (strncasecmp(desc.keys[i].name.c_str(), key.data(), key.size()) == 0 && desc.keys[i].name.size() == key.size())
      return static_cast<int>(i);
  return -2;
}

}  // namespace detail

DataFile::DataFile(const FileDesc& desc, MakeRecord make, FreeRecord release)
    : desc_(desc), make_(make), release_(release), engine_(std::make_unique<FileEngine>(desc)),
      threads_(std::make_unique<detail::ThreadRecords>()) {
  static bool cleanupRegistered = false;
  if (!cleanupRegistered) {
    cleanupRegistered = true;
    onThreadEnd([](ThreadId ended) {
      for (DataFile* f : allFiles()) f->dropThread(ended);
    });
  }
  allFiles().push_back(this);
}

DataFile::~DataFile() {
  auto& files = allFiles();
  files.erase(std::remove(files.begin(), files.end(), this), files.end());
  engine_->close();
  for (auto& [id, t] : threads_->byThread) release_(t->buffer);
}

std::string DataFile::fileName() const { return desc_.label + ".db"; }

detail::ThreadRecord& DataFile::thread() {
  int id = currentThread();
  if (id == threads_->lastId && threads_->last) return *threads_->last;
  auto& slot = threads_->byThread[id];
  if (!slot) {
    slot = std::make_unique<ThreadRecord>(desc_);
    slot->buffer = make_();
  }
  threads_->lastId = id;
  threads_->last = slot.get();
  return *slot;
}

void DataFile::dropThread(int threadId) {
  if (threadId == 0) return;
  auto it = threads_->byThread.find(threadId);
  if (it == threads_->byThread.end()) return;
  release_(it->second->buffer);
  threads_->byThread.erase(it);
  threads_->lastId = -1;
  threads_->last = nullptr;
}

void DataFile::forgetPositions() {
  for (auto& [id, t] : threads_->byThread) {
    t->rowid = 0;
    t->cursor.start(-1);
    t->watchArmed = t->watching = false;
  }
}

Status DataFile::notOpen() const {
  return detail::driverFailure(SQLITE_MISUSE, desc_.label + " is not open");
}

bool DataFile::isOpen() const { return engine_->isOpen(); }
int DataFile::accessMode() const { return engine_->accessMode(); }
bool DataFile::inTransaction() const { return engine_->inTransaction(); }

Status DataFile::open(int accessMode) {
  if (engine_->isOpen()) {
    ++engine_->holders;
    return report(detail::failure(err::AlreadyOpen));
  }
  forgetPositions();
  return report(engine_->open(fileName(), accessMode));
}

Status DataFile::create() {
  if (engine_->isOpen()) return report(detail::failure(err::AlreadyOpen));
  return report(detail::createFile(engine_->schema, fileName()));
}

Status DataFile::buildKeys() {
  if (engine_->isOpen()) return report(detail::failure(err::AlreadyOpen));
  return report(detail::rebuildKeys(engine_->schema, fileName()));
}

Status DataFile::close() {
  if (engine_->isOpen() && --engine_->holders <= 0) {
    engine_->close();
    forgetPositions();
  }
  return report(Status::success());
}

Status DataFile::send(std::string_view command, std::string* reply) {
  if (reply) reply->clear();
  std::string c(command);
  if (strcasecmp(c.c_str(), "QUICKSCAN=on") == 0 || strcasecmp(c.c_str(), "QUICKSCAN=off") == 0) {
    engine_->quickScan = strcasecmp(c.c_str(), "QUICKSCAN=on") == 0;
    return report(Status::success());
  }
  if (strncasecmp(c.c_str(), "Recover=", 8) == 0) {
    // Locks end with their process and SQLite folds in what a crashed writer
    // left, so nothing stale needs clearing; what recovery can do is give a
    // station that holds the file in an excluding mode time to let go.
    engine_->recoverSeconds = std::max(0, std::min(60, std::atoi(c.c_str() + 8)));
    return report(Status::success());
  }
  return report(detail::driverFailure(SQLITE_MISUSE, "unknown driver command: " + c));
}

void* DataFile::record() { return thread().buffer; }

void DataFile::clearRecord() {
  char* base = static_cast<char*>(thread().buffer);
  for (const FieldDesc& f : desc_.fields) {
    if (f.type == FieldType::String)
      std::memset(base + f.offset, ' ', static_cast<std::size_t>(f.size));
    else
      std::memset(base + f.offset, 0, detail::memoryWidth(f));
  }
}

Status DataFile::setOrder(std::string_view key) {
  int order = detail::orderOf(desc_, key);
  if (order == -2) return report(unknownKey(key));
  if (!isOpen()) return report(notOpen());
  thread().cursor.start(order);
  return report(Status::success());
}

Status DataFile::setOrderAt(std::string_view key) {
  int order = detail::orderOf(desc_, key);
  if (order == -2) return report(unknownKey(key));
  if (!isOpen()) return report(notOpen());
  ThreadRecord& t = thread();
  if (order < 0) {
    t.cursor.start(order);
  } else {
    KeyValue v = detail::fieldValue(desc_, desc_.keys[static_cast<std::size_t>(order)].field, t.buffer);
    t.cursor.after(order, v, std::numeric_limits<std::int64_t>::min());
  }
  return report(Status::success());
}

namespace detail {

// Loads record `rowid` as stored into `image`; 33 when there is none.
Status loadByRowid(FileEngine& engine, std::int64_t rowid, std::vector<unsigned char>& image) {
  sqlite3_stmt* st = engine.byRowid();
  if (!st) return engine.result(sqlite3_errcode(engine.db()));
  sqlite3_bind_int64(st, 1, rowid);
  int rc = sqlite3_step(st);
  if (rc == SQLITE_ROW) {
    std::fill(image.begin(), image.end(), 0);
    loadRow(st, engine.schema.desc, image.data());
  }
  sqlite3_reset(st);
  if (rc == SQLITE_ROW) return Status::success();
  if (rc == SQLITE_DONE) return failure(err::NoRecord);
  return engine.result(rc);
}

// Places `cursor` on the record at `position` in the order of `order`.
Status placeAt(FileEngine& engine, Cursor& cursor, int order, std::string_view position) {
  const FileDesc& desc = engine.schema.desc;
  Position p;
  if (!decodePosition(position, desc, p)) return failure(err::NoRecord);
  if (p.order == order) {
    cursor.at(order, p.value, p.rowid);
    return Status::success();
  }
  // A position taken in another order: find the record's value in this one.
  std::vector<unsigned char> image(desc.recordSize, 0);
  if (Status s = loadByRowid(engine, p.rowid, image); !s.ok()) return s;
  KeyValue v = order >= 0 ? fieldValue(desc, desc.keys[static_cast<std::size_t>(order)].field, image.data()) : KeyValue{};
  cursor.at(order, v, p.rowid);
  return Status::success();
}

// Reads the record at `position` as stored. Under a unique key the record is
// known by its key value, so a place taken over by another record is no match.
Status loadAt(FileEngine& engine, std::string_view position, std::vector<unsigned char>& image,
              std::int64_t& rowid) {
  const FileDesc& desc = engine.schema.desc;
  Position p;
  if (!decodePosition(position, desc, p)) return failure(err::NoRecord);
  if (Status s = loadByRowid(engine, p.rowid, image); !s.ok()) return s;
  if (p.order >= 0) {
    const KeyDesc& k = desc.keys[static_cast<std::size_t>(p.order)];
    if (k.unique() && !(fieldValue(desc, k.field, image.data()) == p.value)) return failure(err::NoRecord);
  }
  rowid = p.rowid;
  return Status::success();
}

}  // namespace detail

Status DataFile::resetToPosition(std::string_view key, std::string_view position) {
  int order = detail::orderOf(desc_, key);
  if (order == -2) return report(unknownKey(key));
  if (!isOpen()) return report(notOpen());
  return report(detail::placeAt(*engine_, thread().cursor, order, position));
}

Status DataFile::read(bool backward) {
  if (!isOpen()) return report(notOpen());
  ThreadRecord& t = thread();
  Status s = t.cursor.read(*engine_, backward);
  if (s.ok()) detail::acceptRecord(t, allFieldSpans(desc_), t.cursor.image(), t.cursor.rowid());
  return report(s);
}

Status DataFile::next() { return read(false); }
Status DataFile::previous() { return read(true); }

std::string DataFile::position(std::string_view key) {
  ThreadRecord& t = thread();
  int order = detail::orderOf(desc_, key);
  if (order == -2 || t.rowid == 0 || !isOpen()) return {};
  Position p{order, t.rowid, {}};
  if (order >= 0) p.value = detail::fieldValue(desc_, desc_.keys[static_cast<std::size_t>(order)].field, t.stored.data());
  return detail::encodePosition(p);
}

std::string DataFile::keyPosition(std::string_view key) {
  ThreadRecord& t = thread();
  int order = detail::orderOf(desc_, key);
  if (order == -2 || t.rowid == 0 || !isOpen()) return {};
  Position p{order, t.rowid, {}};
  if (order >= 0) p.value = detail::fieldValue(desc_, desc_.keys[static_cast<std::size_t>(order)].field, t.buffer);
  return detail::encodePosition(p);
}

Status DataFile::reget(std::string_view position) {
  if (!isOpen()) return report(notOpen());
  ThreadRecord& t = thread();
  std::vector<unsigned char> image(desc_.recordSize, 0);
  std::int64_t rowid = 0;
  Status s = detail::loadAt(*engine_, position, image, rowid);
  if (!s.ok()) {
    t.rowid = 0;   // nothing is current, so a delete that follows deletes nothing
    return report(s);
  }
  detail::acceptRecord(t, allFieldSpans(desc_), image.data(), rowid);
  return report(s);
}

namespace {

// The buffer as the current record will be stored.
void keepAsStored(ThreadRecord& t, const std::vector<detail::Span>& spans) {
  std::fill(t.stored.begin(), t.stored.end(), 0);
  detail::copySpans(spans, t.stored.data(), t.buffer);
}

}  // namespace

// A write from a thread other than the one whose transaction is open would
// join that transaction: it waits its turn as for another station.
Status DataFile::writable() {
  if (!isOpen()) return notOpen();
  if (engine_->inTransaction() && engine_->transactionThread() != currentThread())
    return detail::failure(err::FileLocked);
  return Status::success();
}

Status DataFile::add() {
  if (Status s = writable(); !s.ok()) return report(s);
  ThreadRecord& t = thread();
  sqlite3_stmt* st = engine_->insert();
  if (!st) return report(engine_->result(sqlite3_errcode(engine_->db())));
  detail::bindRecord(st, desc_, t.buffer);
  int rc = sqlite3_step(st);
  sqlite3_reset(st);
  sqlite3_clear_bindings(st);
  ++engine_->generation;
  if (rc != SQLITE_DONE) return report(engine_->result(rc));
  t.rowid = sqlite3_last_insert_rowid(engine_->db());
  t.watching = false;
  keepAsStored(t, allFieldSpans(desc_));
  return report(Status::success());
}

namespace detail {

// Whether the stored record still equals the one read under watch.
Status checkUnchanged(FileEngine& engine, const ThreadRecord& t) {
  std::vector<unsigned char> now(t.stored.size(), 0);
  if (Status s = loadByRowid(engine, t.rowid, now); !s.ok()) return s;
  return now == t.watched ? Status::success() : failure(err::RecordChanged);
}

Status rewrite(FileEngine& engine, ThreadRecord& t) {
  sqlite3_stmt* st = engine.update();
  if (!st) return engine.result(sqlite3_errcode(engine.db()));
  bindRecord(st, engine.schema.desc, t.buffer);
  sqlite3_bind_int64(st, static_cast<int>(engine.schema.desc.fields.size()) + 1, t.rowid);
  int rc = sqlite3_step(st);
  sqlite3_reset(st);
  sqlite3_clear_bindings(st);
  if (rc != SQLITE_DONE) return engine.result(rc);
  return sqlite3_changes(engine.db()) == 0 ? failure(err::NoRecord) : Status::success();
}

}  // namespace detail

Status DataFile::put() {
  if (Status s = writable(); !s.ok()) return report(s);
  ThreadRecord& t = thread();
  if (t.rowid == 0) return report(detail::failure(err::NoRecord));
  bool watched = t.watching && t.watchedRowid == t.rowid;
  // The comparison and the write must see the same stored record: without a
  // transaction of the caller's, they get one of their own.
  bool own = watched && !engine_->inTransaction();
  if (own) {
    if (Status s = engine_->begin(DefaultWriteWaitSeconds, currentThread()); !s.ok()) return report(s);
  }
  Status s = watched ? detail::checkUnchanged(*engine_, t) : Status::success();
  if (s.ok()) s = detail::rewrite(*engine_, t);
  if (own) {
    if (s.ok()) s = engine_->commit();
    else engine_->rollback();
  }
  ++engine_->generation;
  if (!s.ok()) return report(s);
  t.watching = false;
  keepAsStored(t, allFieldSpans(desc_));
  return report(s);
}

Status DataFile::remove() {
  if (Status s = writable(); !s.ok()) return report(s);
  ThreadRecord& t = thread();
  if (t.rowid == 0) return report(detail::failure(err::NoRecord));
  sqlite3_stmt* st = engine_->remove();
  if (!st) return report(engine_->result(sqlite3_errcode(engine_->db())));
  sqlite3_bind_int64(st, 1, t.rowid);
  int rc = sqlite3_step(st);
  sqlite3_reset(st);
  ++engine_->generation;
  if (rc != SQLITE_DONE) return report(engine_->result(rc));
  if (sqlite3_changes(engine_->db()) == 0) return report(detail::failure(err::NoRecord));
  t.rowid = 0;
  t.watching = false;
  return report(Status::success());
}

bool DataFile::duplicate(std::string_view key) {
  if (!isOpen()) return report(notOpen()), false;
  int only = detail::orderOf(desc_, key);
  if (only == -2) return report(unknownKey(key)), false;
  ThreadRecord& t = thread();
  for (std::size_t k = 0; k < desc_.keys.size(); ++k) {
    if (only >= 0 ? static_cast<int>(k) != only : !desc_.keys[k].unique()) continue;
    sqlite3_stmt* st = engine_->duplicate(static_cast<int>(k));
    if (!st) continue;
    KeyValue v = detail::fieldValue(desc_, desc_.keys[k].field, t.buffer);
    detail::bindValue(st, 1, v);
    sqlite3_bind_int64(st, 2, t.rowid);
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    if (rc == SQLITE_ROW) return report(Status::success()), true;
    if (rc != SQLITE_DONE) return report(engine_->result(rc)), false;
  }
  report(Status::success());
  return false;
}

Status DataFile::count(std::int64_t& records) {
  records = 0;
  if (!isOpen()) return report(notOpen());
  sqlite3_stmt* st = engine_->count();
  if (!st) return report(engine_->result(sqlite3_errcode(engine_->db())));
  int rc = sqlite3_step(st);
  if (rc == SQLITE_ROW) records = sqlite3_column_int64(st, 0);
  sqlite3_reset(st);
  return report(rc == SQLITE_ROW ? Status::success() : engine_->result(rc));
}

void DataFile::watch() {
  ThreadRecord& t = thread();
  t.watchArmed = true;
}

Status DataFile::begin(int timeoutSeconds) {
  if (!isOpen()) return report(notOpen());
  return report(engine_->begin(timeoutSeconds, currentThread()));
}

Status DataFile::commit() {
  if (!isOpen()) return report(notOpen());
  return report(engine_->commit());
}

Status DataFile::rollback() {
  if (!isOpen()) return report(notOpen());
  return report(engine_->rollback());
}

}  // namespace rt
