// Display pictures: a picture (the input's first line) over a typed text (the
// rest). Nothing crashes; what a picture takes from a text it shows again so
// that it takes back the same number; a text picture shows a prefix of the
// text, never splitting a character.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "runtime/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t nl = input.find('\n');
  std::string_view picture = input.substr(0, nl);
  std::string_view text = nl == std::string_view::npos ? std::string_view() : input.substr(nl + 1);
  rt::Picture pic = rt::Picture::parse(picture);
  std::int64_t raw = 0;
  for (std::size_t i = 0; i < 8 && i < text.size(); ++i) raw = static_cast<std::int64_t>((static_cast<std::uint64_t>(raw) << 8) | static_cast<unsigned char>(text[i]));
  std::string shownRaw = rt::formatNumber(picture, raw);
  std::string shownText = rt::formatText(picture, text);
  if (pic.kind == rt::Picture::Kind::Text) {
    FUZZ_EXPECT(shownText.size() <= static_cast<std::size_t>(pic.width), "a text picture's width");
    FUZZ_EXPECT(text.substr(0, shownText.size()) == shownText, "a text picture shows the text's start");
    // A cut on a continuation byte is one between characters unless the text
    // is no UTF-8 there (more continuation bytes than a character has).
    auto continuation = [&](std::size_t i) { return (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80; };
    std::size_t cut = shownText.size();
    if (cut < text.size() && continuation(cut)) {
      bool utf8 = false;
      for (std::size_t back = 1; back <= 3 && back <= cut; ++back) utf8 = utf8 || !continuation(cut - back);
      FUZZ_EXPECT(!utf8, "cut between characters");
    }
  }
  std::optional<std::int64_t> taken = rt::parseNumber(picture, text);
  if (!taken) return 0;
  std::string shown = rt::formatNumber(picture, *taken);
  bool digitLiteral = false;
  for (char c : pic.pattern) digitLiteral = digitLiteral || (c >= '0' && c <= '9');
  bool fits = true;
  if (pic.kind == rt::Picture::Kind::Pattern) {
    std::uint64_t limit = 1;
    for (int i = 0; i < pic.digitCells && limit < UINT64_C(10000000000000000000); ++i) limit *= 10;
    fits = *taken >= 0 && static_cast<std::uint64_t>(*taken) < limit && !digitLiteral;
  }
  if (fits && pic.kind != rt::Picture::Kind::None && pic.kind != rt::Picture::Kind::Text) {
    std::optional<std::int64_t> again = rt::parseNumber(picture, shown);
    FUZZ_EXPECT(again && *again == *taken, "the number shown is the number taken");
  }
  return 0;
}
