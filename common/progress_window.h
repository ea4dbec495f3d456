// The small progress window that long readings show: a thermometer, a line of
// text above it, the percentage below it and a Cancel button. The products
// report, the fax run and the about window each load their own copy of it.
#pragma once
#include <string>

#include "runtime/fields.h"
#include "runtime/window.h"

// "PRINTPRODUCTS$PROGRESSWINDOW", "ABOUT$PROGRESSWINDOW", ...: 142 x 59 dialog
// units, centred, timer interval 1, with ?PROGRESS:THERMOMETER (1) showing
// `shownPercent`, ?PROGRESS:USERSTRING (2), ?PROGRESS:PCTTEXT (3) and
// ?PROGRESS:CANCEL (4). The title "Progress..." is always replaced at run time.
rt::WindowDef ProgressWindowDefinition(const std::string& structure, rt::Byte& shownPercent);

// The percentage text once reading has begun: the percent right-aligned in
// three places, then "% Completed" ("  7% Completed").
std::string PercentCompletedText(int percent);

// The text the window starts with, before the first percentage is known.
inline constexpr const char* ZeroPercentText = "0% Completed";
