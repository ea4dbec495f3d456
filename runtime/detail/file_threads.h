// What a data file keeps for each runtime thread: its record buffer, its
// current record, the file's order and position, and the watch.
#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "runtime/detail/file_codec.h"
#include "runtime/detail/file_cursor.h"

namespace rt::detail {

struct ThreadRecord {
  explicit ThreadRecord(const FileDesc& desc) : stored(desc.recordSize, 0), cursor(desc), loaded(desc.recordSize, 0) {}
  void* buffer = nullptr;
  bool current = false;                   // whether there is a current record
  std::int64_t rowid = 0;                 // the current record (any value a rowid can take)
  // The key value of the current record as stored under the order it was read
  // in (-2: none), so its position finds it again even where the record's
  // buffer cannot hold the stored value exactly (trailing blanks).
  int placeOrder = -2;
  KeyValue placeValue;
  std::vector<unsigned char> stored;      // the current record as stored
  Cursor cursor;
  bool watchArmed = false;                // the next read keeps the record as read
  bool watching = false;                  // `watched` holds record `watchedRowid` as read
  std::int64_t watchedRowid = 0;
  std::vector<unsigned char> watched;
  std::vector<unsigned char> loaded;      // a record as a re-read loads it, before it is taken
};

struct ThreadRecords {
  std::unordered_map<int, std::unique_ptr<ThreadRecord>> byThread;
  int lastId = -1;
  ThreadRecord* last = nullptr;
};

}  // namespace rt::detail
