// Record images, row columns, key values and position strings.
#include "runtime/detail/file_codec.h"

#include <sqlite3.h>

#include <algorithm>
#include <cassert>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace rt::detail {
namespace {

// The text of a STRING field without its trailing blanks (or zero bytes).
std::string_view trimmedText(const char* at, int size) {
  std::size_t n = static_cast<std::size_t>(size);
  while (n > 0 && (at[n - 1] == ' ' || at[n - 1] == '\0')) --n;
  return {at, n};
}

// At most n bytes of s, not splitting a UTF-8 character.
std::size_t cutLength(const unsigned char* s, std::size_t len, std::size_t n) {
  // A text that fits is taken whole. Past this line len is greater than n, so s[n], the first byte
  // left out, can be read.
  if (len <= n) return len;
  // Steps back while the first byte left out is a UTF-8 continuation byte (10xxxxxx), so a
  // character is dropped whole. With the bytes 61 C3 A9 and n = 2, s[2] is A9, so cut becomes 1;
  // s[1] is C3, a lead byte, and only the 61 is kept.
  std::size_t cut = n;
  while (cut > 0 && (s[cut] & 0xC0) == 0x80) --cut;
  return cut;
}

// Widens each stored number to 64 bits: a LONG keeps its sign, a BYTE comes out as 0 to 255. The
// types without a number give 0.
std::int64_t readNumber(const FieldDesc& f, const char* at) {
  switch (f.type) {
    case FieldType::Long: { std::int32_t v; std::memcpy(&v, at, 4); return v; }
    case FieldType::Byte: { std::uint8_t v; std::memcpy(&v, at, 1); return v; }
    case FieldType::Decimal: { std::int64_t v; std::memcpy(&v, at, 8); return v; }
    default: return 0;
  }
}

// Narrows without checking: 300 written to a BYTE is stored as 44. A caller that must not lose
// digits asks holds() first.
void writeNumber(const FieldDesc& f, char* at, std::int64_t v) {
  switch (f.type) {
    case FieldType::Long: { auto x = static_cast<std::int32_t>(v); std::memcpy(at, &x, 4); break; }
    case FieldType::Byte: { auto x = static_cast<std::uint8_t>(v); std::memcpy(at, &x, 1); break; }
    case FieldType::Decimal: std::memcpy(at, &v, 8); break;
    default: break;
  }
}

// The bytes a position string holds as they are; the others are escaped.
constexpr auto Plain = [] {
  // Bytes from 0x80 up count as plain, so UTF-8 text goes through unchanged. The percent sign must
  // not, because decodePosition takes it as the start of an escape.
  std::array<bool, 256> plain{};
  for (int c = 0; c < 256; ++c) plain[static_cast<std::size_t>(c)] = c >= 0x20 && c != '%' && c != 0x7F;
  return plain;
}();

}  // namespace

std::size_t memoryWidth(const FieldDesc& f) {
  switch (f.type) {
    case FieldType::String: return static_cast<std::size_t>(f.size);
    case FieldType::Long: return 4;
    case FieldType::Byte: return 1;
    case FieldType::Decimal: return 8;
    case FieldType::Text: return 0;
  }
  return 0;
}

std::vector<Span> spansOf(const FileDesc& desc, const std::vector<int>& fields) {
  std::vector<Span> spans;
  for (int i : fields) {
    const FieldDesc& f = desc.fields[static_cast<std::size_t>(i)];
    std::size_t w = memoryWidth(f);
    // Fields merge only when one starts exactly where the span before it ends. Widths 4 and 20 at
    // offsets 0 and 4 become one span of 24 bytes; a next field at offset 28 starts a new one. The
    // order of the list matters, since a field is compared with the last span only.
    if (!spans.empty() && spans.back().offset + spans.back().length == f.offset)
      spans.back().length += w;
    else
      spans.push_back({f.offset, w});
  }
  return spans;
}

[[gnu::hot]] void copySpans(const std::vector<Span>& spans, void* to, const void* from) {
  // The same offset is used on both sides, so both blocks must be records of the layout the spans
  // were made from, and they must not overlap.
  for (const Span& s : spans)
    std::memcpy(static_cast<char*>(to) + s.offset, static_cast<const char*>(from) + s.offset, s.length);
}

