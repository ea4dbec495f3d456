// The catalogue of standard messages as data: the rows of
// common/standard_messages.def, which also name the messages (Message), so a
// procedure names a message and never writes its number.
#pragma once
#include <span>

#include "runtime/dialog.h"

enum class Message : int {
#define STANDARD_MESSAGE(name, number, ...) name = number,
#include "common/standard_messages.def"
};

// One form of a message. In a text, {1} and {2} stand for the first and second
// text, {1l} for the first text in lower case, and {E} for the error reported.
struct StandardMessageDef {
  Message message;
  enum class When { Always, ErrorIs0Or89, FirstIsDown, FirstIsPut } when;
  const char* caption;
  const char* text;
  rt::Icon icon;
  int buttons;
  int defaultButton;
  const char* haltText;    // the program ends after the box; nullptr: the button is returned
  int haltUnless;          // the answer that does not end it (0: every answer ends it)
};

// Rows in the order of their numbers; the forms of one number with a condition
// come before its unconditional row.
std::span<const StandardMessageDef> standardMessages();
