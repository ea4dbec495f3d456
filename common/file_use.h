// The use-counter protocol every procedure follows to open and close a data
// file: the first user opens it through CheckOpenFile, the last one closes it.
#pragma once
#include "data/files.h"

// UseFile: when nobody uses the file, opens it with CheckOpenFile (which ends
// the program when it cannot); then counts one more user. Returns true: the
// caller holds the file. ReleaseFile: if `held`, one user fewer, closing the
// file when none is left; clears `held`.
bool UseFile(rt::DataFile& file);
void ReleaseFile(rt::DataFile& file, bool& held);
