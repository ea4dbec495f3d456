// Keyset reads with read-ahead.
#include "runtime/detail/file_cursor.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <ctime>
#include <limits>
#include <string_view>

#include "runtime/detail/file_errors.h"

namespace rt::detail {
namespace {

constexpr std::int64_t FreshForMs = 10;

int batchSize(int run, bool quickScan) {
  if (run == 0) return 1;
  if (run == 1) return 16;
  if (run == 2) return 256;
  return quickScan ? 4096 : 1024;
}

// A key value as it is compared: a KeyValue's, or a batch row's in place.
struct KeyView {
  bool isText = false;
  std::string_view text;
  std::int64_t number = 0;
  bool isReal = false;
  double real = 0;
  KeyView(const KeyValue& v) : isText(v.isText), text(v.text), number(v.number), isReal(v.isReal), real(v.real) {}
  KeyView(std::int64_t n, bool real, double r) : number(n), isReal(real), real(r) {}
};

// Texts as SQLite's NOCASE compares them (and the server's lower(... COLLATE
// "C")): A-Z folded, then bytes, the shorter first.
int compareTexts(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x == y) [[likely]] {
      // NOCASE stops at a zero byte of the first text, as at a difference.
      if (x == 0) [[unlikely]] break;
      continue;
    }
    const int fx = x >= 'A' && x <= 'Z' ? x + ('a' - 'A') : x, fy = y >= 'A' && y <= 'Z' ? y + ('a' - 'A') : y;
    if (fx != fy) return fx - fy;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// Key values in the order of the index: numbers by value, texts as
// compareTexts has them.
int compareValues(const KeyView& a, const KeyView& b) {
  if (a.isText || b.isText) return compareTexts(a.text, b.text);
  if (a.isReal || b.isReal) {
    long double x = a.isReal ? a.real : a.number, y = b.isReal ? b.real : b.number;
    return x < y ? -1 : x > y ? 1 : 0;
  }
  return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
}

}  // namespace

// Milliseconds of a coarse monotonic clock: cheap enough to ask at every read.
[[gnu::noinline, gnu::hot]] std::int64_t Cursor::now() {
  struct timespec t {};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

Cursor::Cursor(const FileDesc& desc, bool keepsEnds) : desc_(desc), keepsEnds_(keepsEnds) {
  rows_.size = desc.recordSize;
}

// What every read asks of the order's key is found once, as the order is set.
[[gnu::noinline]] void Cursor::learnOrder(int order) {
  order_ = order;
  keyField_ = order >= 0 ? &desc_.fields[static_cast<std::size_t>(desc_.keys[static_cast<std::size_t>(order)].field)]
                         : nullptr;
  keyText_ = keyField_ && keyField_->type == FieldType::String;
  keyUnique_ = order >= 0 && desc_.keys[static_cast<std::size_t>(order)].unique();
}

void Cursor::renew() {
  setOrder(-1);
  anchor_.kind = Kind::Start;
  anchor_.value = {};
  anchor_.rowid = 0;
  forgetBatch();
  rows_.capacity = 0;
  backward_ = false;
  generation_ = 0;
  readAt_ = 0;
  expected_ = 0;
  end_.order = -2;   // the rest of the end is looked at only while it is held
}

void Cursor::forgetBatch() {
  rows_.count = next_ = 0;
  run_ = 0;
  image_ = nullptr;
}

void Cursor::start(int order) {
  setOrder(order);
  anchor_ = {};
  forgetBatch();
}

void Cursor::after(int order, const KeyValue& value, std::int64_t rowid) {
  setOrder(order);
  anchor_ = {Kind::After, value, rowid};
  forgetBatch();
}

// Back onto the record read last, while its batch is held: the next read in
// the batch's direction takes it from the batch again (one in the other
// direction, or of a stale batch, reads from the anchor as always).
bool Cursor::onLastRead(int order, std::int64_t rowid) const {
  return order == order_ && next_ > 0 && next_ <= rows_.count && anchor_.kind == Kind::After &&
         anchor_.rowid == rowid && !(rows_.flags[next_ - 1] & PageRows::Taken) && rows_.rowid(next_ - 1) == rowid;
}

void Cursor::standOn(bool lastRead) {
  if (lastRead) {
    --next_;
    image_ = nullptr;
    return;
  }
  forgetBatch();
}

void Cursor::at(int order, const KeyValue& value, std::int64_t rowid) {
  const bool lastRead = onLastRead(order, rowid);
  setOrder(order);
  anchor_ = {Kind::At, value, rowid};
  standOn(lastRead);
}

void Cursor::anchorValueIn(int order, const void* record) {
  if (order >= 0) {
    fieldValueInto(desc_, desc_.keys[static_cast<std::size_t>(order)].field, record, anchor_.value);
    return;
  }
  KeyValue& v = anchor_.value;
  v.isText = v.isReal = false;
  v.text.clear();
  v.number = 0;
  v.real = 0;
}

void Cursor::afterValueIn(int order, const void* record, std::int64_t rowid) {
  setOrder(order);
  anchor_.kind = Kind::After;
  anchor_.rowid = rowid;
  anchorValueIn(order, record);
  forgetBatch();
}

void Cursor::atValueIn(int order, const void* record, std::int64_t rowid) {
  const bool lastRead = onLastRead(order, rowid);
  setOrder(order);
  anchor_.kind = Kind::At;
  anchor_.rowid = rowid;
  anchorValueIn(order, record);
  standOn(lastRead);
}

Position Cursor::position() const { return {order_, anchor_.rowid, anchor_.value}; }

[[gnu::always_inline]] inline bool Cursor::fetch(FileEngine& engine, bool backward, Status& failed) {
  rows_.textKey = keyText_;
  int batch = batchSize(run_, engine.quickScan);
  if (run_ == 0 && expected_ > 1) batch = std::min(expected_, 1024);
  expected_ = 0;
  rows_.reserve(static_cast<std::size_t>(batch));
  next_ = 0;
  PageRequest request;
  request.order = order_;
  request.backward = backward;
  request.fromStart = anchor_.kind == Kind::Start;
  if (!request.fromStart) request.value = &anchor_.value;
  // The bound: where the anchor stands, widened to take in the anchor's own
  // record when the cursor stands on it.
  // (A rowid at the very end of the range stays there: the bound before the
  // first rowid already takes in every record of its value.)
  constexpr std::int64_t Lowest = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t Highest = std::numeric_limits<std::int64_t>::max();
  request.rowid = anchor_.rowid;
  if (anchor_.kind == Kind::At && backward && request.rowid != Highest) ++request.rowid;
  if (anchor_.kind == Kind::At && !backward && request.rowid != Lowest) --request.rowid;
  // Under a unique key no other record shares the value of one just read.
  request.sameValueCanFollow = !(keyUnique_ && anchor_.kind == Kind::After && request.rowid != Lowest);
  request.limit = rows_.capacity;
  if (Status s = engine.readPage(request, rows_); !s.ok()) [[unlikely]] {
    forgetBatch();
    failed = std::move(s);
    return false;
  }
  backward_ = backward;
  generation_ = engine.generation;
  readAt_ = now();
  ++run_;
  if (keepsEnds_ && request.fromStart && !backward) keepEnd();
  return true;
}

void Cursor::keepEnd() {
  End& end = end_;
  if (rows_.count == 0 || rows_.flags[0] != 0) {
    end.order = -2;
    return;
  }
  end.order = order_;
  end.generation = generation_;
  end.readAt = readAt_;
  if (end.image.size() != rows_.size) [[unlikely]] end.image.resize(rows_.size);
  std::memcpy(end.image.data(), rows_.image(0), rows_.size);
  end.rowid = rows_.rowid(0);
  end.keyNumber = rows_.keyNumbers[0];
  if (rows_.textKey)
    end.keyText.assign(rows_.keyTexts, 0, rows_.keyEnds[0]);
  else
    end.keyText.clear();
}

// The kept first record as the batch of a run forward from the start that
// wants one record, while it is as fresh as read-ahead rows must be.
bool Cursor::serveEnd(const FileEngine& engine) {
  const End& end = end_;
  if (expected_ > 1 || end.order != order_ || end.generation != engine.generation ||
      !(engine.quickScan || now() - end.readAt < FreshForMs))
    return false;
  rows_.textKey = keyText_;
  rows_.reserve(1);
  std::copy(end.image.begin(), end.image.end(), rows_.load(0, end.rowid));
  rows_.keyNumbers[0] = end.keyNumber;
  rows_.keyTexts = end.keyText;
  rows_.keyEnds[0] = static_cast<std::uint32_t>(end.keyText.size());
  rows_.flags[0] = 0;
  rows_.count = 1;
  next_ = 0;
  backward_ = false;
  generation_ = end.generation;
  readAt_ = end.readAt;
  run_ = 1;
  return true;
}

// How batch row `row`'s key value compares with the anchor's: a text, or a
// real another program stored, apart from the plain numbers of most keys.
[[gnu::noinline, gnu::hot]] int Cursor::compareKeyAt(std::size_t row) const {
  if (rows_.textKey) {
    const std::size_t begin = row ? rows_.keyEnds[row - 1] : 0;
    return compareTexts({rows_.keyTexts.data() + begin, rows_.keyEnds[row] - begin}, anchor_.value.text);
  }
  const bool real = (rows_.flags[row] & PageRows::RealKey) != 0;
  return compareValues(KeyView(rows_.keyNumbers[row], real, real ? rows_.keyReals[row] : 0), anchor_.value);
}

// Whether batch row `row` lies beyond the anchor in the reading direction
// (on it too, for an anchor that stands on a record).
[[gnu::always_inline]] inline bool Cursor::beyondAnchor(std::size_t row, bool backward) const {
  if (anchor_.kind == Kind::Start) return true;
  int c = 0;
  if (order_ >= 0) {
    const KeyValue& v = anchor_.value;
    if (rows_.textKey || v.isText || v.isReal || (rows_.flags[row] & PageRows::RealKey)) [[unlikely]] {
      c = compareKeyAt(row);
    } else {
      const std::int64_t n = rows_.keyNumbers[row];
      c = n < v.number ? -1 : n > v.number ? 1 : 0;
    }
  }
  const std::int64_t rowid = rows_.rowid(row);
  if (c == 0) c = rowid < anchor_.rowid ? -1 : rowid > anchor_.rowid ? 1 : 0;
  if (backward) c = -c;
  return anchor_.kind == Kind::At ? c >= 0 : c > 0;
}

// Every read takes a row: kept in line with the read, the text of a text key
// apart.
[[gnu::noinline, gnu::hot]] void Cursor::takeText(std::size_t row) {
  std::size_t begin = row ? rows_.keyEnds[row - 1] : 0;
  anchor_.value.isText = true;
  anchor_.value.text.clear();   // appended into the memory it has, as it never overlaps the batch's
  anchor_.value.text.append(rows_.keyTexts.data() + begin, rows_.keyEnds[row] - begin);
}

[[gnu::always_inline]] inline void Cursor::take(std::size_t row) {
  assert(rows_.images[row] && "a row read has its image");
  image_ = rows_.image(row);
  anchor_.kind = Kind::After;
  anchor_.rowid = rows_.rowid(row);
  if (order_ < 0) return;
  if (rows_.textKey) {
    takeText(row);
  } else {
    anchor_.value.isText = false;
    anchor_.value.isReal = (rows_.flags[row] & PageRows::RealKey) != 0;
    anchor_.value.real = anchor_.value.isReal ? rows_.keyReals[row] : 0;
    anchor_.value.number = rows_.keyNumbers[row];
  }
}

// Whether the batch read ahead may serve a read in this direction now.
[[gnu::always_inline]] inline bool Cursor::fresh(const FileEngine& engine, bool backward) const {
  return backward == backward_ && generation_ == engine.generation &&
         (engine.quickScan || now() - readAt_ < FreshForMs);
}

// The batch is used up or may not serve: the kept first record or a new
// batch takes its place. False when there is none (33) or the read failed,
// with `failed` saying why.
[[gnu::noinline, gnu::hot]] bool Cursor::refill(FileEngine& engine, bool backward, Status& failed) {
  if (!(rows_.count > 0 && fresh(engine, backward))) run_ = 0;
  if (backward || anchor_.kind != Kind::Start || !serveEnd(engine))
    if (!fetch(engine, backward, failed)) [[unlikely]]
      return false;
  if (rows_.count == 0) {
    run_ = 0;
    failed = failure(err::NoRecord);
    return false;
  }
  return true;
}

// The index gave a record that does not lie beyond the place it was asked
// from: it is at odds with the records (damage a read of its pages did not
// show). Going on could go round for ever.
[[gnu::cold, gnu::noinline]] void Cursor::damaged(FileEngine& engine, Status& s) {
  forgetBatch();
  engine.keysDamaged();
  s = failure(err::KeysInvalid);
}

// A record holding what its fields cannot hold is reported, and the cursor
// stands past it, so the next read goes on after it.
[[gnu::cold, gnu::noinline]] void Cursor::unfit(Status& s) {
  image_ = nullptr;
  s = failure(err::InvalidFile);
}

// The status is made once where it is handed back, and written over only
// when the read fails. What every read runs is marked hot, here and in the
// store, the views and the file's records: the linker lays it out together,
// so a key's reads touch as few lines of code as they run.
[[gnu::hot]] Status Cursor::read(FileEngine& engine, bool backward, const Filter* filter) {
  Status s;
  for (;;) {
    if (next_ >= rows_.count || !fresh(engine, backward)) [[unlikely]] {
      if (!refill(engine, backward, s)) return s;
    }
    // The run has begun, fetched or served from the batch: what was expected
    // of it says nothing about the run after the next positioning.
    expected_ = 0;
    const std::size_t row = next_++;
    if (!beyondAnchor(row, backward)) [[unlikely]] {
      damaged(engine, s);
      return s;
    }
    take(row);
    if (rows_.flags[row] & PageRows::Unfit) [[unlikely]] {
      unfit(s);
      return s;
    }
    if (!filter || (*filter)(image_)) return s;
  }
}

}  // namespace rt::detail
