// The catalogue of standard messages as data: one row per message (two for the
// messages whose form depends on their texts or on the error reported).
#pragma once
#include <span>

#include "runtime/dialog.h"

// In a text, {1} and {2} stand for the first and second text, {1l} for the
// first text in lower case, and {E} for the error description.
struct StandardMessageDef {
  int number;
  enum class When { Always, ErrorIs0Or89, FirstIsDown, FirstIsPut } when;
  const char* caption;
  const char* text;
  rt::Icon icon;
  int buttons;
  int defaultButton;
  const char* haltText;    // the program ends after the box; nullptr: the button is returned
  int haltUnless;          // the answer that does not end it (0: every answer ends it)
};

// Rows of one number with a condition come before its unconditional row.
std::span<const StandardMessageDef> standardMessages();
