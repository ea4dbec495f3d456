// Display pictures: how a value is shown and how typed text is taken back.
//   "sN"            text of N characters
//   "nN" / "NN"     a whole number in N positions, right-aligned
//   "P...P"         a pattern: '#' a digit, '<' a digit or a blank for a leading
//                   zero, anything else shown as it stands ("P(###)###-####P")
//   "p...p"         the same pattern syntax for report texts ("pPage <<<#p")
// Parsing never changes the field when the text does not fit the picture.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "runtime/fields.h"

namespace rt {

struct Picture {
  enum class Kind { None, Text, Number, Pattern };
  Kind kind = Kind::None;
  int width = 0;          // characters shown
  std::string pattern;    // Pattern: the cells between the delimiters
  int digitCells = 0;     // Pattern: how many '#' and '<' cells

  static Picture parse(std::string_view picture);
};

// The value as the picture shows it.
std::string formatNumber(std::string_view picture, std::int64_t value);
std::string formatText(std::string_view picture, std::string_view value);
std::string format(std::string_view picture, const FieldRef& field);

// The number typed text stands for under a number or pattern picture, when it
// fits; std::nullopt when it does not (input rejected).
std::optional<std::int64_t> parseNumber(std::string_view picture, std::string_view text);

// What the picture and the field take, in words for the user: "up to 20
// characters", "whole numbers up to 9 digits", "whole numbers from 0 to 255",
// "a number of up to 10 digits, as (###)###-####". Empty without a picture.
std::string inputHint(std::string_view picture, const FieldRef& field);

// Takes typed text into the field through the picture. Returns false, leaving
// the field as it was, when the text does not fit the picture or the field.
bool take(std::string_view picture, std::string_view text, const FieldRef& field);

}  // namespace rt
