// What a data file keeps for each runtime thread: its record buffer, its
// current record, the file's order and position, and the watch.
#pragma once
#include <algorithm>
#include <cstdint>
#include <memory>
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
  // As new for another thread, the memory kept (the buffer is made anew).
  void renew() {
    current = false;
    rowid = 0;
    placeOrder = -2;
    placeValue = {};
    std::fill(stored.begin(), stored.end(), 0);
    cursor.renew();
    watchArmed = watching = false;
    watchedRowid = 0;
  }
};

struct ThreadRecords {
  // By thread number. A program runs a few threads at a time (one a window),
  // so looking through a short list finds one soonest.
  struct Entry {
    int id;
    std::unique_ptr<ThreadRecord> record;
  };
  std::vector<Entry> byThread;
  // The state of a thread that ended, kept for the next thread, which the
  // program starts for each window: none is made anew while one is kept.
  std::unique_ptr<ThreadRecord> spare;
};

}  // namespace rt::detail
