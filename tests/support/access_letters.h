// The access letters of a window: its menu bar's menus, prompts, buttons,
// check boxes and tabs, each letter told with the texts that share it, so a
// test can ask that every letter is a window's own.
#pragma once
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "runtime/window.h"

namespace testsupport {

// The letter after the "&" of a text, in capitals; 0 when it has none.
inline char accessLetter(const std::string& text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
  }
  return 0;
}

// "C: &Company, &Contact" for every letter that more than one text carries.
inline std::vector<std::string> sharedAccessLetters(const rt::Window& window) {
  std::map<char, std::vector<std::string>> by;
  for (const rt::Control& c : window.controls()) {
    const bool topMenu = c.def->kind == rt::Kind::Menu && c.parent == 0;
    const bool windowControl = c.number > 0 && (c.def->kind == rt::Kind::Prompt || c.def->kind == rt::Kind::Button ||
                                                c.def->kind == rt::Kind::Check || c.def->kind == rt::Kind::Radio ||
                                                c.def->kind == rt::Kind::Tab);
    if (!topMenu && !windowControl) continue;
    if (const char letter = accessLetter(c.text)) by[letter].push_back(c.text);
  }
  std::vector<std::string> shared;
  for (const auto& [letter, texts] : by) {
    if (texts.size() < 2) continue;
    std::string line(1, letter);
    line += ":";
    for (const std::string& t : texts) line += " " + t;
    shared.push_back(line);
  }
  return shared;
}

}  // namespace testsupport
