// The about window "ABOUT$WINDOW": the text of zentil.txt in a scrolling list
// with a fixed-pitch font, and a Close button.
#pragma once
#include "runtime/window.h"

// ?ASCIIBOX (1) shows the rows of `lines`; ?CLOSE (2) closes the window.
rt::WindowDef AboutWindowDefinition(rt::ListSource& lines);