std::string_view textOf(const FieldDesc& f, const void* record) {
  // The view points into the record itself: it holds only as long as the record lives and its
  // field is not overwritten.
  return trimmedText(static_cast<const char*>(record) + f.offset, f.size);
}

std::int64_t numberOf(const FieldDesc& f, const void* record) {
  return readNumber(f, static_cast<const char*>(record) + f.offset);
}

void storeText(const FieldDesc& f, void* image, const char* text, std::size_t length) {
  char* at = static_cast<char*>(image) + f.offset;
  std::size_t n = cutLength(reinterpret_cast<const unsigned char*>(text), length, static_cast<std::size_t>(f.size));
  // With nothing to copy, text may be a null pointer, which memcpy must not be given even for zero
  // bytes.
  if (n) std::memcpy(at, text, n);
  // Padding the whole rest of the field also wipes what a longer earlier value left there.
  std::memset(at + n, ' ', static_cast<std::size_t>(f.size) - n);
}

void storeNumber(const FieldDesc& f, void* image, std::int64_t value) {
  writeNumber(f, static_cast<char*>(image) + f.offset, value);
}

namespace {

// The largest value a DECIMAL of `bytes` holds: 2b-1 nines, at most 18 (the
// most an int64 holds in every digit).
std::int64_t decimalMost(int bytes) {
  // Worked out at compile time: entry 0 is 9, entry 1 is 99, and so on up to eighteen nines in
  // entry 17.
  static constexpr auto Most = [] {
    std::array<std::int64_t, 18> most{};
    std::int64_t nines = 0;
    for (std::int64_t& m : most) m = nines = nines * 10 + 9;
    return most;
  }();
  // A DECIMAL of 5 bytes has 2 * 5 - 1 = 9 digits, so entry 8 gives 999999999. One of 10 bytes
  // would have 19 digits and is held to 18, which also keeps the index inside the table.
  return Most[static_cast<std::size_t>(std::clamp(2 * bytes - 1, 1, 18) - 1)];
}

}  // namespace

bool holds(const FieldDesc& f, std::int64_t value) {
  switch (f.type) {
    case FieldType::Long: return value >= INT32_MIN && value <= INT32_MAX;
    case FieldType::Byte: return value >= 0 && value <= 255;
    case FieldType::Decimal: return value >= -decimalMost(f.size) && value <= decimalMost(f.size);
    default: return true;
  }
}

RowLayout::RowLayout(const FileDesc& desc) {
  for (const FieldDesc& f : desc.fields) {
    Column c;
    c.offset = static_cast<std::uint32_t>(f.offset);
    c.text = f.type == FieldType::String;
    if (c.text) c.size = static_cast<std::uint16_t>(f.size);
    // The range holds() allows.
    switch (f.type) {
      case FieldType::Long: c.width = 4, c.lowest = INT32_MIN, c.highest = INT32_MAX; break;
      case FieldType::Byte: c.width = 1, c.lowest = 0, c.highest = 255; break;
      case FieldType::Decimal: c.width = 8, c.highest = decimalMost(f.size), c.lowest = -c.highest; break;
      default: c.lowest = INT64_MIN, c.highest = INT64_MAX; break;
    }
    // Offset and size were narrowed to keep Column small; this checks, in builds with assertions
    // on, that nothing was lost by it.
    assert(c.offset == f.offset && (!c.text || c.size == f.size) && "a record is far smaller than 4 GiB");
    columns.push_back(c);
  }
}

