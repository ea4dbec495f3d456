// The text side of the dialogs: reading pop-up menu texts into their items and
// dropping the access marks from control and menu texts.
#include "runtime/dialog.h"

namespace rt {

namespace {

PopupItem popupItem(std::string_view item) {
  PopupItem result;
  if (item == "-") {
    result.separator = true;
    return result;
  }
  // Marks before the text: "~" disabled, "-" or "+" a check item, unchecked or checked.
  for (bool marked = true; marked && !item.empty();) {
    marked = false;
    if (item.front() == '~' && result.enabled) {
      result.enabled = false;
      marked = true;
    } else if ((item.front() == '-' || item.front() == '+') && !result.checkable) {
      result.checkable = true;
      result.checked = item.front() == '+';
      marked = true;
    }
    if (marked) item.remove_prefix(1);
  }
  result.text = std::string(item);
  return result;
}

}  // namespace

std::vector<PopupItem> parsePopup(std::string_view menuText) {
  std::vector<PopupItem> items;
  if (menuText.empty()) return items;
  int number = 0;
  for (;;) {
    std::size_t bar = menuText.find('|');
    PopupItem item = popupItem(menuText.substr(0, bar));
    if (!item.separator) item.number = ++number;
    items.push_back(std::move(item));
    if (bar == std::string_view::npos) break;
    menuText.remove_prefix(bar + 1);
  }
  return items;
}

std::string withoutAccessMark(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      out += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == '&') {
      out += '&';
      ++i;
    }
  }
  return out;
}

}  // namespace rt
