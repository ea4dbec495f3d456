// Parsing the command line and entering the data folder.
#include "app/command_line.h"

#include <filesystem>
#include <system_error>

namespace {

// An argument quoted in a message, without control characters, so a message
// stays one line whatever was typed.
std::string quoted(const std::string& arg) {
  std::string shown;
  // The cast matters where char is signed: the bytes of a UTF-8 letter are negative there, would
  // fail the 0x20 test and vanish from the message.
  for (char c : arg)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) shown += c;
  return "'" + shown + "'";
}

// Starts from a fresh CommandLine, so a folder or flag parsed before the error is dropped with it.
CommandLine refuse(std::string error) {
  CommandLine line;
  line.action = CommandAction::Refuse;
  line.error = std::move(error) + " (zentil --help lists the options)";
  return line;
}

// With XDG_DATA_HOME unset and HOME=/home/ann this gives /home/ann/.local/share/zentil. An empty
// result means neither variable helped, and the caller turns it into a refusal.
std::string userDataFolder(const std::function<std::string(const char*)>& env) {
  std::string base = env("XDG_DATA_HOME");
  // Only an absolute path counts, as the base directory rules say.
  if (base.empty() || base.front() != '/') {
    const std::string home = env("HOME");
    if (home.empty()) return {};
    base = home + "/.local/share";
  }
  return base + "/zentil";
}

}  // namespace

// Goes through the arguments once, from left to right, and the first bad one ends the parse.
// --help and --version are only noted on the way, so "--help --foo" is still refused.
CommandLine ParseCommandLine(const std::vector<std::string>& args,
                             const std::function<std::string(const char*)>& env) {
  CommandLine line;
  bool help = false, version = false, folderGiven = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      help = true;
    } else if (arg == "--version") {
      version = true;
    } else if (arg == "--data" || arg.rfind("--data=", 0) == 0) {
      std::string folder;
      // The separate form takes the next argument as the folder whatever it looks like, and ++i
      // keeps the loop from parsing it again; the joined form skips the 7 characters of "--data=".
      if (arg == "--data") {
        if (i + 1 >= args.size()) return refuse("--data needs a folder");
        folder = args[++i];
      } else {
        folder = arg.substr(7);
      }
      // Catches "--data=" and a quoted empty argument; an empty dataFolder would otherwise pass
      // for "use the current folder".
      if (folder.empty()) return refuse("--data needs a folder");
      if (folderGiven) return refuse("the data folder is given twice");
      folderGiven = true;
      line.dataFolder = folder;
    } else if (arg == "--user-data") {
      if (folderGiven) return refuse("the data folder is given twice");
      folderGiven = true;
      line.dataFolder = userDataFolder(env);
      if (line.dataFolder.empty()) return refuse("--user-data needs HOME or XDG_DATA_HOME");
    } else {
      return refuse("unknown argument " + quoted(arg));
    }
  }
  // Help wins when both flags were given; with neither, the action stays at its default, Run.
  if (help) line.action = CommandAction::Help;
  else if (version) line.action = CommandAction::Version;
  return line;
}

std::string UsageText() {
  return "Usage: zentil [--data FOLDER | --user-data]\n"
         "A desktop database program for a sales office that faxes its price list.\n"
         "\n"
         "  --data FOLDER  keep the data files in FOLDER (made when missing);\n"
         "                 without it, the current folder\n"
         "  --user-data    keep them in the per-user folder, $XDG_DATA_HOME/zentil\n"
         "                 (~/.local/share/zentil), as the desktop menu entry does\n"
         "  --help         print this and end\n"
         "  --version      print the version and end\n";
}

std::string EnterDataFolder(const std::string& folder) {
  std::error_code ec;
  // A folder that already exists is no error here. The move is tried only if this succeeded, so
  // `ec` still holds the first failure for the message.
  std::filesystem::create_directories(folder, ec);
  if (!ec) std::filesystem::current_path(folder, ec);
  if (ec) return "cannot use the data folder " + quoted(folder) + ": " + ec.message();
  return {};
}
