// The keyed-file driver's reads, positions and writes for the calling thread.
#include "runtime/data_file.h"

#include <chrono>
#include <cstring>
#include <limits>

#include "runtime/detail/file_errors.h"
#include "runtime/detail/file_records.h"
#include "runtime/threads.h"
#include "runtime/wait.h"

namespace rt {

using detail::KeyValue;
using detail::Position;
using detail::ThreadRecord;

namespace {

Status unknownKey(std::string_view key) {
  return detail::driverFailure(detail::MisuseCode, "no key named " + std::string(key));
}

}  // namespace

// The key name is checked before the file's state, so a misspelt key is reported as such even
// while the file is closed. Nothing is read here; the cursor is only placed, and the buffer and
// current record stay as they are.
Status DataFile::setOrder(std::string_view key) {
  int order = detail::orderOf(desc_, key);
  if (order == -2) return report(unknownKey(key));
  if (!isOpen()) return report(notOpen());
  thread().cursor.start(order);
  return reportSuccess();
}

Status DataFile::setOrderAt(std::string_view key) {
  int order = detail::orderOf(desc_, key);
  if (order == -2) return report(unknownKey(key));
  if (!isOpen()) return report(notOpen());
  ThreadRecord& t = thread();
  // The cursor is set just after the pair of key value and lowest possible rowid, which comes
  // before every record holding that value. With "Acme" in the buffer and stored at rowids 4 and
  // 9, next() starts at rowid 4.
  if (order < 0)
    t.cursor.start(order);
  else
    t.cursor.afterValueIn(order, t.buffer, std::numeric_limits<std::int64_t>::min());
  return reportSuccess();
}

Status DataFile::resetToPosition(std::string_view key, std::string_view position) {
  int order = detail::orderOf(desc_, key);
  if (order == -2) return report(unknownKey(key));
  if (!isOpen()) return report(notOpen());
  return report(detail::placeAt(*engine_, thread().cursor, order, position));
}

// The cursor reads into its own image, and the thread's record takes that over only on success. A
// read that fails, at the end of the file for instance, therefore doesn't pass through
// acceptRecord().
Status DataFile::read(bool backward) {
  if (!isOpen()) return report(notOpen());
  ThreadRecord& t = thread();
  Status s = t.cursor.read(*engine_, backward);
  if (s.ok()) detail::acceptRecord(t, allSpans_, t.cursor.image(), t.cursor.order(), t.cursor.rowid(),
                                   t.cursor.value());
  return report(s);
}

Status DataFile::next() { return read(false); }
Status DataFile::previous() { return read(true); }

std::string DataFile::position(std::string_view key) {
  ThreadRecord& t = thread();
  int order = detail::orderOf(desc_, key);
  if (order == -2 || !t.current || !isOpen()) return {};
  Position p{order, t.rowid, {}};
  // When the record was reached under this same order, its key value is already at hand. Under any
  // other key it is taken from the stored image, not from the buffer, so a pending edit doesn't
  // show in the position.
  if (order >= 0 && order == t.placeOrder) p.value = t.placeValue;
  else if (order >= 0) p.value = detail::fieldValue(desc_, desc_.keys[static_cast<std::size_t>(order)].field, t.stored.data());
  return detail::encodePosition(p);
}

// Differs from position() only in where the value comes from: if a record stored as "Acme" has
// been edited to "Bolt" in the buffer, this gives the place under "Bolt" with the same rowid.
std::string DataFile::keyPosition(std::string_view key) {
  ThreadRecord& t = thread();
  int order = detail::orderOf(desc_, key);
  if (order == -2 || !t.current || !isOpen()) return {};
  Position p{order, t.rowid, {}};
  if (order >= 0) p.value = detail::fieldValue(desc_, desc_.keys[static_cast<std::size_t>(order)].field, t.buffer);
  return detail::encodePosition(p);
}

Status DataFile::reget(std::string_view position) {
  if (!isOpen()) return report(notOpen());
  Position place;
  // A text that doesn't decode is treated like a record that is gone: the thread loses its current
  // record, so a later put() or remove() answers NoRecord instead of touching the previous one.
  if (!detail::decodePosition(position, desc_, place)) {
    thread().current = false;
    return report(detail::failure(err::NoRecord));
  }
  return regetAt(place);
}

Status DataFile::regetAt(const Position& place) {
  ThreadRecord& t = thread();
  std::vector<unsigned char>& image = t.loaded;
  Status s = detail::loadAt(*engine_, place, image);
  if (!s.ok()) {
    t.current = false;   // nothing is current, so a delete that follows deletes nothing
    return report(s);
  }
  detail::acceptRecord(t, allSpans_, image.data(), place.order, place.rowid, place.value);
  return report(s);
}

// As regetAt(): under a unique key the record is known by its key value, so
// a place taken over by another record is no match.
[[gnu::hot]] Status DataFile::regetRow(int order, std::int64_t rowid, const unsigned char* keyImage) {
  ThreadRecord& t = thread();
  std::vector<unsigned char>& image = t.loaded;
  // loadByRowid() gets a bare pointer and can't resize the vector, so t.loaded must already have
  // the record's full size here.
  std::memset(image.data(), 0, image.size());
  Status s = engine_->loadByRowid(rowid, image.data());
  const KeyDesc* key = order >= 0 ? &desc_.keys[static_cast<std::size_t>(order)] : nullptr;
  const FieldDesc* field = key ? &desc_.fields[static_cast<std::size_t>(key->field)] : nullptr;
  // If the row was listed with unique number 17 and rowid 5 now holds 18, the result is NoRecord.
  // Under a key that isn't unique, or in the physical order, the rowid alone decides.
  if (s.ok() && key && key->unique()) {
    const bool same = field->type == FieldType::String ? detail::textOf(*field, image.data()) == detail::textOf(*field, keyImage)
                                                       : detail::numberOf(*field, image.data()) == detail::numberOf(*field, keyImage);
    if (!same) s = detail::failure(err::NoRecord);
  }
  if (!s.ok()) [[unlikely]] {
    t.current = false;   // nothing is current, so a delete that follows deletes nothing
  } else {
    detail::acceptImage(t, allSpans_, image.data(), rowid);
    if (field) {
      t.placeOrder = order;
      detail::fieldValueInto(desc_, key->field, keyImage, t.placeValue);
    }
  }
  setLastError(s);
  return s;
}

// A write from a thread other than the one whose transaction is open would
// join that transaction: it waits its turn (yielding) as for another
// station's, at most the write wait.
Status DataFile::writable() {
  // The status is returned without being reported; add(), put() and remove() report it themselves.
  if (!isOpen()) return notOpen();
  auto othersTransaction = [this] {
    return engine_->inTransaction() && engine_->transactionThread() != currentThread();
  };
  // Thread 0 doesn't wait here: if another thread's transaction is open, it gets FileLocked at
  // once.
  if (othersTransaction() && currentThread() != 0)
    waitFor([&] { return !othersTransaction(); }, WaitClock::now() + std::chrono::seconds(DefaultWriteWaitSeconds),
            std::chrono::milliseconds(10));
  // Other threads run during the wait and may have closed the file, so this must be checked again
  // before the engine is used.
  if (!isOpen()) return notOpen();
  if (othersTransaction()) return detail::failure(err::FileLocked);
  return Status::success();
}

Status DataFile::add() {
  if (Status s = writable(); !s.ok()) return report(s);
  ThreadRecord& t = thread();
  std::int64_t rowid = 0;
  Status s = engine_->insert(t.buffer, rowid);
  // Counted even when the insert failed, so read stamps taken earlier no longer match.
  ++engine_->generation;
  if (!s.ok()) return report(s);
  t.rowid = rowid;
  t.watching = false;
  detail::keepAsStored(t, allSpans_);
  return report(s);
}

Status DataFile::put() {
  if (Status s = writable(); !s.ok()) return report(s);
  ThreadRecord& t = thread();
  if (!t.current) return report(detail::failure(err::NoRecord));
  // A watch binds only to the record it was taken on; once another record is current, put() writes
  // without comparing.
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
  // After a failure the watch stays on, so a repeated put() compares with the stored record again.
  if (!s.ok()) return report(s);
  t.watching = false;
  detail::keepAsStored(t, allSpans_);
  return report(s);
}

Status DataFile::remove() {
  if (Status s = writable(); !s.ok()) return report(s);
  ThreadRecord& t = thread();
  if (!t.current) return report(detail::failure(err::NoRecord));
  Status s = engine_->remove(t.rowid);
  ++engine_->generation;
  if (!s.ok()) return report(s);
  t.current = false;
  t.watching = false;
  return report(s);
}

// False means either that no duplicate was found or that the check failed; the thread's last error
// tells them apart.
bool DataFile::duplicate(std::string_view key) {
  if (!isOpen()) return report(notOpen()), false;
  int only = detail::orderOf(desc_, key);
  if (only == -2) return report(unknownKey(key)), false;
  ThreadRecord& t = thread();
  for (std::size_t k = 0; k < desc_.keys.size(); ++k) {
    // A named key is checked even if it isn't unique; without a name, only the unique keys are.
    if (only >= 0 ? static_cast<int>(k) != only : !desc_.keys[k].unique()) continue;
    KeyValue v = detail::fieldValue(desc_, desc_.keys[k].field, t.buffer);
    bool found = false;
    Status s = engine_->duplicate(static_cast<int>(k), v, t.rowid, found);
    if (!s.ok()) return report(s), false;
    if (found) return report(s), true;
  }
  report(Status::success());
  return false;
}

Status DataFile::count(std::int64_t& records) {
  // Cleared first, so a caller that ignores the status sees 0 for a closed file.
  records = 0;
  if (!isOpen()) return report(notOpen());
  return report(engine_->count(records));
}

std::uint64_t DataFile::changesElsewhere() {
  if (!isOpen()) return 0;
  const std::uint64_t now = engine_->changesElsewhere();
  // What was read ahead before another station's commit is not served after it.
  if (now != engine_->seenElsewhere) {
    engine_->seenElsewhere = now;
    // This also makes earlier read stamps differ, since they carry the generation.
    ++engine_->generation;
  }
  return now;
}

DataFile::ReadStamp DataFile::readStamp() {
  ReadStamp stamp;
  // The stamp returned for a closed file is not known, so it equals no other, not even another
  // like it.
  if (!isOpen()) return stamp;
  stamp.known = engine_->readSnapshot(stamp.version, stamp.stretch);
  stamp.writes = engine_->generation;
  return stamp;
}

bool DataFile::readsAsOf(const ReadStamp& stamp) {
  if (!stamp.known || !isOpen()) return false;
  return readStamp().same(stamp) && engine_->snapshotKept();
}

void DataFile::watch() {
  ThreadRecord& t = thread();
  // Only arms the watch: put() looks at `watching`, so calling this after the record was read
  // doesn't protect that record.
  t.watchArmed = true;
}

}  // namespace rt
