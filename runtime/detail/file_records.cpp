// Single-record steps of the keyed-file driver.
#include "runtime/detail/file_records.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <numeric>

#include "runtime/detail/file_errors.h"

namespace rt::detail {

// Reads into a thread's state: the fields of `spans` go into the buffer, the
// whole record becomes the current one, and an armed watch keeps it.
[[gnu::hot]] void acceptImage(ThreadRecord& t, const std::vector<Span>& spans, const unsigned char* image, std::int64_t rowid) {
  copySpans(spans, t.buffer, image);
  const std::size_t size = t.stored.size();
  std::memcpy(t.stored.data(), image, size);
  t.current = true;
  t.rowid = rowid;
  t.placeOrder = -2;
  if (t.watchArmed) [[unlikely]] {
    if (t.watched.size() != size) t.watched.resize(size);
    std::memcpy(t.watched.data(), image, size);
    t.watchedRowid = rowid;
    t.watching = true;
    t.watchArmed = false;
  }
}

void acceptRecord(ThreadRecord& t, const std::vector<Span>& spans, const unsigned char* image, int order,
                  std::int64_t rowid, const KeyValue& value) {
  acceptImage(t, spans, image, rowid);
  if (order >= 0) {   // a place value is looked at only under its order
    t.placeOrder = order;
    t.placeValue = value;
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

const std::vector<Span>& allFieldSpans(const FileDesc& desc) {
  static std::deque<std::pair<const FileDesc*, std::vector<Span>>> known;   // references stay valid
  for (auto& [d, spans] : known)
    if (d == &desc) return spans;
  std::vector<int> fields(desc.fields.size());
  std::iota(fields.begin(), fields.end(), 0);
  known.emplace_back(&desc, spansOf(desc, fields));
  return known.back().second;
}

void keepAsStored(ThreadRecord& t, const std::vector<Span>& spans) {
  t.current = true;
  t.placeOrder = -2;   // stored from the buffer: its values are the stored ones
  std::fill(t.stored.begin(), t.stored.end(), 0);
  copySpans(spans, t.stored.data(), t.buffer);
}

// Loads record `rowid` as stored into `image`; 33 when there is none.
Status loadByRowid(FileEngine& engine, std::int64_t rowid, std::vector<unsigned char>& image) {
  std::fill(image.begin(), image.end(), 0);
  return engine.loadByRowid(rowid, image.data());
}

// Places `cursor` on the record at `position` in the order of `order`.
Status placeAt(FileEngine& engine, Cursor& cursor, int order, std::string_view position) {
  const FileDesc& desc = engine.desc;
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

// Reads the record at a place as stored. Under a unique key the record is
// known by its key value, so a place taken over by another record is no match.
Status loadAt(FileEngine& engine, const Position& p, std::vector<unsigned char>& image) {
  const FileDesc& desc = engine.desc;
  if (Status s = loadByRowid(engine, p.rowid, image); !s.ok()) return s;
  if (p.order >= 0 && desc.keys[static_cast<std::size_t>(p.order)].unique()) {
    const KeyDesc& k = desc.keys[static_cast<std::size_t>(p.order)];
    // The image holds the text without trailing blanks; the position, the
    // value as stored.
    KeyValue now = fieldValue(desc, k.field, image.data());
    KeyValue asStored = p.value;
    if (asStored.isText) asStored.text.erase(asStored.text.find_last_not_of(' ') + 1);
    if (!(now == asStored)) return failure(err::NoRecord);
  }
  return Status::success();
}

// Whether the stored record still equals the one read under watch.
Status checkUnchanged(FileEngine& engine, const ThreadRecord& t) {
  std::vector<unsigned char> now(t.stored.size(), 0);
  Status s = loadByRowid(engine, t.rowid, now);
  // A watched record that is gone was deleted by another station (and maybe
  // added again under a new place): that is a change as much as a rewrite is,
  // whichever store and whether or not the place was given out again.
  if (s.code == err::NoRecord) return failure(err::RecordChanged);
  if (!s.ok()) return s;
  return now == t.watched ? Status::success() : failure(err::RecordChanged);
}

Status rewrite(FileEngine& engine, ThreadRecord& t) { return engine.update(t.buffer, t.rowid); }

}  // namespace rt::detail
