// A procedure that reaches for SQLite directly: the layer check refuses it.
#include <sqlite3.h>
#include "runtime/window.h"

int probeVersion() { return sqlite3_libversion_number(); }
