// The products report as the user waits for it, on 100,000 products:
//
// - report/menu-to-preview: the real PRINTPRODUCTS under the Qt presenter
//   (offscreen), from the menu choice to the preview on screen - reading
//   PRODUCTS by name, the progress window's timer cycles, the page pictures,
//   the preview queue and window - beside plain code on SQLite and QPainter
//   that reads the same products in the same order, draws the same texts cut
//   the same way with the same boxes and lines onto the same page pictures
//   (QPicture files, one a page) and draws the first page for its preview.
// - report/print-pdf: those pages printed to one PDF file (rt::printPagesTo)
//   beside plain QPainter drawing the same pages straight into a QPdfWriter.
// - report/anon-memory: the peak anonymous memory of the whole run (to the
//   preview and printed) for 10 times the products (10,000 against 100,000),
//   each in a process of its own, as a scale line; the file-backed memory
//   (the mapped database, fonts, libraries) is shown apart.
//
// Each time is the median of five runs with its spread (bench/ratio_lines.h).
// ZENTIL_BENCH_ROWS sets the product count (default 100,000).
#include <sqlite3.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QWidget>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/procedures.h"
#include "data/data.h"
#include "data/files.h"
#include "ratio_lines.h"
#include "runtime/printer.h"
#include "runtime/qt/application.h"
#include "runtime/threads.h"
#include "runtime/window.h"

namespace {

namespace fs = std::filesystem;

std::string productsFolder(int rows) {
  return std::string(ZENTIL_BINARY_DIR) + "/bench-data/products-" + std::to_string(rows);
}

bool makeProducts(int rows) {
  std::string folder = productsFolder(rows);
  if (fs::exists(folder + "/PRODUCTS.db")) return true;
  std::string command = std::string(ZENTIL_DATAGEN) + " " + folder + " --customers 0 --products " +
                        std::to_string(rows) + " >&2";
  return std::system(command.c_str()) == 0;
}

double since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// ---- ours: PRINTPRODUCTS from the menu ----------------------------------------

rt::Window* modelWindow(const std::string& title) {
  for (rt::Window* w : rt::openWindows())
    if (w->title() == title) return w;
  return nullptr;
}

bool runEventsUntil(const std::function<bool()>& done, int seconds = 600) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > seconds * 1000) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  }
  return true;
}

// The report's page files, in order, while its preview is open.
std::vector<std::string> reportPages(const fs::path& temp) {
  std::vector<std::string> pages;
  for (const auto& folder : fs::directory_iterator(temp))
    if (folder.is_directory())
      for (const auto& page : fs::directory_iterator(folder.path()))
        if (page.path().extension() == ".pic") pages.push_back(page.path().string());
  std::sort(pages.begin(), pages.end());
  return pages;
}

// One run: the time from the menu to the preview on screen; `whilePreviewed`
// runs on the pages while the preview is open, then the preview is left with
// Exit, or with Print (`leaveBy`), which prints the pages as the report closes.
double oursToPreview(int rows, const fs::path& temp,
                     const std::function<void(const std::vector<std::string>&)>& whilePreviewed = {},
                     const char* leaveBy = "?EXIT") {
  fs::current_path(productsFolder(rows));
  InitializeGlobals();
  ProductsUseCount = 0;
  rt::qt::install();
  auto start = std::chrono::steady_clock::now();
  rt::beginProgram(PRINTPRODUCTS);
  if (!runEventsUntil([] { return modelWindow("Report Preview") != nullptr; })) {
    std::fprintf(stderr, "the preview did not open\n");
    std::exit(1);
  }
  QCoreApplication::processEvents();   // drawn
  double seconds = since(start);
  if (whilePreviewed) whilePreviewed(reportPages(temp));
  rt::Window* preview = modelWindow("Report Preview");
  preview->userAccept(preview->number(leaveBy));
  // Printing to a file says where the PDF went: that notice is answered.
  runEventsUntil([] {
    if (QWidget* notice = QApplication::activeModalWidget()) notice->close();
    return rt::programEnded();
  });
  rt::resetThreads();
  rt::qt::uninstall();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  while (PRODUCTS.isOpen()) PRODUCTS.close();
  return seconds;
}

