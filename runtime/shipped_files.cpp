// Finding the files the program ships with, without Qt: the running
// executable's own path comes from /proc/self/exe.
#include "runtime/shipped_files.h"

#include <filesystem>
#include <optional>
#include <system_error>

namespace rt {
namespace {

namespace fs = std::filesystem;

// Looks a relative name up in an ordered list of folders, where the first regular file wins. The
// list is the chosen one if set, otherwise it is worked out afresh on each call.
std::optional<std::vector<std::string>>& chosenFolders() {
  static std::optional<std::vector<std::string>> folders;
  return folders;
}

std::vector<std::string> ownFolders() {
  std::vector<std::string> folders;
  std::error_code ec;
  const fs::path exe = fs::canonical("/proc/self/exe", ec);
  // Two steps up from the executable: /opt/x/bin/zentil gives /opt/x/share. If the link cannot be
  // resolved, this folder is left out.
  if (!ec) folders.push_back((exe.parent_path().parent_path() / "share").string());
#ifdef ZENTIL_SOURCE_SHARE
  folders.push_back(ZENTIL_SOURCE_SHARE);
#endif
  return folders;
}

}  // namespace

std::vector<std::string> shippedFolders() {
  if (chosenFolders()) return *chosenFolders();
  return ownFolders();
}

void setShippedFolders(std::vector<std::string> folders) {
  // Storing the empty list instead would leave no folder to search.
  if (folders.empty()) chosenFolders().reset();
  else chosenFolders() = std::move(folders);
}

std::string shippedFile(const std::string& relative) {
  for (const std::string& folder : shippedFolders()) {
    // With an error code, a folder that cannot be examined counts as no match instead of throwing.
    std::error_code ec;
    const fs::path file = fs::path(folder) / relative;
    if (fs::is_regular_file(file, ec)) return file.string();
  }
  return {};
}

}  // namespace rt
