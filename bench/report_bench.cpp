// The report engine on products-like rows: the time until every page is
// collected as a picture file, and the time to print those pages to a PDF
// file, each beside plain QPainter code drawing the same texts, boxes and lines
// onto the same pages (as pictures saved one per page, and straight into a
// QPdfWriter). Also the peak memory for 10,000 against 100,000 rows, which
// should stay level because pages live on disk.
//
// Prints `NAME ratio=R ours=T1 raw=T2` lines (seconds; MiB for memory).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "runtime/platform.h"
#include "runtime/printer.h"
#include "runtime/report.h"

namespace {

struct Product {
  rt::Long PRODUCTSID = 0;
  rt::Str<20> PRODUCT;
  rt::Str<255> NOTES;
  rt::Decimal<5> LISTPRICE;
};

std::string productName(int i) { return "Product " + std::to_string(i); }
std::string productNotes(int i) {
  std::string notes = "Notes for product " + std::to_string(i) + ":";
  for (int k = 0; k < 1 + i % 12; ++k) notes += " shipped in boxes of ten";
  return notes;   // some fit the line, some are cut
}

rt::ReportDef productsReport(Product& PRO) {
  rt::ReportDef def;
  def.structure = "BENCH$REPORT";
  def.detailArea = {1000, 1540, 6000, 7458};
  def.header = rt::ReportBandDef{"", {1000, 1000, 6000, 781}, {
      rt::reportText({0, 20, 6000, 220}, "Report the Products File", rt::Align::Center, {"", 0, true}),
      rt::reportBox({10, 250, 6000, 521}, rt::color::Black, 0xC0C0C0),
      rt::reportLine({969, 250, 0, 280}),
      rt::reportLine({4500, 260, 0, 280}),
      rt::reportText({52, 313, 854, 167}, "Products ID"),
      rt::reportLine({10, 521, 6000, 0}),
      rt::reportText({1550, 310, 1400, 170}, "Product"),
      rt::reportText({94, 563, 1400, 170}, "Notes"),
      rt::reportText({4550, 310, 1400, 170}, "List Price")}};
  def.details = {rt::ReportBandDef{"?DETAIL", {0, 0, 6000, 615}, {
      rt::reportField("?PRO:PRODUCTSID", PRO.PRODUCTSID, "n10", {63, 52, 844, 167}, rt::Align::Right),
      rt::reportField("?PRO:PRODUCT", PRO.PRODUCT, "s20", {1063, 52, 1563, 167}),
      rt::reportField("?PRO:NOTES", PRO.NOTES, "s255", {73, 354, 5885, 167}),
      rt::reportField("?PRO:LISTPRICE", PRO.LISTPRICE, "n10", {4550, 50, 1400, 170}, rt::Align::Right),
      rt::reportLine({10, 302, 6000, 0}),
      rt::reportLine({10, 583, 6000, 0})}}};
  def.footer = rt::ReportBandDef{"", {1000, 9000, 6000, 188}, {
      rt::reportPageNumber("?PAGECOUNT", "pPage <<<#p", {5250, 30, 700, 135}, rt::Align::Default,
                           {"Arial", 8})}};
  return def;
}

// ---- ours -------------------------------------------------------------------

struct OurRun {
  Product PRO;
  rt::Report report{productsReport(PRO)};
};

void collectOurs(OurRun& run, int rows) {
  run.report.open();
  run.report.setPreview(true);
  for (int i = 1; i <= rows; ++i) {
    run.PRO.PRODUCTSID = i;
    run.PRO.PRODUCT = productName(i);
    run.PRO.NOTES = productNotes(i);
    run.PRO.LISTPRICE = 1000 + i % 5000;
    run.report.print(-1);
  }
  run.report.endPage();
}

void printOurs(OurRun& run) {
  rt::PrintJob job;
  rt::printPagesTo("BenchOurs", run.report.pages(), "bench", &job);
  std::filesystem::remove(job.file);
}

// ---- raw QPainter ----------------------------------------------------------

constexpr int kPerPage = 11;   // details below the header, as the engine places them

struct RawFonts {
  QFont regular{"Liberation Sans"}, bold{"Liberation Sans"}, small{"Liberation Sans"};
  RawFonts() {
    regular.setPixelSize(139);
    bold.setPixelSize(139);
    bold.setBold(true);
    small.setPixelSize(111);
  }
};

void rawPage(QPainter& p, const RawFonts& f, int page, int first, int last) {
  const QPen pen(Qt::black, 10);
  const int single = Qt::AlignTop | Qt::TextSingleLine;
  p.setPen(pen);
  p.setFont(f.bold);
  p.drawText(QRectF(1000, 1020, 6000, 220), single | Qt::AlignHCenter, "Report the Products File");
  p.setBrush(QColor(192, 192, 192));
  p.drawRect(QRectF(1010, 1250, 6000, 521));
  p.setBrush(Qt::NoBrush);
  p.drawLine(QPointF(1969, 1250), QPointF(1969, 1530));
  p.drawLine(QPointF(5500, 1260), QPointF(5500, 1540));
  p.drawLine(QPointF(1010, 1521), QPointF(7010, 1521));
  p.setFont(f.regular);
  p.drawText(QRectF(1052, 1313, 854, 167), single, "Products ID");
  p.drawText(QRectF(2550, 1310, 1400, 170), single, "Product");
  p.drawText(QRectF(1094, 1563, 1400, 170), single, "Notes");
  p.drawText(QRectF(5550, 1310, 1400, 170), single, "List Price");
  int y = 1781;
  char number[16];
  for (int i = first; i <= last; ++i, y += 615) {
    std::snprintf(number, sizeof number, "%10d", i);
    p.drawText(QRectF(1063, y + 52, 844, 167), single | Qt::AlignRight, QString::fromLatin1(number).trimmed());
    p.drawText(QRectF(2063, y + 52, 1563, 167), single, QString::fromStdString(productName(i)));
    p.drawText(QRectF(1073, y + 354, 5885, 167), single, QString::fromStdString(productNotes(i)));
    std::snprintf(number, sizeof number, "%10d", 1000 + i % 5000);
    p.drawText(QRectF(5550, y + 50, 1400, 170), single | Qt::AlignRight, QString::fromLatin1(number).trimmed());
    p.drawLine(QPointF(1010, y + 302), QPointF(7010, y + 302));
    p.drawLine(QPointF(1010, y + 583), QPointF(7010, y + 583));
  }
  p.setFont(f.small);
  std::snprintf(number, sizeof number, "Page %4d", page);
  p.drawText(QRectF(6250, 9030, 700, 135), single, QString::fromLatin1(number));
}

template <typename EachPage>
void rawPages(int rows, EachPage each) {
  for (int first = 1, page = 1; first <= rows; first += kPerPage, ++page)
    each(page, first, std::min(rows, first + kPerPage - 1));
}

std::vector<std::string> collectRaw(const std::string& folder, int rows) {
  RawFonts fonts;
  std::vector<std::string> files;
  rawPages(rows, [&](int page, int first, int last) {
    QPicture picture;
    picture.setBoundingRect(QRect(0, 0, 8500, 11000));
    QPainter p(&picture);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    rawPage(p, fonts, page, first, last);
    p.end();
    files.push_back(folder + "/raw-" + std::to_string(page) + ".pic");
    picture.save(QString::fromStdString(files.back()));
  });
  return files;
}

void printRaw(int rows) {
  RawFonts fonts;
  {
    QPdfWriter pdf("raw.pdf");
    pdf.setResolution(1200);
    pdf.setPageSize(QPageSize(QPageSize::Letter));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p(&pdf);
    rawPages(rows, [&](int page, int first, int last) {
      if (page > 1) pdf.newPage();
      p.save();
      p.scale(1.2, 1.2);
      rawPage(p, fonts, page, first, last);
      p.restore();
    });
  }
  std::filesystem::remove("raw.pdf");
}

// ---- figures ---------------------------------------------------------------

double seconds(const std::function<void()>& work) {
  auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Figures {
  double collectOurs = 1e9, collectRaw = 1e9, printOurs = 1e9, printRaw = 1e9;
};
Figures figures;
int benchRows = 100000;

void BM_ReportCollect(benchmark::State& state) {
  for (auto _ : state) {
    auto raw = std::filesystem::path("raw-pages");
    std::filesystem::create_directories(raw);
    std::vector<std::string> rawFiles;
    figures.collectRaw = std::min(figures.collectRaw, seconds([&] { rawFiles = collectRaw(raw.string(), benchRows); }));
    std::filesystem::remove_all(raw);
    OurRun run;
    double t = seconds([&] { collectOurs(run, benchRows); });
    figures.collectOurs = std::min(figures.collectOurs, t);
    state.SetIterationTime(t);
    state.counters["pages"] = static_cast<double>(run.report.pages().size());
    run.report.close();
  }
}

void BM_ReportPrintPdf(benchmark::State& state) {
  OurRun run;
  collectOurs(run, benchRows);
  for (auto _ : state) {
    figures.printRaw = std::min(figures.printRaw, seconds([&] { printRaw(benchRows); }));
    double t = seconds([&] { printOurs(run); });
    figures.printOurs = std::min(figures.printOurs, t);
    state.SetIterationTime(t);
  }
  run.report.close();
}

long peakKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Peak memory of collecting and printing `rows` products.
double peakMiB(int rows) {
  resetPeak();
  OurRun run;
  collectOurs(run, rows);
  printOurs(run);
  run.report.close();
  return peakKiB() / 1024.0;
}

void line(const char* name, double ours, double raw) {
  std::printf("%s ratio=%.2f ours=%.3f raw=%.3f\n", name, raw > 0 ? ours / raw : 0.0, ours, raw);
}

}  // namespace

BENCHMARK(BM_ReportCollect)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportPrintPdf)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  if (const char* rows = std::getenv("ZENTIL_BENCH_ROWS")) benchRows = std::max(1, std::atoi(rows));
  rt::initPlatform(argc, argv);
  benchmark::Initialize(&argc, argv);
  const auto home = std::filesystem::current_path();
  std::string folder = (std::filesystem::temp_directory_path() / "zentil-report-bench-XXXXXX").string();
  if (!::mkdtemp(folder.data())) return 1;
  std::filesystem::current_path(folder);

  benchmark::RunSpecifiedBenchmarks();
  const double small = peakMiB(benchRows / 10);
  const double large = peakMiB(benchRows);

  line("report_collect_pages", figures.collectOurs, figures.collectRaw);
  line("report_print_pdf", figures.printOurs, figures.printRaw);
  // Memory: the peak for all rows beside the peak for a tenth of them.
  line("report_peak_memory_10x_rows", large, small);

  std::filesystem::current_path(home);
  std::filesystem::remove_all(folder);
  benchmark::Shutdown();
  return 0;
}
