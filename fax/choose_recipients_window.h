// The recipient chooser's window "CHOOSERCPT$WINDOW": the customer list on the
// left, the recipient list on the right, OK and Cancel below.
#pragma once
#include "runtime/window.h"

// Controls: ?PANEL1 1, ?STRING1 2, ?STRING2 3, ?LIST2 4 (shows `recipients`),
// ?LIST 5 (shows `customers`), ?OKBUTTON 6, ?CANCELBUTTON 7.
rt::WindowDef ChooseRecipientsWindowDefinition(rt::ListSource& customers, rt::ListSource& recipients);

// The lists' tips, which name the keys that work in them.
inline constexpr const char* CustomerListTip =
    "Double click, Insert, Space or Enter: copy the customer to the recipient list";
inline constexpr const char* RecipientListTip = "Enter or OK: send the fax to these recipients";
