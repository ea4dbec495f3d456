// A place in one order of a data file and the keyset reads that move it: each
// read is one seek of the key's index from the place (the records sharing its
// key value beyond its rowid, then those beyond its value; see PageRequest and
// Schema::page), never an OFFSET. A run of reads in one direction reads ahead in growing
// batches (1, then 16, 256, 1024 records) so that a sequential read streams;
// rows read ahead are served only while they are fresh: younger than 10 ms,
// and no write by this process since. A view's cursor also keeps the first
// record of the order read forward from its start: a read from the start
// forward that wants just one record (the thumb's first end, read after a
// page from the first record on) is served from it under the same rule. The
// last record is not kept: the thumb reads it first, so nothing read before
// could serve it, and a page from the end would keep it for nobody.
#pragma once
#include <cassert>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/detail/file_codec.h"
#include "runtime/detail/file_engine.h"
#include "runtime/status.h"

namespace rt::detail {

// Whether a record (its image) belongs to a view.
using Filter = std::function<bool(const void* image)>;

class Cursor {
 public:
  // `keepsEnds`: the first record forward from the start is kept (views).
  explicit Cursor(const FileDesc& desc, bool keepsEnds = false);
  // Makes the cursor as new, keeping the memory its reads grew, so that the
  // first batches of its next user zero and allocate nothing.
  void renew();

  int order() const { return order_; }
  // The field of the order's key; none in the physical order.
  const FieldDesc* keyField() const { return keyField_; }
  // Before the first record (reading forward) and after the last (backward).
  void start(int order);
  // Between records: reads go on with the records after (forward) or before
  // (backward) the place of (value, rowid).
  void after(int order, const KeyValue& value, std::int64_t rowid);
  // On a record: the next read in either direction returns that record.
  void at(int order, const KeyValue& value, std::int64_t rowid);
  // after() and at() with the key value `record` holds (none in the physical
  // order), taken into the place's own memory.
  void afterValueIn(int order, const void* record, std::int64_t rowid);
  void atValueIn(int order, const void* record, std::int64_t rowid);

  // Reads the following (or preceding) record that passes `filter`; 33 at the
  // end of the order. image() and rowid() then describe it until the next
  // read or positioning.
  Status read(FileEngine& engine, bool backward, const Filter* filter = nullptr);
  // The next run of reads will want about `rows` records: its first batch
  // brings that many at once instead of one (up to 1024).
  void expect(int rows) { expected_ = rows; }
  const unsigned char* image() const { return image_; }
  // After a read that found a record: its image, with its rowid, moves into
  // `into` (of `size` bytes), whose memory (none, or an image taken so
  // before; one of another size is let go) the batch keeps for a later read
  // in its place; the row is not served again.
  void takeImage(RowImage& into, std::uint32_t& size) {
    assert(image_ && next_ > 0 && "an image is taken after a read that found a record");
    const std::size_t row = next_ - 1;
    if (size != rows_.size) [[unlikely]] {
      into.reset();
      size = static_cast<std::uint32_t>(rows_.size);
    }
    rows_.images[row].swap(into);
    rows_.flags[row] |= PageRows::Taken;
    image_ = nullptr;
  }
  std::int64_t rowid() const { return anchor_.rowid; }
  // The position of the record read last, and its key value alone.
  Position position() const;
  const KeyValue& value() const { return anchor_.value; }

 private:
  enum class Kind { Start, After, At };
  struct Anchor {
    Kind kind = Kind::Start;
    KeyValue value;
    std::int64_t rowid = 0;
  };
  // The first record forward from the start, as a read brought it.
  struct End {
    int order = -2;                          // none held
    std::uint64_t generation = 0;
    std::int64_t readAt = 0;
    std::vector<unsigned char> image;
    std::int64_t rowid = 0;
    std::int64_t keyNumber = 0;
    std::string keyText;
  };
  void forgetBatch();
  void setOrder(int order) {
    if (order != order_) [[unlikely]] learnOrder(order);
  }
  void learnOrder(int order);
  bool onLastRead(int order, std::int64_t rowid) const;
  void standOn(bool lastRead);
  void anchorValueIn(int order, const void* record);
  bool fresh(const FileEngine& engine, bool backward) const;
  bool refill(FileEngine& engine, bool backward, Status& failed);
  bool fetch(FileEngine& engine, bool backward, Status& failed);
  void keepEnd();
  bool serveEnd(const FileEngine& engine);
  static std::int64_t now();
  void take(std::size_t row);
  void takeText(std::size_t row);
  bool beyondAnchor(std::size_t row, bool backward) const;
  int compareKeyAt(std::size_t row) const;
  void damaged(FileEngine& engine, Status& s);
  void unfit(Status& s);

  const FileDesc& desc_;
  int order_ = -1;
  // What the order's key is, learnt when the order is set.
  const FieldDesc* keyField_ = nullptr;
  bool keyText_ = false;
  bool keyUnique_ = false;
  Anchor anchor_;
  const unsigned char* image_ = nullptr;

  // The batch read ahead.
  PageRows rows_;
  std::size_t next_ = 0;
  bool backward_ = false;
  std::uint64_t generation_ = 0;
  std::int64_t readAt_ = 0;                  // ms, when the batch was read
  int run_ = 0;                              // batches read in this run
  int expected_ = 0;                         // the first batch of the next run, when above 1
  bool keepsEnds_ = false;
  End end_;
};

}  // namespace rt::detail
