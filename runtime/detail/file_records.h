// Reading and writing single records for a thread: the steps that the data
// file's and the views' operations share.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "runtime/detail/file_codec.h"
#include "runtime/detail/file_cursor.h"
#include "runtime/detail/file_engine.h"
#include "runtime/detail/file_threads.h"

namespace rt::detail {

// -1 for the physical order (an empty name), -2 for no such key.
int orderOf(const FileDesc& desc, std::string_view key);
// Every field of the record, as spans.
const std::vector<Span>& allFieldSpans(const FileDesc& desc);

// A record read at the place (order, rowid, value): the fields of `spans` go
// into the thread's buffer, the whole record becomes its current one, and an
// armed watch keeps it.
void acceptRecord(ThreadRecord& t, const std::vector<Span>& spans, const unsigned char* image, int order,
                  std::int64_t rowid, const KeyValue& value);
// The same for a record whose image holds its key value as stored: no place
// value is kept.
void acceptImage(ThreadRecord& t, const std::vector<Span>& spans, const unsigned char* image, std::int64_t rowid);
// A record written: the buffer, as it is now stored, is the current record.
void keepAsStored(ThreadRecord& t, const std::vector<Span>& spans);

// Loads record `rowid` as stored into `image`; 33 when there is none.
Status loadByRowid(FileEngine& engine, std::int64_t rowid, std::vector<unsigned char>& image);
// Places `cursor` on the record at `position`, in the order `order`.
Status placeAt(FileEngine& engine, Cursor& cursor, int order, std::string_view position);
// Reads the record at `place` as stored; 33 when it is gone.
Status loadAt(FileEngine& engine, const Position& place, std::vector<unsigned char>& image);

// 89 when the stored record no longer equals the one the thread read under watch.
Status checkUnchanged(FileEngine& engine, const ThreadRecord& t);
// Writes the thread's buffer over its current record.
Status rewrite(FileEngine& engine, ThreadRecord& t);

}  // namespace rt::detail
