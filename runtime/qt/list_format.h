// A list control's format string, column by column:
//   "48R(2)|M~Customer ID~C(0)@n10@80L(2)|M~Company~L(2)@s40@"
// width in dialog units, justification L/R/C/D with an indent in dialog units,
// "|" a border on the right, "M" a column the user may resize, the header
// between tildes with its own justification (without one it takes the
// column's, indent included), the display picture between at-signs.
// Attributes this list does not draw are skipped.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "runtime/window.h"

namespace rt::qt {

struct ListColumn {
  int width = 0;                 // dialog units; 0: what is left
  Align align = Align::Left;
  int indent = 0;                // dialog units
  bool rightBorder = false;
  bool resizable = false;
  std::string header;
  Align headerAlign = Align::Left;
  int headerIndent = 0;
  std::string picture;           // without the at-signs; empty: the value as it stands
};

std::vector<ListColumn> parseListFormat(std::string_view format);

}  // namespace rt::qt
