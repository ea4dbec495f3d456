// The about window as data.
#include "about/about_window.h"

#include "common/centred_window.h"

// Builds the window as plain data; the list keeps a pointer to `lines` rather than a copy of the
// rows, so that source must outlive the definition.
rt::WindowDef AboutWindowDefinition(rt::ListSource& lines) {
  using rt::ControlDef;
  using rt::Kind;
  rt::WindowDef w = CentredWindow("ABOUT$WINDOW", "About Zentil", 340, 196);
  w.controls = {
      ControlDef{.kind = Kind::List, .equate = "?ASCIIBOX", .at = {8, 4, 324, 168}, .tip = "About Zentil",
                 .vscroll = true, .font = {"FixedSys", 9}, .from = &lines},
      ControlDef{.kind = Kind::Button, .equate = "?CLOSE", .text = "Close", .at = {128, 177, 84, 14}},
  };
  return w;
}
