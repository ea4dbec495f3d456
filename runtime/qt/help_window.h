// The help window: the manual in a browser of its own, opened at a window's
// section by the Help buttons (the standard help action) and by F1. One help
// window serves the whole program; opening it again moves it to the section.
#pragma once
#include <string>

class QWidget;

namespace rt::qt {

class WindowView;

// Shows the manual at `section` (an anchor; the top when there is none).
void showHelp(const std::string& section);
// F1 on the window `view` shows: the frame's active child window's section,
// else the window's own.
void addHelpKey(WindowView& view);
// The help window, if it is open.
QWidget* helpWindow();
// Closes it (the presenter's shutdown).
void closeHelp();

}  // namespace rt::qt