double oursPrint(const std::vector<std::string>& pages) {
  rt::PrintJob job;
  auto start = std::chrono::steady_clock::now();
  rt::Status s = rt::printPagesTo("BenchOurs", pages, "bench", &job);
  double seconds = since(start);
  if (!s.ok()) {
    std::fprintf(stderr, "printing failed: %s\n", s.text.c_str());
    std::exit(1);
  }
  fs::remove(job.file);
  return seconds;
}

// ---- raw: SQLite and QPainter ------------------------------------------------------

struct Product {
  long long id = 0, price = 0;
  std::string name, notes;
};

// The products by name, as the report reads them.
class RawProducts {
 public:
  explicit RawProducts(int rows) {
    sqlite3_open_v2((productsFolder(rows) + "/PRODUCTS.db").c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_exec(db_, "PRAGMA mmap_size=1073741824", nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db_, "SELECT PRODUCTSID, PRODUCT, NOTES, LISTPRICE FROM PRODUCTS ORDER BY PRODUCT, rowid", -1,
                       &st_, nullptr);
  }
  ~RawProducts() {
    sqlite3_finalize(st_);
    sqlite3_close(db_);
  }
  bool next(Product& p) {
    if (sqlite3_step(st_) != SQLITE_ROW) return false;
    p.id = sqlite3_column_int64(st_, 0);
    p.name.assign(reinterpret_cast<const char*>(sqlite3_column_text(st_, 1)), sqlite3_column_bytes(st_, 1));
    p.notes.assign(reinterpret_cast<const char*>(sqlite3_column_text(st_, 2)), sqlite3_column_bytes(st_, 2));
    p.price = sqlite3_column_int64(st_, 3);
    return true;
  }

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* st_ = nullptr;
};

// A font with its ascent and the advances of the characters measured so far:
// with kerning off a line is as wide as its advances added up.
struct RawFont {
  QFont font{"Liberation Sans"};
  QFontMetricsF metrics{font};
  std::array<qreal, 256> advances{};
  explicit RawFont(int pixels, bool bold = false) {
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    metrics = QFontMetricsF(font);
    advances.fill(-1);
  }
  qreal advance(QChar c) {
    if (c.unicode() >= advances.size()) return metrics.horizontalAdvance(c);
    qreal& a = advances[c.unicode()];
    if (a < 0) a = metrics.horizontalAdvance(c);
    return a;
  }
};

enum class At { Left, Right, Center };

// One line of text in its place: blanks at the ends dropped, cut after the
// last character that fits.
void rawText(QPainter& p, RawFont& f, qreal x, qreal y, qreal w, const QString& whole, At at = At::Left) {
  QString s = whole.trimmed();
  qreal width = 0;
  qsizetype fits = 0;
  for (; fits < s.size(); ++fits) {
    qreal a = f.advance(s[fits]);
    if (width + a > w) break;
    width += a;
  }
  if (fits == 0) return;
  if (at == At::Right) x += w - width;
  if (at == At::Center) x += (w - width) / 2;
  p.setFont(f.font);
  p.drawText(QPointF(x, y + f.metrics.ascent()), fits < s.size() ? s.left(fits) : s);
}

struct RawFonts {
  RawFont regular{139}, bold{139, true}, small{111};
};

constexpr int kPerPage = 11;   // the details that fit below the header

// One page in thousandths of an inch, as the report lays it out.
void rawPage(QPainter& p, RawFonts& f, int page, const std::vector<Product>& rows) {
  const QPen pen(Qt::black, 10, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
  p.setPen(pen);
  rawText(p, f.bold, 1000, 1020, 6000, QStringLiteral("Report the Products File"), At::Center);
  p.setBrush(QColor(192, 192, 192));
  p.drawRect(QRectF(1010, 1250, 6000, 521));
  p.setBrush(Qt::NoBrush);
  p.drawLine(QPointF(1969, 1250), QPointF(1969, 1530));
  p.drawLine(QPointF(5500, 1260), QPointF(5500, 1540));
  rawText(p, f.regular, 1052, 1313, 854, QStringLiteral("Products ID"));
  p.drawLine(QPointF(1010, 1521), QPointF(7010, 1521));
  rawText(p, f.regular, 2550, 1310, 1400, QStringLiteral("Product"));
  rawText(p, f.regular, 1094, 1563, 1400, QStringLiteral("Notes"));
  rawText(p, f.regular, 5550, 1310, 1400, QStringLiteral("List Price"));
  int y = 1781;
  for (const Product& r : rows) {
    rawText(p, f.regular, 1063, y + 52, 844, QString::number(r.id), At::Right);
    rawText(p, f.regular, 2063, y + 52, 1563, QString::fromUtf8(r.name.data(), static_cast<qsizetype>(r.name.size())));
    rawText(p, f.regular, 1073, y + 354, 5885,
            QString::fromUtf8(r.notes.data(), static_cast<qsizetype>(r.notes.size())));
    rawText(p, f.regular, 5550, y + 50, 1400, QString::number(r.price), At::Right);
    p.drawLine(QPointF(1010, y + 302), QPointF(7010, y + 302));
    p.drawLine(QPointF(1010, y + 583), QPointF(7010, y + 583));
    y += 615;
  }
  char number[16];
  std::snprintf(number, sizeof number, "Page %4d", page);
  rawText(p, f.small, 6250, 9030, 700, QString::fromLatin1(number));
}

// Every page, in order, of the products read by name.
void rawPages(int rows, const std::function<void(int page, const std::vector<Product>&)>& each) {
  RawProducts products(rows);
  std::vector<Product> page(kPerPage);
  std::size_t n = 0;
  int number = 0;
  while (products.next(page[n]))
    if (++n == kPerPage) {
      page.resize(n);
      each(++number, page);
      n = 0;
    }
  if (n > 0) {
    page.resize(n);
    each(++number, page);
  }
}

// From the menu to the preview: the pages as pictures in files, and the
// first one drawn for its preview.
double rawToPreview(int rows, const fs::path& folder) {
  auto start = std::chrono::steady_clock::now();
  RawFonts fonts;
  std::vector<std::string> files;
  rawPages(rows, [&](int number, const std::vector<Product>& page) {
    QPicture picture;
    picture.setBoundingRect(QRect(0, 0, 8500, 11000));
    QPainter p(&picture);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    rawPage(p, fonts, number, page);
    p.end();
    files.push_back((folder / ("raw-" + std::to_string(number) + ".pic")).string());
    picture.save(QString::fromStdString(files.back()));
  });
  QPicture first;
  first.load(QString::fromStdString(files.front()));
  QImage shown(544, 650, QImage::Format_ARGB32_Premultiplied);
  shown.fill(Qt::white);
  {
    QPainter p(&shown);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    p.scale(544.0 / 8500 * first.logicalDpiX() / shown.logicalDpiX(), 650.0 / 11000 * first.logicalDpiY() / shown.logicalDpiY());
    first.play(&p);
  }
  double seconds = since(start);
  for (const std::string& f : files) fs::remove(f);
  return seconds;
}

double rawPrint(int rows, const fs::path& folder) {
  const std::string file = (folder / "raw.pdf").string();
  auto start = std::chrono::steady_clock::now();
  {
    RawFonts fonts;
    QPdfWriter pdf(QString::fromStdString(file));
    pdf.setResolution(1200);
    pdf.setPageSize(QPageSize(QPageSize::Letter));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p(&pdf);
    rawPages(rows, [&](int number, const std::vector<Product>& page) {
      if (number > 1) pdf.newPage();
      p.save();
      p.scale(1.2, 1.2);
      rawPage(p, fonts, number, page);
      p.restore();
    });
  }
  double seconds = since(start);
  fs::remove(file);
  return seconds;
}

// ---- memory ----------------------------------------------------------------------------

// The highest anonymous and file-backed resident memory while it runs, in KiB,
// sampled every millisecond.
class MemoryPeaks {
 public:
  MemoryPeaks() : sampler_([this] {
      while (!stop_) {
        sample();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }) {}
  ~MemoryPeaks() { finish(); }
  void finish() {
    if (sampler_.joinable()) {
      stop_ = true;
      sampler_.join();
      sample();
    }
  }
  long anon = 0, file = 0;

 private:
  void sample() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind("RssAnon:", 0) == 0) anon = std::max(anon, std::atol(line.c_str() + 8));
      if (line.rfind("RssFile:", 0) == 0) file = std::max(file, std::atol(line.c_str() + 8));
    }
  }
  std::atomic<bool> stop_{false};
  std::thread sampler_;
};