// Each column is looked up once, as a value: the statement's column calls
// would each find it again (and check the statement) for the type, the text
// and its length.
bool loadRow(sqlite3_stmt* st, const RowLayout& layout, void* image, int first) {
  int column = first;
  bool exact = true;
  char* base = static_cast<char*>(image);
  for (const RowLayout::Column& c : layout.columns) {
    sqlite3_value* v = sqlite3_column_value(st, column++);
    // The type has to be asked before the text or number is taken, as those calls may convert the
    // value and the type is then no longer the stored one.
    const int type = sqlite3_value_type(v);
    char* at = base + c.offset;
    if (c.text) {
      const unsigned char* text = sqlite3_value_text(v);
      // The length is asked after the text, so it counts the bytes of the UTF-8 form. A NULL gives
      // no text: the field is filled with blanks, and its type makes the row inexact.
      const std::size_t len = text ? static_cast<std::size_t>(sqlite3_value_bytes(v)) : 0;
      const std::size_t n = len <= c.size ? len : cutLength(text, len, c.size);
      if (n) std::memcpy(at, text, n);
      std::memset(at + n, ' ', c.size - n);
      exact = exact && type == SQLITE_TEXT && len <= c.size;
    } else {
      const std::int64_t value = sqlite3_value_int64(v);
      switch (c.width) {
        case 4: { auto x = static_cast<std::int32_t>(value); std::memcpy(at, &x, 4); break; }
        case 1: { auto x = static_cast<std::uint8_t>(value); std::memcpy(at, &x, 1); break; }
        case 8: std::memcpy(at, &value, 8); break;
        default: break;
      }
      // The range is checked on the full 64-bit value, since the copy above may already have cut
      // it. A misfit only clears the flag; the remaining columns are still loaded, so the image is
      // filled as far as it can be.
      exact = exact && type == SQLITE_INTEGER && value >= c.lowest && value <= c.highest;
    }
  }
  return exact;
}

void bindRecord(sqlite3_stmt* st, const FileDesc& desc, const void* record, int first) {
  const char* base = static_cast<const char*>(record);
  int param = first;
  for (const FieldDesc& f : desc.fields) {
    const char* at = base + f.offset;
    if (f.type == FieldType::String) {
      std::string_view t = trimmedText(at, f.size);
      // SQLite makes its own copy, so the record may change before the statement runs. A blank
      // field still has a non-null pointer and is bound as an empty text, not as NULL.
      sqlite3_bind_text(st, param, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
    } else {
      sqlite3_bind_int64(st, param, readNumber(f, at));
    }
    ++param;
  }
}

KeyValue fieldValue(const FileDesc& desc, int field, const void* record) {
  KeyValue v;
  fieldValueInto(desc, field, record, v);
  return v;
}

[[gnu::hot]] void fieldValueInto(const FileDesc& desc, int field, const void* record, KeyValue& into) {
  const FieldDesc& f = desc.fields[static_cast<std::size_t>(field)];
  const char* at = static_cast<const char*>(record) + f.offset;
  // Every member is set, whatever the type, because `into` is reused and KeyValue's comparison
  // looks at all of them: a number left from an earlier key would make equal texts differ.
  into.isReal = false;
  into.real = 0;
  into.isText = f.type == FieldType::String;
  if (into.isText) {
    const std::string_view t = trimmedText(at, f.size);
    into.text.clear();   // appended into the memory it has: a record never overlaps a key value's text
    into.text.append(t.data(), t.size());
    into.number = 0;
  } else {
    into.text.clear();
    into.number = readNumber(f, at);
  }
}

// The text is bound without a copy: v must stay alive and unchanged until the statement has
// finished with it or the parameter is bound again.
void bindValue(sqlite3_stmt* st, int param, const KeyValue& v) {
  if (v.isText)
    sqlite3_bind_text(st, param, v.text.data(), static_cast<int>(v.text.size()), SQLITE_STATIC);
  else if (v.isReal)
    sqlite3_bind_double(st, param, v.real);
  else
    sqlite3_bind_int64(st, param, v.number);
}

// Writes P:rowid for the physical order and K, order, rowid and value for a key. Order 2, rowid 57
// and number -40 give "K2:57:-40"; the text "50% off " gives "K2:57:50%25 off%20", where the inner
// blank stays and the last one is escaped.
void encodePosition(int order, std::int64_t rowid, const KeyValue& value, std::string& out) {
  // The numbers written with to_chars into one piece of memory: a browse
  // makes a position for every row it reads, mostly into a string that has
  // room for it already.
  char head[72];
  std::size_t n = 0;
  auto put = [&head, &n](std::int64_t v) {
    n = static_cast<std::size_t>(std::to_chars(head + n, head + sizeof head, v).ptr - head);
  };
  // Every piece fits: a mark, two separators and three numbers of at most 20 characters.
  auto mark = [&head, &n](char c) {
    if (n < sizeof head) head[n++] = c;
  };
  if (order < 0) {
    mark('P');
    mark(':');
    put(rowid);
  } else {
    mark('K');
    put(order);
    mark(':');
    put(rowid);
    mark(':');
    if (!value.isText) put(value.number);
  }
  out.assign(head, n);
  if (order < 0 || !value.isText) return;
  static const char hex[] = "0123456789ABCDEF";
  // Blanks at the end are escaped too: a position string is read without its
  // trailing blanks, and a value stored by another program may end in some.
  const std::string& text = value.text;
  // An escape turns one byte into three, so this is room enough for the worst case and the loop
  // need not grow the string.
  out.reserve(out.size() + 3 * text.size());
  std::size_t plainEnd = text.size();
  while (plainEnd > 0 && text[plainEnd - 1] == ' ') --plainEnd;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t plain = i;
    while (plain < plainEnd && Plain[static_cast<unsigned char>(text[plain])]) ++plain;
    out.append(text, i, plain - i);
    if (plain == text.size()) break;
    const unsigned char c = static_cast<unsigned char>(text[plain]);
    const char escaped[3] = {'%', hex[c >> 4], hex[c & 15]};
    out.append(escaped, 3);
    i = plain + 1;
  }
}

