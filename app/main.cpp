// The program: read the command line, enter the data folder, initialise the
// global data, run MAIN in the Qt frame, end. --help, --version and bad
// arguments end before any file or window is touched.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/procedures.h"
#include "data/data.h"
#include "runtime/qt/application.h"

#ifndef ZENTIL_VERSION
#define ZENTIL_VERSION "unknown"
#endif

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const CommandLine line = ParseCommandLine(args, [](const char* name) {
    const char* value = std::getenv(name);
    return std::string(value ? value : "");
  });
  switch (line.action) {
    case CommandAction::Help: std::cout << UsageText(); return 0;
    case CommandAction::Version: std::cout << "zentil " ZENTIL_VERSION "\n"; return 0;
    case CommandAction::Refuse: std::cerr << "zentil: " << line.error << "\n"; return 2;
    case CommandAction::Run: break;
  }
  if (!line.dataFolder.empty()) {
    if (const std::string error = EnterDataFolder(line.dataFolder); !error.empty()) {
      std::cerr << "zentil: " << error << "\n";
      return 1;
    }
  }
  InitializeGlobals();
  // Qt sees only the program's name: every argument was the program's own.
  return rt::qt::runApplication(argc > 0 ? 1 : 0, argv, MAIN);
}
