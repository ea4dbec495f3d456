// Field types of the data records and globals: STRING(n) fixed-length text
// padded with spaces, LONG, BYTE and DECIMAL(b, 0) packed whole numbers; and
// FieldRef, a typed reference to one such field used by pictures, windows and
// the keyed-file driver.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace rt {

// Cuts text to at most n bytes without splitting a UTF-8 character.
std::string_view cutUtf8(std::string_view text, std::size_t n);

// STRING(N): N bytes, padded on the right with spaces.
template <int N>
struct Str {
  std::array<char, N> bytes;
  Str() { bytes.fill(' '); }
  Str(std::string_view s) { assign(s); }  // NOLINT: implicit from text on purpose
  void assign(std::string_view s) {
    auto cut = cutUtf8(s, N);
    bytes.fill(' ');
    for (std::size_t i = 0; i < cut.size(); ++i) bytes[i] = cut[i];
  }
  Str& operator=(std::string_view s) { assign(s); return *this; }
  void clear() { bytes.fill(' '); }
  // The text without its trailing blanks.
  std::string trimmed() const {
    std::size_t n = N;
    while (n > 0 && (bytes[n - 1] == ' ' || bytes[n - 1] == '\0')) --n;
    return std::string(bytes.data(), n);
  }
  std::string_view raw() const { return {bytes.data(), N}; }
  bool blank() const { return trimmed().empty(); }
  static constexpr int size = N;
  bool operator==(const Str&) const = default;
};

// DECIMAL(B bytes, 0 places): a signed whole number of at most 2B-1 digits.
template <int B>
struct Decimal {
  std::int64_t value = 0;
  static constexpr int digits = 2 * B - 1;
  Decimal() = default;
  Decimal(std::int64_t v) : value(v) {}  // NOLINT: implicit from a number on purpose
  operator std::int64_t() const { return value; }
  bool operator==(const Decimal&) const = default;
};

using Long = std::int32_t;
using Byte = std::uint8_t;

enum class FieldType { String, Long, Byte, Decimal, Text };

// The largest magnitude a decimal of `digits` digits holds.
std::int64_t decimalLimit(int digits);

// A typed reference to one field (or a std::string for Text).
// The pointer first, so that it takes 16 bytes and is handed back in registers.
struct FieldRef {
  void* at = nullptr;
  FieldType type = FieldType::Long;
  int size = 0;  // String: its length; Decimal: its digit count; Text: its limit (0 = none)

  FieldRef() = default;
  template <int N> FieldRef(Str<N>& s) : at(s.bytes.data()), type(FieldType::String), size(N) {}
  template <int B> FieldRef(Decimal<B>& d) : at(&d.value), type(FieldType::Decimal), size(Decimal<B>::digits) {}
  FieldRef(Long& v) : at(&v), type(FieldType::Long), size(10) {}
  FieldRef(Byte& v) : at(&v), type(FieldType::Byte), size(3) {}
  FieldRef(std::string& s, int limit = 0) : at(&s), type(FieldType::Text), size(limit) {}

  bool bound() const { return at != nullptr; }
  bool isNumber() const { return type == FieldType::Long || type == FieldType::Byte || type == FieldType::Decimal; }
  // Strings: the text without trailing blanks; numbers: their decimal digits.
  std::string text() const;
  // Strings are cut or padded; numbers take the value of the text (0 when it is no number).
  void setText(std::string_view s) const;
  std::int64_t number() const;
  // Stores v; false (and nothing stored) when v does not fit the field.
  bool setNumber(std::int64_t v) const;
  // Blank strings, zero numbers.
  void clear() const;
};

}  // namespace rt