std::string encodePosition(const Position& p) {
  std::string out;
  encodePosition(p.order, p.rowid, p.value, out);
  return out;
}

namespace {

// The whole text must be a number: "12x", an empty text and one beyond 64 bits are all refused. v
// may have been changed even so, as "12x" leaves 12 in it.
bool number(std::string_view s, std::int64_t& v) {
  if (s.empty()) return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && end == s.data() + s.size();
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

// On false, p may be partly filled in and must not be used.
bool decodePosition(std::string_view text, const FileDesc& desc, Position& p) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
  if (text.size() < 3) return false;
  if (text.substr(0, 2) == "P:") {
    p.order = -1;
    p.value = {};
    return number(text.substr(2), p.rowid);
  }
  if (text[0] != 'K') return false;
  std::size_t c1 = text.find(':');
  std::size_t c2 = c1 == std::string_view::npos ? c1 : text.find(':', c1 + 1);
  if (c2 == std::string_view::npos) return false;
  std::int64_t order = 0;
  // The order becomes an index into desc.keys below, so one this file does not have is refused
  // here.
  if (!number(text.substr(1, c1 - 1), order) || order < 0 || order >= static_cast<std::int64_t>(desc.keys.size()))
    return false;
  if (!number(text.substr(c1 + 1, c2 - c1 - 1), p.rowid)) return false;
  p.order = static_cast<int>(order);
  // The string does not say whether its value is a text or a number; the type of the key's field
  // decides.
  const FieldDesc& f = desc.fields[static_cast<std::size_t>(desc.keys[p.order].field)];
  // Only the first two colons separate, so a text value may contain colons, which encodePosition
  // leaves unescaped.
  std::string_view rest = text.substr(c2 + 1);
  p.value = {};
  if (f.type != FieldType::String) return number(rest, p.value.number);
  p.value.isText = true;
  p.value.text.reserve(rest.size());
  for (std::size_t i = 0; i < rest.size();) {
    std::size_t escape = rest.find('%', i);
    if (escape == std::string_view::npos) escape = rest.size();
    p.value.text.append(rest.substr(i, escape - i));
    if (escape == rest.size()) break;
    // An escape cut off by the end of the string counts as a bad digit, so "%2" is refused and
    // nothing past the end is read.
    int hi = escape + 1 < rest.size() ? hexDigit(rest[escape + 1]) : -1;
    int lo = escape + 2 < rest.size() ? hexDigit(rest[escape + 2]) : -1;
    if (hi < 0 || lo < 0) return false;
    // For "%20" this is 2 * 16 + 0 = 32, the blank that encodePosition escaped.
    p.value.text += static_cast<char>(hi * 16 + lo);
    i = escape + 3;
  }
  return true;
}

}  // namespace rt::detail
