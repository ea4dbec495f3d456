// Helpers for the report and printer tests: a temporary working folder, the
// text and page count of a PDF (poppler's pdftotext and pdfinfo), and a look
// at what a stored page holds.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/page.h"

namespace report_test {

// Runs each test in a new empty folder of its own (printed/ lands there).
class InTempFolder : public testing::Test {
 protected:
  void SetUp() override {
    before_ = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "zentil-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    std::filesystem::current_path(folder_);
  }
  void TearDown() override {
    std::filesystem::current_path(before_);
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  std::filesystem::path folder_;

 private:
  std::filesystem::path before_;
};

// A queue of the tests' print server that takes jobs but is stopped, so they
// wait in it; "" when the tests have no print server (scripts/services.d/cups.sh).
// It stays until the server ends with the test run.
inline std::string stoppedTestQueue() {
  const char* out = std::getenv("ZENTIL_TEST_PRINTER_OUT");
  if (!out || !std::getenv("CUPS_SERVER")) return {};
  const std::string name = "ZentilStopped";
  const std::string tools = "PATH=\"$PATH:/usr/sbin\" ";
  const std::string command = tools + "lpadmin -p " + name + " -E -v 'zentilpdf:" + out + "' && " + tools +
                              "cupsdisable " + name;
  return std::system(command.c_str()) == 0 ? name : std::string();
}

inline std::string run(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

inline std::string pdfText(const std::string& pdf) {
  return run("pdftotext -layout '" + pdf + "' - 2>/dev/null");
}

inline int pdfPages(const std::string& pdf) {
  const std::string info = run("pdfinfo '" + pdf + "' 2>/dev/null");
  auto at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

inline int count(const std::string& text, const std::string& word) {
  int n = 0;
  for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size())) ++n;
  return n;
}

// The files directly in `folder`, sorted.
inline std::vector<std::string> filesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The texts of a page that start with `prefix`.
inline std::vector<rt::PageText> textsStarting(const std::string& page, const std::string& prefix) {
  std::vector<rt::PageText> found;
  for (auto& t : rt::pageTexts(page))
    if (t.text.rfind(prefix, 0) == 0) found.push_back(t);
  return found;
}

}  // namespace report_test
