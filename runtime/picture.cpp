// Display pictures: showing a field's value in its picture and taking typed
// text back into the field. Text widths count bytes of the field; a cut never
// splits a UTF-8 character.
#include "runtime/picture.h"

#include <algorithm>

#include "runtime/detail/number_text.h"

namespace rt {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isDigitCell(char c) { return c == '#' || c == '<'; }

// The width written after the picture's letter ("s30", "n10"); 0 when there is
// none or anything else follows.
int widthAfterLetter(std::string_view digits) {
  // Four digits at most keep the width to 9999, so the sum below cannot overflow. A written width
  // of 0 ("s0") gives the same result as none.
  if (digits.empty() || digits.size() > 4) return 0;
  int width = 0;
  for (char c : digits) {
    if (!isDigit(c)) return 0;
    width = width * 10 + (c - '0');
  }
  return width;
}

std::uint64_t magnitudeOf(std::int64_t value) {
  // Negated as unsigned, because the lowest int64 has no positive counterpart and negating it
  // signed would overflow.
  return value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
}

std::string formatPattern(const Picture& pic, std::int64_t value) {
  std::uint64_t magnitude = magnitudeOf(value);
  // Stays 0 for the value 0, so each '<' cell is then blank and only '#' cells show a zero.
  int significant = 0;
  for (std::uint64_t m = magnitude; m > 0; m /= 10) ++significant;
  std::string out = pic.pattern;
  // Fill the digit cells from the right; digits beyond the cells are not shown.
  int position = 0;
  for (std::size_t i = out.size(); i-- > 0;) {
    if (!isDigitCell(out[i])) continue;
    // Position counts digit cells from the right, passing over literals. With "<<<#", 42 gives "
    // 42" and 0 gives "   0"; with "###-####", 1234 gives "000-1234". The sign is not shown.
    bool leadingZero = position >= significant;
    if (out[i] == '<' && leadingZero)
      out[i] = ' ';
    else
      out[i] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
    ++position;
  }
  return out;
}

std::optional<std::int64_t> parsePattern(const Picture& pic, std::string_view text) {
  // Typed in the pattern's shape or as plain digits: blanks, brackets, dashes
  // and the pattern's own literal characters are passed over.
  std::int64_t value = 0;
  int significant = 0;
  for (char c : text) {
    if (isDigit(c)) {
      // Leading zeros do not count towards the limit. Eighteen digits always fit an int64, so the
      // multiplication below cannot overflow.
      if (value != 0 || c != '0') ++significant;
      if (significant > 18) return std::nullopt;
      value = value * 10 + (c - '0');
      continue;
    }
    // Digits were taken above, so a digit that is a literal of the pattern still counts as part of
    // the number when typed. A typed '#' or '<' is refused. Text without digits gives 0.
    bool literal = !isDigitCell(c) && pic.pattern.find(c) != std::string::npos;
    if (c == ' ' || c == '\t' || c == '(' || c == ')' || c == '-' || literal) continue;
    return std::nullopt;
  }
  return value;
}

}  // namespace

Picture Picture::parse(std::string_view picture) {
  // The enclosing '@' signs are optional, and the closing one may be missing: "@n10@", "@n10" and
  // "n10" parse alike.
  if (picture.size() >= 2 && picture.front() == '@') {
    picture.remove_prefix(1);
    if (picture.back() == '@') picture.remove_suffix(1);
  }
  Picture pic;
  // Two characters at least, so the pattern length below (size less 2) cannot wrap round. "PP" is
  // a pattern with no cells.
  if (picture.size() < 2) return pic;
  char letter = picture.front();
  // The closing letter must match in case: "P##p" is no pattern, and fails as a width too, leaving
  // Kind::None.
  if ((letter == 'P' || letter == 'p') && picture.back() == letter) {
    pic.kind = Kind::Pattern;
    pic.pattern = std::string(picture.substr(1, picture.size() - 2));
    pic.width = static_cast<int>(pic.pattern.size());
    for (char c : pic.pattern)
      if (isDigitCell(c)) ++pic.digitCells;
    return pic;
  }
  int width = widthAfterLetter(picture.substr(1));
  if (width == 0) return pic;
  if (letter == 's' || letter == 'S') {
    pic.kind = Kind::Text;
  } else if (letter == 'n' || letter == 'N') {
    pic.kind = Kind::Number;
  } else {
    return pic;
  }
  pic.width = width;
  return pic;
}

