// StandardMessage: the error description, the choice of the catalogue row and
// the assembly of its text.
#include "common/standard_message.h"

#include <cassert>
#include <cctype>
#include <cstring>
#include <string>

#include "common/message_catalogue.h"
#include "runtime/dialog.h"
#include "runtime/status.h"

namespace {

// Turns a message name, a reported status and up to two texts into a message box, and ends the
// program when the chosen row asks for it. The rows are searched in order, and the first with the
// right message and a condition that holds supplies the caption, pattern, icon and buttons. The
// placeholders are filled before the box is shown; the answer then decides between halting and
// returning.
constexpr std::size_t DescriptionLength = 150;

std::string trimmed(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
  return std::string(s);
}

// At most n bytes, not splitting a UTF-8 character.
std::string cut(std::string s, std::size_t n) {
  // Here s[n] is the first byte to be dropped. While it is a UTF-8 continuation byte the cut steps
  // back: a two-byte character at 149 and 150 goes whole, leaving 149 bytes.
  if (s.size() <= n) return s;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  s.resize(n);
  return s;
}

std::string described(const std::string& text, long code) {
  return trimmed(text) + " (" + std::to_string(code) + ")";
}

// The error as a message describes it: its text and code, for a driver error
// the driver's own; at most 150 bytes.
std::string description(const rt::Status& s) {
  std::string d = s.code == rt::err::DriverError ? described(s.driverText, s.driverCode) : described(s.text, s.code);
  // Trimmed once more because the cut can leave a space at the end.
  return trimmed(cut(d, DescriptionLength));
}

bool applies(const StandardMessageDef& def, long code, const std::string& first) {
  switch (def.when) {
    case StandardMessageDef::When::Always: return true;
    case StandardMessageDef::When::ErrorIs0Or89: return code == 0 || code == rt::err::RecordChanged;
    case StandardMessageDef::When::FirstIsDown: return first == "Down";
    case StandardMessageDef::When::FirstIsPut: return first == "Put";
  }
  return false;
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string assemble(const char* pattern, const std::string& first, const std::string& second,
                     const std::string& error) {
  std::string out;
  // The loop's own ++p passes the last character of a placeholder, so {1l} adds 3 and the others
  // 2. Inserted text is not scanned again: a "{2}" inside the first text is shown as it stands.
  for (const char* p = pattern; *p; ++p) {
    std::string_view rest(p);
    if (rest.starts_with("{1l}")) out += lower(first), p += 3;
    else if (rest.starts_with("{1}")) out += first, p += 2;
    else if (rest.starts_with("{2}")) out += second, p += 2;
    else if (rest.starts_with("{E}")) out += error, p += 2;
    else out += *p;
  }
  return out;
}

}  // namespace

Long StandardMessage(Message message, const rt::Status& reported, std::string_view firstText,
                     std::string_view secondText) {
  const std::string error = description(reported);
  const std::string first = trimmed(firstText), second = trimmed(secondText);
  for (const StandardMessageDef& def : standardMessages()) {
    // Conditional forms precede the unconditional row of their number, so that row is reached only
    // when none of them applies.
    if (def.message != message || !applies(def, reported.code, first)) continue;
    // A message that describes an error is given the failure it describes.
    assert(!reported.ok() || !std::strstr(def.text, "{E}"));
    rt::MessageBoxRequest box;
    box.caption = def.caption;
    box.text = assemble(def.text, first, second, error);
    box.icon = def.icon;
    box.buttons = def.buttons;
    box.defaultButton = def.defaultButton;
    int answer = rt::message(box);
    if (def.haltText && answer != def.haltUnless) rt::halt(0, def.haltText);
    return answer;
  }
  return 0;
}

Long StandardMessage(Message message, std::string_view first, std::string_view second) {
  return StandardMessage(message, rt::Status::success(), first, second);
}
