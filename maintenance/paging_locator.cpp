// The locator: a character typed in the list moves to the records whose key
// begins with it, one row further when the highlighted record begins with it
// already and the next one does too.
#include <cctype>
#include <string>

#include "maintenance/paging.h"

namespace {

char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// The first character of a number written as text.
[[gnu::noinline]] char firstDigit(const rt::FieldRef& key) { return std::to_string(key.number()).front(); }

// The first character of the current record's key field; for a number, of the
// number written as text.
char firstKeyCharacter(PagingState& page) {
  rt::FieldRef key = KeyField(page);
  return upper(key.type == rt::FieldType::String ? *static_cast<const char*>(key.at) : firstDigit(key));
}

void putIntoKey(PagingState& page, const std::string& character) {
  rt::FieldRef key = KeyField(page);
  if (key.type == rt::FieldType::String) {
    key.setText(character);   // followed by blanks
    return;
  }
  unsigned char c = static_cast<unsigned char>(character.front());
  key.setNumber(std::isdigit(c) && character.size() == 1 ? c - '0' : 0);
}

}  // namespace

void Locator(PagingState& page, const std::string& character) {
  if (character.empty() || page.PageRows == 0 || !KeyField(page).bound()) return;
  char typed = upper(character.front());
  char first = firstKeyCharacter(page);
  if (first == typed) {
    page.ScrollRequest = rt::event::ScrollDown;
    StepOne(page);
    RowToRecord(page, page.PageQueue.at(page.HighlightRow));
    first = firstKeyCharacter(page);
  }
  if (first != typed) {
    putIntoKey(page, character);
    page.Locate = LocateMode::ByValue;
    LocatePage(page);
  } else {
    page.window->setSelected(page.controls.list, page.HighlightRow);
  }
}
