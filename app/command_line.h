// The program's command line: what to do (run, print the usage or the
// version, or refuse) and which data folder to run in. Parsed by hand; it
// touches no file.
#pragma once
#include <functional>
#include <string>
#include <vector>

enum class CommandAction { Run, Help, Version, Refuse };

struct CommandLine {
  CommandAction action = CommandAction::Run;
  std::string dataFolder;   // empty: the current folder
  std::string error;        // Refuse: one line saying what is wrong
};

// `args` without the program name; `env` reads an environment variable
// (empty when unset). --user-data stands for $XDG_DATA_HOME/zentil, or
// ~/.local/share/zentil without it.
CommandLine ParseCommandLine(const std::vector<std::string>& args,
                             const std::function<std::string(const char*)>& env);

// What --help prints.
std::string UsageText();

// Makes `folder` (and its parents) when missing and makes it the current
// folder; empty on success, else one line saying why not.
std::string EnterDataFolder(const std::string& folder);
