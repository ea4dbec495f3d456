// Turns SIGTERM and SIGINT into a clean quit of the Qt event loop (through a
// socket pair, as only async-signal-safe work may happen in the handler).
#pragma once

// Installs the handlers; the application quits when one of the signals comes.
// False when the socket pair cannot be made.
bool quitOnTerminationSignals();
