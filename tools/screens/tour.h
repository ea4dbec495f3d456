// The walk through the program's windows that the screenshots record, from
// the frame with its about window to the fax run's message boxes, ending with
// the frame's Exit.
#pragma once
#include <string>

#include "user_steps.h"

// Frame pictures are taken at this size, so every child window fits.
constexpr int kFrameWidth = 1280;
constexpr int kFrameHeight = 900;

// Runs the walk on a program that has begun with MAIN, printing to `device`;
// the printed report (printed/<device>/) is copied to OUTPUT/products-report.pdf.
// True when every step found what it looked for.
bool RunTour(UserSteps& user, const std::string& output, const char* device);
