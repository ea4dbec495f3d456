// The cover-page text window as data: ?GLO:TEXTMESSAGE 1, ?OKBUTTON 2,
// ?CANCELBUTTON 3.
#include "fax/enter_text_window.h"

#include "common/centred_window.h"

using rt::ControlDef;
using rt::Kind;

// Describes the cover-page text window as data, with its text box bound to the caller's string,
// which must outlive the window. The picture s255 matches the string's length, and ENTERTEXT finds
// both buttons by their equates.
rt::WindowDef EnterTextWindowDefinition(Str<255>& text) {
  rt::WindowDef w = CentredWindow("ENTERTEXT$WINDOW", "Enter Text For Cover Page", 185, 92);
  w.controls = {
      ControlDef{.kind = Kind::Text, .equate = "?GLO:TEXTMESSAGE", .at = {4, 4, 176, 65}, .picture = "s255",
                 .use = text, .tip = "Text for the cover page"},
      ControlDef{.kind = Kind::Button, .equate = "?OKBUTTON", .text = "OK", .at = {104, 73, 35, 14},
                 .isDefault = true},
      ControlDef{.kind = Kind::Button, .equate = "?CANCELBUTTON", .text = "Cancel", .at = {144, 73, 36, 14}},
  };
  return w;
}
