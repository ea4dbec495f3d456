// Reading and writing the fields of records and globals through a FieldRef:
// fixed-length strings, 32-bit longs, flag bytes, packed decimals and texts.
#include "runtime/fields.h"

#include <cstring>
#include <limits>

#include "runtime/detail/number_text.h"

namespace rt {

namespace {

// Turns text into whole numbers and back, and moves values in and out of the memory a FieldRef
// points at, choosing the form by the field's type. Text on its way in is cut by cutUtf8 and
// parsed by wholeNumber, while setNumber holds the range checks. The two setters hand over to each
// other: setText on a numeric field ends in setNumber, and setNumber on a text field ends in
// setText. An unbound reference reads as empty or zero and ignores writes.
bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// Blank text counts as 0, while a sign alone or a stray character gives nullopt. Blanks may stand
// around the number and after its sign, so " - 12 " gives -12 and "1.5" gives nullopt.
std::optional<std::int64_t> wholeNumber(std::string_view s) {
  std::size_t i = 0, end = s.size();
  while (i < end && isBlank(s[i])) ++i;
  while (end > i && isBlank(s[end - 1])) --end;
  if (i == end) return 0;
  bool negative = false;
  if (s[i] == '+' || s[i] == '-') {
    negative = s[i++] == '-';
    while (i < end && isBlank(s[i])) ++i;
  }
  if (i == end) return std::nullopt;
  std::int64_t value = 0;
  int significant = 0;
  for (; i < end; ++i) {
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
    // Leading zeros do not count, so "000123" has three significant digits. The cap of 18 keeps
    // the multiplication below and the final negation inside 64 bits.
    if (value != 0 || s[i] != '0') ++significant;
    if (significant > 18) return std::nullopt;
    value = value * 10 + (s[i] - '0');
  }
  return negative ? -value : value;
}

// The result is a view into the caller's text, not a copy. With "aé" (three bytes) and n = 2, the
// cut falls on the second byte of "é", steps back to 1 and leaves "a".
std::string_view cutUtf8(std::string_view text, std::size_t n) {
  if (text.size() <= n) return text;
  std::size_t cut = n;
  // A UTF-8 character is at most four bytes: step back over at most three
  // continuation bytes to the start of the character the cut would split.
  for (int step = 0; step < 3 && cut > 0 && isContinuationByte(text[cut]); ++step) --cut;
  if (isContinuationByte(text[cut])) cut = n;  // not UTF-8 here: a plain byte cut
  return text.substr(0, cut);
}

std::int64_t decimalLimit(int digits) {
  if (digits <= 0) return 0;
  // Ten to the 18th still fits in 64 bits and ten to the 19th does not, so wider fields share the
  // 18-digit limit. Three digits give 1000 - 1 = 999.
  if (digits > 18) digits = 18;
  std::int64_t limit = 1;
  for (int i = 0; i < digits; ++i) limit *= 10;
  return limit - 1;
}

std::string FieldRef::text() const {
  if (!bound()) return {};
  switch (type) {
    case FieldType::String: {
      const char* bytes = static_cast<const char*>(at);
      std::size_t n = static_cast<std::size_t>(size);
      while (n > 0 && (bytes[n - 1] == ' ' || bytes[n - 1] == '\0')) --n;
      return std::string(bytes, n);
    }
    case FieldType::Text:
      return *static_cast<const std::string*>(at);
    default:
      return std::to_string(number());
  }
}

void FieldRef::setText(std::string_view s) const {
  if (!bound()) return;
  switch (type) {
    case FieldType::String: {
      char* bytes = static_cast<char*>(at);
      auto cut = cutUtf8(s, static_cast<std::size_t>(size));
      // Filling the whole field first pads a shorter text and leaves nothing of the old value
      // behind it.
      std::memset(bytes, ' ', static_cast<std::size_t>(size));
      std::memcpy(bytes, cut.data(), cut.size());
      return;
    }
    case FieldType::Text: {
      auto& target = *static_cast<std::string*>(at);
      target = size > 0 ? cutUtf8(s, static_cast<std::size_t>(size)) : s;
      return;
    }
    default: {
      auto value = wholeNumber(s);
      // Text that is no number, or one the field cannot hold such as "300" for a Byte, stores 0
      // instead of keeping the old value.
      if (!value || !setNumber(*value)) setNumber(0);
      return;
    }
  }
}

std::int64_t FieldRef::number() const {
  if (!bound()) return 0;
  switch (type) {
    case FieldType::Long: return *static_cast<const Long*>(at);
    case FieldType::Byte: return *static_cast<const Byte*>(at);
    case FieldType::Decimal: return *static_cast<const std::int64_t*>(at);
    default: return wholeNumber(text()).value_or(0);
  }
}

bool FieldRef::setNumber(std::int64_t v) const {
  if (!bound()) return false;
  switch (type) {
    case FieldType::Long:
      // The range is compared in 64 bits, before the cast narrows the value.
      if (v < std::numeric_limits<Long>::min() || v > std::numeric_limits<Long>::max()) return false;
      *static_cast<Long*>(at) = static_cast<Long>(v);
      return true;
    case FieldType::Byte:
      if (v < 0 || v > 255) return false;
      *static_cast<Byte*>(at) = static_cast<Byte>(v);
      return true;
    case FieldType::Decimal:
      if (v < -decimalLimit(size) || v > decimalLimit(size)) return false;
      *static_cast<std::int64_t*>(at) = v;
      return true;
    default: {
      std::string digits = std::to_string(v);
      // A number too long is refused, since cutting it would store a different number. The sign
      // takes a byte too: -1000 needs a size of 5.
      if (size > 0 && digits.size() > static_cast<std::size_t>(size)) return false;
      setText(digits);
      return true;
    }
  }
}

void FieldRef::clear() const {
  if (!bound()) return;
  switch (type) {
    case FieldType::String: std::memset(at, ' ', static_cast<std::size_t>(size)); return;
    case FieldType::Text: static_cast<std::string*>(at)->clear(); return;
    default: setNumber(0); return;
  }
}

}  // namespace rt
