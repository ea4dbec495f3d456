// Keyset reads with read-ahead.
#include "runtime/file_cursor.h"

#include <sqlite3.h>

#include <cstring>
#include <limits>

#include "runtime/file_engine.h"
#include "runtime/file_errors.h"

namespace rt::detail {
namespace {

constexpr auto FreshFor = std::chrono::milliseconds(10);
constexpr std::int64_t Lowest = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t Highest = std::numeric_limits<std::int64_t>::max();

int batchSize(int run, bool quickScan) {
  if (run == 0) return 1;
  if (run == 1) return 16;
  return quickScan ? 1024 : 256;
}

}  // namespace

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
  order_ = order;
  anchor_ = {Kind::At, value, rowid};
  forgetBatch();
}

Position Cursor::position() const { return {order_, anchor_.rowid, anchor_.value}; }

Status Cursor::fetch(FileEngine& engine, bool backward) {
  sqlite3_stmt* st = engine.page(order_, backward);
  if (!st) return engine.result(sqlite3_errcode(engine.db()));
  bool text = order_ >= 0 && engine.schema.keyIsText(order_);
  textKey_ = text;
  // The bound: where the anchor stands, widened to take in the anchor's own
  // record when the cursor stands on it.
  std::int64_t rowid = anchor_.rowid;
  if (anchor_.kind == Kind::At) rowid += backward ? 1 : -1;
  if (anchor_.kind == Kind::Start) {
    rowid = backward ? Highest : Lowest;
    if (!text) sqlite3_bind_int64(st, 1, backward ? Highest : Lowest);
    else if (backward) sqlite3_bind_zeroblob(st, 1, 0);   // every text sorts before a blob
    else sqlite3_bind_text(st, 1, "", 0, SQLITE_STATIC);
  } else if (order_ >= 0) {
    bindValue(st, 1, anchor_.value);
  }
  sqlite3_bind_int64(st, 2, rowid);
  int limit = batchSize(run_, engine.quickScan);
  sqlite3_bind_int(st, 3, limit);
  if (rows_.size() < size_ * static_cast<std::size_t>(limit)) rows_.resize(size_ * static_cast<std::size_t>(limit));
  rowids_.resize(static_cast<std::size_t>(limit));
  keyNumbers_.resize(static_cast<std::size_t>(limit));
  keyEnds_.resize(static_cast<std::size_t>(limit));
  keyTexts_.clear();
  int keyColumn = order_ >= 0 ? 1 + desc_.keys[static_cast<std::size_t>(order_)].field : 0;
  std::size_t n = 0;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    unsigned char* image = rows_.data() + n * size_;
    std::memset(image, 0, size_);
    loadRow(st, desc_, image);
    rowids_[n] = sqlite3_column_int64(st, 0);
    if (text) {
      const unsigned char* k = sqlite3_column_text(st, keyColumn);
      if (k) keyTexts_.append(reinterpret_cast<const char*>(k), static_cast<std::size_t>(sqlite3_column_bytes(st, keyColumn)));
      keyEnds_[n] = static_cast<std::uint32_t>(keyTexts_.size());
    } else if (order_ >= 0) {
      keyNumbers_[n] = sqlite3_column_int64(st, keyColumn);
    }
    ++n;
  }
  sqlite3_reset(st);
  sqlite3_clear_bindings(st);
  if (rc != SQLITE_DONE) {
    forgetBatch();
    return engine.result(rc);
  }
  count_ = n;
  next_ = 0;
  backward_ = backward;
  generation_ = engine.generation;
  readAt_ = std::chrono::steady_clock::now();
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
                 (engine.quickScan || std::chrono::steady_clock::now() - readAt_ < FreshFor);
    if (!fresh || next_ >= count_) {
      if (backward != backward_ || !fresh) run_ = 0;
      if (Status s = fetch(engine, backward); !s.ok()) return s;
      if (count_ == 0) {
        run_ = 0;
        return failure(err::NoRecord);
      }
    }
    take(next_++);
    if (!filter || (*filter)(image_)) return Status::success();
  }
}

}  // namespace rt::detail
