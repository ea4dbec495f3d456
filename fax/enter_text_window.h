// The cover-page text window "ENTERTEXT$WINDOW": a text box of 255 characters
// bound to the given text, OK and Cancel below it.
#pragma once
#include "data/data.h"
#include "runtime/window.h"

rt::WindowDef EnterTextWindowDefinition(Str<255>& text);
