// Reading a whole number from text, shared by the fields and the pictures.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace rt {

// Optional blanks, an optional sign, digits and optional blanks; empty or blank
// text is 0. std::nullopt for anything else or a value beyond 18 digits.
std::optional<std::int64_t> wholeNumber(std::string_view text);

}  // namespace rt
