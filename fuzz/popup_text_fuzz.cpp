// Pop-up menu texts: any text parses; items are numbered 1.. without the
// separators; written back in the menu-text syntax the items parse again to
// the same items.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "runtime/dialog.h"

namespace {

// Checks parsePopup by a round trip: the input is parsed, its items are written back as menu text,
// and that text is parsed again and compared item by item. Count, numbering and stray bars are
// checked on the first parse, before anything is written back.
std::string written(const std::vector<rt::PopupItem>& items) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) out += '|';
    const rt::PopupItem& item = items[i];
    if (item.separator) {
      out += '-';
      continue;
    }
    // The disabled mark goes ahead of the check mark: a disabled, checked "Save" becomes "~+Save".
    if (!item.enabled) out += '~';
    if (item.checkable) out += item.checked ? '+' : '-';
    out += item.text;
  }
  return out;
}

bool same(const rt::PopupItem& a, const rt::PopupItem& b) {
  return a.text == b.text && a.separator == b.separator && a.enabled == b.enabled && a.checkable == b.checkable &&
         a.checked == b.checked && a.number == b.number;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<rt::PopupItem> items = rt::parsePopup(text);
  std::size_t bars = 0;
  for (char c : text) bars += c == '|';
  // "a|b" has one bar and two items; empty text must give no item, not one.
  FUZZ_EXPECT(items.size() == (text.empty() ? 0 : bars + 1), "one item between bars");
  int number = 0;
  for (const rt::PopupItem& item : items) {
    // A separator carries 0 and uses up no number, so item, separator, item are numbered 1, 0, 2.
    FUZZ_EXPECT(item.number == (item.separator ? 0 : ++number), "items numbered in order");
    FUZZ_EXPECT(item.text.find('|') == std::string::npos, "no bar in an item");
  }
  std::string back = written(items);
  std::vector<rt::PopupItem> again = rt::parsePopup(back);
  FUZZ_EXPECT(again.size() == items.size(), "the same number of items written back");
  // The size check above aborts on a mismatch, which keeps again[i] in range.
  for (std::size_t i = 0; i < items.size(); ++i) FUZZ_EXPECT(same(items[i], again[i]), "the same items written back");
  return 0;
}
