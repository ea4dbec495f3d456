// The Qt presenter: the program's windows as Qt widgets. runApplication()
// starts the program under Qt and returns its exit code; install() and
// uninstall() put the presenter on an application that already runs (tests).
// Everything here is called on the GUI thread, never inside a runtime thread.
#pragma once
#include <functional>

#include "runtime/threads.h"

namespace rt::qt {

// Creates the Qt application (unless one exists), installs the presenter,
// begins the program with `main` and runs Qt's event loop until the program
// ends. With ZENTIL_SCREENSHOT naming a file, saves a picture of the frame
// there once the program has settled and then closes the frame.
int runApplication(int argc, char** argv, Procedure main);

// The Qt presenter on the running Qt application: runtime threads then run
// from Qt's event loop whenever they can. uninstall() ends every window view
// and dialog it shows.
void install();
void uninstall();

// Whether the presenter looks at the files of live lists now (only while a
// list that shows one lives).
bool looksAtLiveLists();

// What the frame's "Print Setup" command runs; nothing until set.
void setPrintSetupHandler(std::function<void()> handler);

}  // namespace rt::qt
