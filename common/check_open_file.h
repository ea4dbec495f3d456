// The file-open check every procedure runs before it first uses a data file
// (while the file's use counter is 0).
#pragma once
#include "runtime/data_file.h"

// Opens `file` for shared reading and writing (0x42). Creates it when it is
// missing and rebuilds its keys when the user agrees. Returns only with the
// file open; in every other case the program ends after a standard message.
void CheckOpenFile(rt::DataFile& file);
