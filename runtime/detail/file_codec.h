// Moving records between memory and SQLite rows. A record image is a zeroed
// block of the record's size with each field at its offset, laid out as the
// record structure; fields are copied with memcpy, so images need no alignment.
// Also the key values of the driver and the position strings built from them.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/record_layout.h"

struct sqlite3_stmt;

namespace rt::detail {

// Bytes a field takes in the record structure.
std::size_t memoryWidth(const FieldDesc& f);

// Field ranges to copy between two records: adjacent fields merged.
struct Span {
  std::size_t offset, length;
};
std::vector<Span> spansOf(const FileDesc& desc, const std::vector<int>& fields);
void copySpans(const std::vector<Span>& spans, void* to, const void* from);

// One field of a record image: its text without trailing blanks, its number;
// and storing a value into it (text cut between characters or padded).
std::string_view textOf(const FieldDesc& f, const void* record);
std::int64_t numberOf(const FieldDesc& f, const void* record);
void storeText(const FieldDesc& f, void* image, const char* text, std::size_t length);
void storeNumber(const FieldDesc& f, void* image, std::int64_t value);
// Whether a number field can hold `value` exactly (a LONG 32 bits, a BYTE
// 0..255, a DECIMAL of b bytes 2b-1 digits).
bool holds(const FieldDesc& f, std::int64_t value);

// How the columns of a row go into a record image, worked out once for a
// file: each field's place and width, and the range a number field holds.
struct RowLayout {
  explicit RowLayout(const FileDesc& desc);
  // Kept small, as a read goes through every column of every row.
  struct Column {
    std::int64_t lowest = 0, highest = 0;
    std::uint32_t offset = 0;
    std::uint16_t size = 0;   // bytes of a string field
    bool text = false;        // a string field
    std::uint8_t width = 0;   // bytes of a number field: 4 a LONG, 1 a BYTE, 8 a DECIMAL; 0 a text of any length
  };
  std::vector<Column> columns;
};

// Row columns start at `first` in field order (column first-1 is the rowid).
// False when a value is one its field cannot hold exactly (of another type,
// out of the field's range, a text longer than the field), as another program
// can store: the image then holds what could be taken, and must not be
// written back.
bool loadRow(sqlite3_stmt* st, const RowLayout& layout, void* image, int first = 1);
void bindRecord(sqlite3_stmt* st, const FileDesc& desc, const void* record, int first = 1);

// A key's value: text for string fields, a number otherwise.
struct KeyValue {
  bool isText = false;
  std::string text;
  std::int64_t number = 0;
  // A number key's value stored as a real by another program: read past
  // exactly, never a record's value.
  bool isReal = false;
  double real = 0;
  bool operator==(const KeyValue&) const = default;
};
KeyValue fieldValue(const FileDesc& desc, int field, const void* record);
// The same written over `into`, its text in the memory it has when that is enough.
void fieldValueInto(const FileDesc& desc, int field, const void* record, KeyValue& into);
void bindValue(sqlite3_stmt* st, int param, const KeyValue& v);

// Positions: order -1 is the physical order, otherwise the key's index.
struct Position {
  int order = -1;
  std::int64_t rowid = 0;
  KeyValue value;
};
std::string encodePosition(const Position& p);
// The same written over `out`, in the memory it has when that is enough.
void encodePosition(int order, std::int64_t rowid, const KeyValue& value, std::string& out);
// False for a blank or malformed text.
bool decodePosition(std::string_view text, const FileDesc& desc, Position& p);

}  // namespace rt::detail
