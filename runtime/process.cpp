// Starts programs detached through QProcess (no shell) and finds the file to
// run for a path of the platform the system came from.
#include "runtime/process.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

namespace rt {

namespace {

using Clock = std::chrono::steady_clock;

// How long a started program counts as still starting.
constexpr auto StartingTime = std::chrono::seconds(5);

struct LastStart {
  qint64 pid = 0;
  Clock::time_point at;
};

LastStart& lastStart() {
  static LastStart s;
  return s;
}

bool isRunnable(const std::string& file) {
  QFileInfo info(QString::fromStdString(file));
  return info.isFile() && info.isExecutable();
}

// "C:\Winfax\faxmng.exe" -> "faxmng": the last part after any '\', '/' or
// drive colon, without its extension.
std::string programStem(const std::string& path) {
  std::size_t cut = path.find_last_of("\\/:");
  std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
  std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::string findIn(const std::string& folder, const std::string& name) {
  if (folder.empty()) return {};
  std::string file = folder + "/" + name;
  return isRunnable(file) ? file : std::string();
}

// Paths of that platform ignore letter case; ours do not, so a name written in
// capitals is also tried in small letters.
std::string findByName(const std::string& folder, const std::string& stem) {
  std::string found = findIn(folder, stem);
  if (found.empty() && lower(stem) != stem) found = findIn(folder, lower(stem));
  return found;
}

std::string executableFolder() {
  if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath().toStdString();
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}

}  // namespace

std::string findProgram(const std::string& path, const std::string& besideFolder,
                        const std::string& searchPath) {
  if (path.find('/') != std::string::npos) return isRunnable(path) ? path : std::string();
  std::string stem = programStem(path);
  if (stem.empty()) return {};
  if (auto found = findByName(besideFolder, stem); !found.empty()) return found;
  std::size_t begin = 0;
  while (begin <= searchPath.size()) {
    std::size_t end = searchPath.find(':', begin);
    if (end == std::string::npos) end = searchPath.size();
    // An empty entry would mean the current folder: the data folder is no
    // place to pick up programs from.
    if (auto found = findByName(searchPath.substr(begin, end - begin), stem); !found.empty())
      return found;
    begin = end + 1;
  }
  return {};
}

std::string findProgram(const std::string& path) {
  const char* searchPath = std::getenv("PATH");
  return findProgram(path, executableFolder(), searchPath ? searchPath : "");
}

Status startProgram(const std::string& path, const std::vector<std::string>& arguments) {
  std::string file = findProgram(path);
  if (file.empty()) return report(Status::failure(err::FileMissing, "Program not found: " + path));
  QStringList args;
  for (const auto& a : arguments) args << QString::fromStdString(a);
  QProcess process;
  process.setProgram(QString::fromStdString(file));
  process.setArguments(args);
  qint64 pid = 0;
  if (!process.startDetached(&pid))
    return report(Status::failure(err::ProgramNotStarted,
                                  "Cannot start " + file + ": " + process.errorString().toStdString()));
  lastStart() = {pid, Clock::now()};
  return report(Status::success());
}

bool startedProgramStarting() {
  const LastStart& s = lastStart();
  if (s.pid <= 0 || Clock::now() - s.at > StartingTime) return false;
  return ::kill(static_cast<pid_t>(s.pid), 0) == 0;
}

}  // namespace rt
