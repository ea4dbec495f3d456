// The recipient chooser's window as data.
#include "fax/choose_recipients_window.h"

#include "common/centred_window.h"

using rt::ControlDef;
using rt::Kind;

// GCC 12 at -O2 and above warns that the braced list's unset font names may be
// read uninitialized; they are default-constructed like every other member.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// Builds the chooser's window as plain data: a centred frame, then its controls in order, with
// each list tied to the source that supplies its rows. Both sources are kept by address, so the
// caller must keep them alive as long as a window uses the definition.
rt::WindowDef ChooseRecipientsWindowDefinition(rt::ListSource& customers, rt::ListSource& recipients) {
  rt::WindowDef w = CentredWindow("CHOOSERCPT$WINDOW", "Select Recipients", 367, 160);
  const rt::Font heading{"MS Sans Serif", 14, true};
  // The place in this list matches the control numbers in the header, so the recipient list comes
  // before the customer list although it stands to the right. CHOOSERCPT looks controls up by
  // their equates, which must keep their spelling. The lists span 12 to 162 and 208 to 358, inside
  // the panel's right edge at 364.
  w.controls = {
      ControlDef{.kind = Kind::Panel, .equate = "?PANEL1", .at = {4, 4, 360, 134},
                 .name = "Customers and recipients"},
      ControlDef{.kind = Kind::String, .equate = "?STRING1", .text = "Customer List", .at = {40, 9},
                 .font = heading},
      ControlDef{.kind = Kind::String, .equate = "?STRING2", .text = "Recipient List", .at = {236, 9},
                 .font = heading},
      ControlDef{.kind = Kind::List, .equate = "?LIST2",
                 .text = "150L(2)|~Company~@s35@129L(2)|~Contact~@s30@52L(2)~Fax~@P(###)###-####P@",
                 .at = {208, 29, 150, 100}, .tip = RecipientListTip, .from = &recipients,
                 .name = "Recipients"},
      ControlDef{.kind = Kind::List, .equate = "?LIST",
                 .text = "169L(2)|~Company~@s40@128L(2)|~Contact~@s30@52L(2)|~Fax~@P(###)###-####P@",
                 .at = {12, 29, 150, 100}, .tip = CustomerListTip,
                 .message = "Browsing Records", .from = &customers, .name = "Customers"},
      ControlDef{.kind = Kind::Button, .equate = "?OKBUTTON", .text = "OK", .at = {284, 142, 35, 14},
                 .isDefault = true},
      ControlDef{.kind = Kind::Button, .equate = "?CANCELBUTTON", .text = "Cancel", .at = {324, 142, 36, 14}},
  };
  return w;
}