std::string formatNumber(std::string_view picture, std::int64_t value) {
  Picture pic = Picture::parse(picture);
  switch (pic.kind) {
    case Picture::Kind::Number: {
      std::string digits = std::to_string(value);
      // The sign takes a position too: under "n3", 123 fits but -123 shows as "###". The size test
      // also keeps the subtraction below from wrapping.
      if (digits.size() > static_cast<std::size_t>(pic.width)) return std::string(pic.width, '#');
      return std::string(pic.width - digits.size(), ' ') + digits;
    }
    case Picture::Kind::Pattern:
      return formatPattern(pic, value);
    case Picture::Kind::Text:
      // formatText and formatNumber call each other, but each hands over only kinds the other
      // settles itself, so the recursion ends after one step.
      return formatText(picture, std::to_string(value));
    case Picture::Kind::None:
      break;
  }
  return std::to_string(value);
}

std::string formatText(std::string_view picture, std::string_view value) {
  Picture pic = Picture::parse(picture);
  switch (pic.kind) {
    case Picture::Kind::Text:
      return std::string(cutUtf8(value, static_cast<std::size_t>(pic.width)));
    case Picture::Kind::Number:
    case Picture::Kind::Pattern:
      // Text that gives no whole number is shown as 0.
      return formatNumber(picture, wholeNumber(value).value_or(0));
    case Picture::Kind::None:
      break;
  }
  return std::string(value);
}

std::string format(std::string_view picture, const FieldRef& field) {
  if (field.isNumber()) return formatNumber(picture, field.number());
  return formatText(picture, field.text());
}

std::optional<std::int64_t> parseNumber(std::string_view picture, std::string_view text) {
  Picture pic = Picture::parse(picture);
  switch (pic.kind) {
    case Picture::Kind::Pattern:
      return parsePattern(pic, text);
    case Picture::Kind::Number: {
      auto value = wholeNumber(text);
      // What is taken must show in the picture's positions.
      if (value && std::to_string(*value).size() > static_cast<std::size_t>(pic.width))
        return std::nullopt;
      return value;
    }
    case Picture::Kind::Text:
    case Picture::Kind::None:
      break;
  }
  // Here the picture's width sets no limit.
  return wholeNumber(text);
}

bool take(std::string_view picture, std::string_view text, const FieldRef& field) {
  if (!field.bound()) return false;
  Picture pic = Picture::parse(picture);
  // Text too long for the picture is cut and taken, not refused. A number field under a text
  // picture goes on to parseNumber instead.
  if (pic.kind == Picture::Kind::Text && !field.isNumber()) {
    field.setText(cutUtf8(text, static_cast<std::size_t>(pic.width)));
    return true;
  }
  if (pic.kind == Picture::Kind::None && !field.isNumber()) {
    field.setText(text);
    return true;
  }
  // Reached by number fields under any picture and by text fields under a number or pattern
  // picture. The field is written only once the text has parsed.
  auto value = parseNumber(picture, text);
  if (!value) return false;
  return field.setNumber(*value);
}

std::string inputHint(std::string_view picture, const FieldRef& field) {
  const Picture pic = Picture::parse(picture);
  switch (pic.kind) {
    case Picture::Kind::Text: {
      int width = pic.width;
      // The tighter limit is named: "s30" on a String field of size 20 gives "up to 20
      // characters".
      if (field.type == FieldType::String && field.size > 0) width = std::min(width, field.size);
      return "up to " + std::to_string(width) + (width == 1 ? " character" : " characters");
    }
    case Picture::Kind::Number: {
      if (field.type == FieldType::Byte) return "whole numbers from 0 to 255";
      int digits = pic.width;
      if (field.type == FieldType::Decimal) digits = std::min(digits, field.size);
      // The largest Long has ten digits, so from "n10" up the field's range is the limit; under
      // "n9" the picture is, and the digits are named.
      if (field.type == FieldType::Long && digits >= 10) return "whole numbers from -2147483648 to 2147483647";
      return "whole numbers up to " + std::to_string(digits) + (digits == 1 ? " digit" : " digits");
    }
    case Picture::Kind::Pattern:
      return "a number written as " + pic.pattern;
    case Picture::Kind::None:
      break;
  }
  return {};
}

}  // namespace rt
