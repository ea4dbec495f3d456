// Helpers for the report and preview tests: a fresh folder made the current
// one for each test (data files and printed/ land there), products to fill
// PRODUCTS with, report pages made to order, and a look at PDF files.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/data.h"
#include "data/files.h"
#include "reports/preview_queue.h"
#include "runtime/printer.h"
#include "runtime/report.h"
#include "support/records.h"

namespace report_test {

// A device with no CUPS queue: its jobs are PDF files in printed/<device>/.
inline constexpr const char* TestPrinter = "ZentilReportsTest";

class InFreshFolder : public testing::Test {
 protected:
  void SetUp() override {
    before_ = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "zentil-reports-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    std::filesystem::current_path(folder_);
    InitializeGlobals();
    rt::setPrinterName(TestPrinter);
  }
  void TearDown() override {
    std::filesystem::current_path(before_);
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  // PDF files printed to the test device, sorted.
  std::vector<std::filesystem::path> printedJobs() const {
    std::vector<std::filesystem::path> jobs;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(rt::printedFolder(TestPrinter), ec))
      jobs.push_back(e.path());
    std::sort(jobs.begin(), jobs.end());
    return jobs;
  }

  std::filesystem::path folder_;

 private:
  std::filesystem::path before_;
};

// n products "Product 001" ... in the order of their numbers.
inline std::vector<ProductsRecord> NumberedProducts(int n) {
  std::vector<ProductsRecord> all;
  for (int i = 1; i <= n; ++i) {
    char name[21];
    std::snprintf(name, sizeof name, "Product %03d", i);
    all.push_back(Product(i, name, 100 + i, "Notes of " + std::string(name)));
  }
  return all;
}

// A report of `count` pages, one band each, kept in preview mode: its page
// files live as long as it does.
class Pages {
 public:
  explicit Pages(int count) {
    rt::ReportDef def;
    def.structure = "TEST$PAGES";
    def.detailArea = {1000, 1000, 6000, 9000};
    def.details = {rt::ReportBandDef{"?DETAIL", {0, 0, 6000, 9000}, {
        rt::reportField("?NUMBER", number_, "n4", {0, 0, 1000, 200})}}};
    report_ = std::make_unique<rt::Report>(def);
    EXPECT_TRUE(report_->open().ok());
    report_->setPreview(true);
    for (number_ = 1; number_ <= count; ++number_) EXPECT_TRUE(report_->print(-1).ok());
    EXPECT_TRUE(report_->endPage().ok());
    for (const std::string& page : report_->pages()) queue.add(PreviewPageName(page));
  }
  std::string name(int page) const { return queue.at(page).trimmed(); }
  PreviewQueueType queue;

 private:
  Long number_ = 0;
  std::unique_ptr<rt::Report> report_;
};

inline std::string Run(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

inline std::string PdfText(const std::filesystem::path& pdf) {
  return Run("pdftotext -layout '" + pdf.string() + "' - 2>/dev/null");
}

inline int PdfPages(const std::filesystem::path& pdf) {
  const std::string info = Run("pdfinfo '" + pdf.string() + "' 2>/dev/null");
  const auto at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

// The title in the PDF's document information.
inline std::string PdfTitle(const std::filesystem::path& pdf) {
  const std::string info = Run("pdfinfo '" + pdf.string() + "' 2>/dev/null");
  const auto at = info.find("Title:");
  if (at == std::string::npos) return {};
  auto from = info.find_first_not_of(' ', at + 6);
  return info.substr(from, info.find('\n', from) - from);
}

inline int Occurrences(const std::string& text, const std::string& word) {
  int n = 0;
  for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size())) ++n;
  return n;
}

}  // namespace report_test
