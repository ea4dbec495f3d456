// Keyset reads with read-ahead.
#include "runtime/file_cursor.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <limits>

#include "runtime/file_engine.h"
#include "runtime/file_errors.h"

namespace rt::detail {
namespace {

constexpr std::int64_t FreshForMs = 10;
constexpr std::int64_t Lowest = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t Highest = std::numeric_limits<std::int64_t>::max();

int batchSize(int run, bool quickScan) {
  if (run == 0) return 1;
  if (run == 1) return 16;
  if (run == 2) return 256;
  return quickScan ? 4096 : 1024;
}

}  // namespace

// Milliseconds of a coarse monotonic clock: cheap enough to ask at every read.
std::int64_t Cursor::now() {
  struct timespec t {};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

Cursor::Cursor(const FileDesc& desc) : desc_(desc), size_(desc.recordSize) {}

void Cursor::forgetBatch() {
  count_ = next_ = 0;
  run_ = 0;
  image_ = nullptr;
}

void Cursor::start(int order) {
  order_ = order;
  anchor_ = {};
  forgetBatch();
}

void Cursor::after(int order, const KeyValue& value, std::int64_t rowid) {
  order_ = order;
  anchor_ = {Kind::After, value, rowid};
  forgetBatch();
}

void Cursor::at(int order, const KeyValue& value, std::int64_t rowid) {
  // Back onto the record read last, while its batch is held: the next read in
  // the batch's direction takes it from the batch again (one in the other
  // direction, or of a stale batch, reads from the anchor as always).
  bool onLastRead = order == order_ && next_ > 0 && next_ <= count_ && anchor_.kind == Kind::After &&
                    anchor_.rowid == rowid && rowids_[next_ - 1] == rowid;
  order_ = order;
  anchor_ = {Kind::At, value, rowid};
  if (onLastRead) {
    --next_;
    image_ = nullptr;
    return;
  }
  forgetBatch();
}

Position Cursor::position() const { return {order_, anchor_.rowid, anchor_.value}; }

// Appends up to `limit` rows of the prepared, bound statement to the batch.
int Cursor::append(sqlite3_stmt* st, std::size_t limit) {
  sqlite3_bind_int64(st, 3, static_cast<std::int64_t>(limit));
  int keyColumn = order_ >= 0 ? 1 + desc_.keys[static_cast<std::size_t>(order_)].field : 0;
  int rc = SQLITE_DONE;
  while (count_ < capacity_ && (rc = sqlite3_step(st)) == SQLITE_ROW) {
    // Images are zeroed when the batch grows; loading never touches the gaps
    // between fields, so they stay zero for comparisons.
    loadRow(st, desc_, rows_.data() + count_ * size_);
    rowids_[count_] = sqlite3_column_int64(st, 0);
    if (textKey_) {
      const unsigned char* k = sqlite3_column_text(st, keyColumn);
      if (k) keyTexts_.append(reinterpret_cast<const char*>(k), static_cast<std::size_t>(sqlite3_column_bytes(st, keyColumn)));
      keyEnds_[count_] = static_cast<std::uint32_t>(keyTexts_.size());
    } else if (order_ >= 0) {
      keyNumbers_[count_] = sqlite3_column_int64(st, keyColumn);
    }
    ++count_;
  }
  if (count_ >= capacity_) rc = SQLITE_DONE;
  sqlite3_reset(st);
  sqlite3_clear_bindings(st);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

Status Cursor::fetch(FileEngine& engine, bool backward) {
  textKey_ = order_ >= 0 && engine.schema.keyIsText(order_);
  int batch = batchSize(run_, engine.quickScan);
  if (run_ == 0 && expected_ > 1) batch = std::min(expected_, 1024);
  expected_ = 0;
  capacity_ = static_cast<std::size_t>(batch);
  if (rows_.size() < size_ * capacity_) rows_.resize(size_ * capacity_);
  rowids_.resize(capacity_);
  keyNumbers_.resize(capacity_);
  keyEnds_.resize(capacity_);
  keyTexts_.clear();
  count_ = next_ = 0;
  // The bound: where the anchor stands, widened to take in the anchor's own
  // record when the cursor stands on it.
  KeyValue bound = anchor_.value;
  std::int64_t rowid = anchor_.rowid;
  if (anchor_.kind == Kind::At) rowid += backward ? 1 : -1;
  if (anchor_.kind == Kind::Start) {
    rowid = backward ? Highest : Lowest;
    bound = {};
    bound.isText = textKey_;
    bound.number = backward ? Highest : Lowest;
  }
  auto bindBound = [&](sqlite3_stmt* st) {
    if (bound.isText && anchor_.kind == Kind::Start && backward)
      sqlite3_bind_zeroblob(st, 1, 0);   // every text sorts before a blob
    else
      bindValue(st, 1, bound);
  };
  int rc = SQLITE_OK;
  if (order_ < 0) {
    sqlite3_stmt* st = engine.page(order_, backward, false);
    if (!st) return engine.result(sqlite3_errcode(engine.db()));
    sqlite3_bind_int64(st, 2, rowid);
    rc = append(st, capacity_);
  } else {
    // Under a unique key no other record shares the value of one just read.
    // From the start no record holds the bound, except the empty text that
    // comes first in a text key. Beyond the last rowid none can follow.
    bool sameValueCanFollow =
        !(desc_.keys[static_cast<std::size_t>(order_)].unique() && anchor_.kind == Kind::After && rowid > 0) &&
        !(anchor_.kind == Kind::Start && (backward || !textKey_)) && rowid != (backward ? Lowest : Highest);
    // A bound before the first rowid takes in every record of its value (a
    // seek to a value, the start of a text key): one seek reads them and the
    // records beyond.
    bool wholeValue = sameValueCanFollow && rowid == (backward ? Highest : Lowest);
    if (wholeValue) {
      sqlite3_stmt* from = engine.pageFrom(order_, backward);
      if (!from) return engine.result(sqlite3_errcode(engine.db()));
      bindBound(from);
      rc = append(from, capacity_);
    } else if (sameValueCanFollow) {
      sqlite3_stmt* same = engine.page(order_, backward, true);
      if (!same) return engine.result(sqlite3_errcode(engine.db()));
      bindBound(same);
      sqlite3_bind_int64(same, 2, rowid);
      rc = append(same, capacity_);
    }
    if (rc == SQLITE_OK && count_ < capacity_ && !wholeValue) {
      sqlite3_stmt* beyond = engine.page(order_, backward, false);
      if (!beyond) return engine.result(sqlite3_errcode(engine.db()));
      bindBound(beyond);
      rc = append(beyond, capacity_ - count_);
    }
  }
  if (rc != SQLITE_OK) {
    forgetBatch();
    return engine.result(rc);
  }
  backward_ = backward;
  generation_ = engine.generation;
  readAt_ = now();
  ++run_;
  return Status::success();
}

void Cursor::take(std::size_t row) {
  image_ = rows_.data() + row * size_;
  anchor_.kind = Kind::After;
  anchor_.rowid = rowids_[row];
  if (order_ < 0) return;
  if (textKey_) {
    std::size_t begin = row ? keyEnds_[row - 1] : 0;
    anchor_.value.isText = true;
    anchor_.value.text.assign(keyTexts_, begin, keyEnds_[row] - begin);
  } else {
    anchor_.value.isText = false;
    anchor_.value.number = keyNumbers_[row];
  }
}

Status Cursor::read(FileEngine& engine, bool backward, const Filter* filter) {
  for (;;) {
    bool fresh = count_ > 0 && backward == backward_ && generation_ == engine.generation &&
                 (engine.quickScan || now() - readAt_ < FreshForMs);
    if (!fresh || next_ >= count_) {
      if (backward != backward_ || !fresh) run_ = 0;
      if (Status s = fetch(engine, backward); !s.ok()) return s;
      if (count_ == 0) {
        run_ = 0;
        return failure(err::NoRecord);
      }
    }
    // The run has begun, fetched or served from the batch: what was expected
    // of it says nothing about the run after the next positioning.
    expected_ = 0;
    take(next_++);
    if (!filter || (*filter)(image_)) return Status::success();
  }
}

}  // namespace rt::detail
