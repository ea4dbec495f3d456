// Position strings: any text decodes or is refused; a place decoded is
// printable once encoded and decodes again to exactly that place, blanks
// after it (as in a STRING(512)) ignored. The input's first byte also builds
// a place of its own from the rest (any rowid, any key value) for the same
// round trip.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "data/data.h"
#include "fuzz/fuzz_check.h"
#include "runtime/detail/file_codec.h"

namespace {

void roundTrip(const rt::detail::Position& p, const rt::FileDesc& desc) {
  std::string text = rt::detail::encodePosition(p);
  for (unsigned char c : text) FUZZ_EXPECT(c >= 0x20 && c != 0x7F, "a printable position");
  rt::detail::Position back;
  FUZZ_EXPECT(rt::detail::decodePosition(text + "   ", desc, back), "an encoded position decodes");
  FUZZ_EXPECT(back.order == p.order && back.rowid == p.rowid && back.value == p.value, "the same place back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const rt::FileDesc& desc = customersFileDesc();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  rt::detail::Position p;
  if (rt::detail::decodePosition(text, desc, p)) roundTrip(p, desc);
  if (size < 9) return 0;
  rt::detail::Position made;
  made.order = static_cast<int>(data[0] % (desc.keys.size() + 1)) - 1;
  std::memcpy(&made.rowid, data + 1, 8);
  std::string_view rest = text.substr(9);
  if (made.order >= 0) {
    const rt::FieldDesc& f = desc.fields[static_cast<std::size_t>(desc.keys[static_cast<std::size_t>(made.order)].field)];
    if (f.type == rt::FieldType::String) {
      made.value.isText = true;
      made.value.text = std::string(rest);
    } else if (rest.size() >= 8) {
      std::memcpy(&made.value.number, rest.data(), 8);
    }
  }
  roundTrip(made, desc);
  return 0;
}
