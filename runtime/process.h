// Starting other programs. A program is started detached: the caller does not
// wait for it and it outlives the caller. It is never run through a shell: the
// path names one file and every argument reaches the program as one argument,
// whatever quotes, blanks or line breaks it holds.
//
// A path such as "C:\Winfax\faxmng.exe" names a program of the platform the
// system came from. Only a path with a '/' is taken as a file as it stands;
// any other (a path with backslashes or a drive, or a bare name) is looked up
// by its file name without extension ("faxmng"), first in the folder of the
// running executable, then along PATH.
//
// Failures come back as a Status and become the thread's current error.
#pragma once
#include <string>
#include <vector>

#include "runtime/status.h"

namespace rt {

namespace err {
constexpr int ProgramNotStarted = 607;   // found, but the system would not run it
}  // namespace err

// Starts the program named by `path` with `arguments`, in the current folder.
// A program that cannot be found fails with err::FileMissing.
Status startProgram(const std::string& path, const std::vector<std::string>& arguments = {});

// The file startProgram would run for `path`; empty when there is none.
std::string findProgram(const std::string& path);

// The same lookup with its places given: `besideFolder` stands for the folder
// of the running executable and `searchPath` for the value of PATH.
std::string findProgram(const std::string& path, const std::string& besideFolder,
                        const std::string& searchPath);

// True for a few seconds after startProgram started a program, while that
// program still runs: it may not answer conversations yet.
bool startedProgramStarting();

}  // namespace rt
