// Finding the PDF files the fax printer wrote during a send.
#include "tools/faxmng/printed_pages.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <utility>

// Tells which PDF files have come into a folder since a PrintedPages was made. The constructor
// keeps the names present at that time; newPages lists the folder again, leaves out those names
// and the paths already taken, and asks PdfComplete about each file that remains.
std::set<std::string> PdfFilesIn(const std::string& folder) {
  std::set<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.size() > 4 && name.ends_with(".pdf") && entry.is_regular_file(ec)) names.insert(name);
  }
  return names;
}

bool PdfComplete(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  const std::streamoff size = in.tellg();
  // A file shorter than 32 bytes is read whole, so the seek stays inside it.
  const std::streamoff tail = std::min<std::streamoff>(size, 32);
  std::string end(static_cast<std::size_t>(tail), '\0');
  in.seekg(size - tail);
  in.read(end.data(), tail);
  const std::size_t last = end.find_last_not_of(" \r\n\t");
  return last != std::string::npos && std::string_view(end).substr(0, last + 1).ends_with("%%EOF");
}

// folder_ is declared first and so is set first; `folder` has been moved from by then.
PrintedPages::PrintedPages(std::string folder) : folder_(std::move(folder)), before_(PdfFilesIn(folder_)) {}

std::vector<std::string> PrintedPages::newPages(const std::set<std::string>& taken) const {
  std::vector<std::string> pages;
  for (const std::string& name : PdfFilesIn(folder_)) {
    const std::string path = folder_ + "/" + name;
    if (before_.count(name) || taken.count(path)) continue;
    // One unfinished file holds back the whole list, so a caller gets no partial set.
    if (!PdfComplete(path)) return {};
    pages.push_back(path);
  }
  return pages;
}