// In a process of its own (this program with --memory ROWS): the run to the
// preview and printed from there, as the user does, to a PDF file under the
// bench's folder; prints "ANON FILE" (KiB).
int memoryRun(int rows, const fs::path& temp) {
  rt::setPrinterName("BenchOurs");   // no such queue: the job is a file in printed/BenchOurs
  MemoryPeaks peaks;
  oursToPreview(rows, temp, {}, "?PRINT");
  peaks.finish();
  fs::remove_all(fs::path(productsFolder(rows)) / "printed");
  std::printf("%ld %ld\n", peaks.anon, peaks.file);
  return 0;
}

bool memoryOf(const char* self, int rows, double& anon, double& file) {
  std::string command = std::string(self) + " --memory " + std::to_string(rows);
  FILE* child = ::popen(command.c_str(), "r");
  if (!child) return false;
  long a = 0, f = 0;
  bool read = std::fscanf(child, "%ld %ld", &a, &f) == 2;
  ::pclose(child);
  anon = a / 1024.0;
  file = f / 1024.0;
  return read;
}

}  // namespace

int main(int argc, char** argv) {
  int rows = 100000;
  if (const char* r = std::getenv("ZENTIL_BENCH_ROWS")) rows = std::max(10, std::atoi(r));
  int memoryRows = 0;
  if (argc == 3 && std::strcmp(argv[1], "--memory") == 0) memoryRows = std::atoi(argv[2]);
  if (!memoryRows && (!makeProducts(rows) || !makeProducts(rows / 10))) {
    std::fprintf(stderr, "cannot make the products\n");
    return 1;
  }
  // The report's pages and the raw side's go to a folder of the bench's own.
  std::string temp = (fs::temp_directory_path() / "zentil-report-bench-XXXXXX").string();
  if (!::mkdtemp(temp.data())) return 1;
  ::setenv("TMPDIR", temp.c_str(), 1);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  if (memoryRows) {
    int rc = memoryRun(memoryRows, temp);
    fs::remove_all(temp);
    return rc;
  }

  std::vector<double> oursWait, rawWait, oursPdf, rawPdf;
  for (int i = 0; i < zbench::Repetitions; ++i) {
    oursWait.push_back(oursToPreview(rows, temp, [&](const std::vector<std::string>& pages) {
      oursPdf.push_back(oursPrint(pages));
    }));
    rawWait.push_back(rawToPreview(rows, temp));
    rawPdf.push_back(rawPrint(rows, temp));
    std::fprintf(stderr, "run %d: to the preview %.3f s (raw %.3f s), PDF %.3f s (raw %.3f s)\n", i + 1,
                 oursWait.back(), rawWait.back(), oursPdf.back(), rawPdf.back());
  }
  std::string n = "/" + std::to_string(rows);
  zbench::printRatio("report/menu-to-preview" + n, zbench::figureOf(oursWait), zbench::figureOf(rawWait));
  zbench::printRatio("report/print-pdf" + n, zbench::figureOf(oursPdf), zbench::figureOf(rawPdf));

  double anonSmall = 0, fileSmall = 0, anonLarge = 0, fileLarge = 0;
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  if (memoryOf(self.c_str(), rows / 10, anonSmall, fileSmall) && memoryOf(self.c_str(), rows, anonLarge, fileLarge)) {
    zbench::printScale("report/anon-memory-10x-rows", {anonSmall, 0}, {anonLarge, 0});   // MiB, one run each
    std::printf("report/file-memory-10x-rows small=%.1f large=%.1f (MiB, not counted)\n", fileSmall, fileLarge);
  }
  fs::remove_all(temp);
  return 0;
}
