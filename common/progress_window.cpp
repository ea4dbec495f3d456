// The shared progress window definition and its percentage text.
#include "common/progress_window.h"

#include <cstdio>

// Describes a small dialog that reports how far a long job has come, and formats the percentage
// line for it.
rt::WindowDef ProgressWindowDefinition(const std::string& structure, rt::Byte& shownPercent) {
  using rt::Align;
  using rt::ControlDef;
  using rt::Kind;
  rt::WindowDef w;
  w.structure = structure;
  w.title = "Progress...";
  w.at = {0, 0, 142, 59};
  w.centered = true;
  w.mdi = false;
  w.timer = 1;
  w.controls = {
      ControlDef{.kind = Kind::Progress, .equate = "?PROGRESS:THERMOMETER", .at = {15, 15, 111, 12},
                 .use = shownPercent, .tip = "Share of the work done", .low = 0, .high = 100},
      ControlDef{.kind = Kind::String, .equate = "?PROGRESS:USERSTRING", .at = {0, 3, 141, 10},
                 .align = Align::Center},
      ControlDef{.kind = Kind::String, .equate = "?PROGRESS:PCTTEXT", .at = {0, 30, 141, 10},
                 .align = Align::Center},
      ControlDef{.kind = Kind::Button, .equate = "?PROGRESS:CANCEL", .text = "Cancel", .at = {45, 42, 50, 15}},
  };
  return w;
}

std::string PercentCompletedText(int percent) {
  // The longest int, -2147483648, takes 11 characters; with "% Completed" and the terminator that
  // makes 23 of the 32 bytes.
  char text[32];
  // From 0 to 100 the text keeps one length, 14 characters, so the centred line does not shift as
  // the number grows.
  std::snprintf(text, sizeof text, "%3d%% Completed", percent);
  return text;
}
