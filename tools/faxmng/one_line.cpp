// Escaping a value onto one line, and blanking control characters.
#include "tools/faxmng/one_line.h"

namespace {

// Control characters become blanks; with `lines`, line breaks line feeds.
std::string blanked(std::string_view value, bool lines) {
  std::string out;
  out.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    const auto c = static_cast<unsigned char>(value[i]);
    const bool next = i + 1 < value.size();
    if (lines && (c == '\r' || c == '\n')) {
      out += '\n';
      if (c == '\r' && next && value[i + 1] == '\n') ++i;
    } else if (c < 0x20 || c == 0x7F) {
      out += ' ';
    } else if (c == 0xC2 && next && static_cast<unsigned char>(value[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(value[i + 1]) <= 0x9F) {
      out += ' ';   // U+0080 to U+009F
      ++i;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace

std::string OneLine(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (char c : value) {
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out;
}

std::string SingleLine(std::string_view value) { return blanked(value, false); }
std::string CoverLines(std::string_view value) { return blanked(value, true); }
