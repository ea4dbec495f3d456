// The report engine: places bands on pages, fills their controls from the bound
// variables and the page number, and keeps each finished page as a file in the
// report's own temporary folder until the report closes.
#include "runtime/report.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "runtime/detail/page_painter.h"
#include "runtime/picture.h"

namespace rt {

namespace {

// A page's path must fit an 80-character preview queue entry; a longer
// temporary folder is passed over for /tmp.
std::string pageFolderBase() {
  const char* tmp = std::getenv("TMPDIR");
  // With 40 characters here, the folder name adds 21 and "/page-00001.pic" 15, which makes 76 and
  // stays within the 80.
  if (tmp && *tmp && std::string_view(tmp).size() <= 40) return tmp;
  return "/tmp";
}

std::string pageText(const ReportControlDef& c, int page) {
  switch (c.kind) {
    case ReportKind::Text: return c.text;
    case ReportKind::PageNumber:
      return c.picture.empty() ? std::to_string(page) : formatNumber(c.picture, page);
    case ReportKind::Field:
      // A field with no variable bound prints as empty text instead of reaching the formatter.
      if (!c.use.bound()) return {};
      return c.picture.empty() ? c.use.text() : format(c.picture, c.use);
    default: return {};
  }
}

}  // namespace

// The painter exists only from open() to closeDown(), and style numbers come from that painter, so
// open() makes the style lists again for each run. Each list runs parallel to its band's controls,
// and detailStyles to def.details.
struct Report::Impl {
  ReportDef def;
  bool open = false;
  bool preview = false;
  bool flush = false;
  std::string printer;
  std::string folder;
  int stored = 0;   // finished pages, page-00001.pic on: their names are made when asked for
  PrintJob lastJob;
  std::unique_ptr<PagePainter> painter;
  // Text style of every control, by band: header, footer, then the details.
  std::vector<int> headerStyles, footerStyles;
  std::vector<std::vector<int>> detailStyles;
  int page = 1;            // the page being filled, or the next one
  int nextTop = 0;         // where the next detail band goes
  int detailsOnPage = 0;

  std::vector<int> stylesOf(const std::optional<ReportBandDef>& band) {
    return band ? stylesOf(*band) : std::vector<int>{};
  }
  // Gives one style per control, boxes and lines included, so that drawBand can use the same index
  // for both. Name and size fall back separately: a control that sets only 14 points keeps them
  // and takes the report's font name.
  std::vector<int> stylesOf(const ReportBandDef& band) {
    std::vector<int> styles;
    for (const auto& c : band.controls) {
      Font f = c.font;
      if (f.name.empty()) f.name = def.font.name;
      if (f.points <= 0) f.points = def.font.points > 0 ? def.font.points : 10;
      styles.push_back(painter->style(f, c.color));
    }
    return styles;
  }

  // The first detail goes below a page header that reaches into the detail area.
  int firstDetailTop() const {
    // With a detail area from 1000 and a header at 500 that is 700 high, details start at 1200. A
    // header placed wholly above the area, or starting below its top, leaves the start at 1000.
    int top = def.detailArea.y;
    if (def.header) {
      const ReportRect& h = def.header->at;
      if (h.y <= top && h.y + h.h > top) top = h.y + h.h;
    }
    return top;
  }
  int areaBottom() const { return def.detailArea.y + def.detailArea.h; }

  void drawBand(const ReportBandDef& band, const std::vector<int>& styles, int x, int y) {
    for (std::size_t i = 0; i < band.controls.size(); ++i) {
      const ReportControlDef& c = band.controls[i];
      const ReportRect at{x + c.at.x, y + c.at.y, c.at.w, c.at.h};
      switch (c.kind) {
        case ReportKind::Box: painter->box(at, c.color, c.fill); break;
        case ReportKind::Line: painter->line(at.x, at.y, at.x + at.w, at.y + at.h, c.color); break;
        default: painter->text(styles[i], at, c.align, pageText(c, page)); break;
      }
    }
  }

  void startPage() {
    painter->begin();
    if (def.header) drawBand(*def.header, headerStyles, def.header->at.x, def.header->at.y);
    nextTop = firstDetailTop();
    detailsOnPage = 0;
  }

  // The footer is drawn before the page number moves on, so it shows the number of its own page.
  // Both counters advance only once the file is written; after a failure they still stand at the
  // failed page.
  Status finishPage() {
    if (def.footer) drawBand(*def.footer, footerStyles, def.footer->at.x, def.footer->at.y);
    Status s = painter->finish(pagePath(stored));
    if (!s.ok()) return s;
    ++stored;
    ++page;
    return s;
  }

  std::string pagePath(int index) const {
    char name[32];
    // Indexes count from 0 and file names from 1: index 0 is page-00001.pic.
    std::snprintf(name, sizeof name, "/page-%05d.pic", index + 1);
    return folder + name;
  }

  void discardFiles() {
    // The error code keeps a failed deletion from throwing, which matters because the destructor
    // comes through here too.
    std::error_code ec;
    if (!folder.empty()) std::filesystem::remove_all(folder, ec);
    folder.clear();
    stored = 0;
  }
  // The preview mode, the printer and the last job are left as they are, so lastJob() can still be
  // read after closing. The flush setting is cleared and has to be set again for the next run.
  void closeDown() {
    discardFiles();
    painter.reset();
    open = false;
    flush = false;
    page = 1;
  }
};

Report::Report(ReportDef definition) : d_(std::make_unique<Impl>()) { d_->def = std::move(definition); }

Report::~Report() {
  if (d_->open) d_->discardFiles();
}

Status Report::open() {
  if (d_->open) return report(Status::failure(err::AlreadyOpen, "Report Already Open"));
  std::string pattern = pageFolderBase() + "/zentil-report-XXXXXX";
  // mkdtemp replaces the X's inside the string itself, so from here on the pattern holds the real
  // folder name.
  if (!::mkdtemp(pattern.data()))
    return report(Status::driver(errno, "Cannot make the page folder " + pattern));
  d_->folder = pattern;
  // The painter has to exist before the calls to stylesOf, which register their fonts and colours
  // with it.
  d_->painter = std::make_unique<PagePainter>(d_->def.pageWidth, d_->def.pageHeight);
  d_->headerStyles = d_->stylesOf(d_->def.header);
  d_->footerStyles = d_->stylesOf(d_->def.footer);
  d_->detailStyles.clear();
  for (const auto& band : d_->def.details) d_->detailStyles.push_back(d_->stylesOf(band));
  d_->printer = printerName();
  d_->lastJob = {};
  d_->page = 1;
  d_->open = true;
  return report(Status::success());
}

bool Report::isOpen() const { return d_->open; }
void Report::setPreview(bool on) { d_->preview = on; }
bool Report::preview() const { return d_->preview; }
void Report::setFlushPreview(bool on) { d_->flush = on; }
bool Report::flushPreview() const { return d_->flush; }
int Report::pageCount() const { return d_->stored; }
std::string Report::pagePath(int index) const { return d_->pagePath(index); }
std::vector<std::string> Report::pages() const {
  std::vector<std::string> all;
  all.reserve(static_cast<std::size_t>(d_->stored));
  for (int i = 0; i < d_->stored; ++i) all.push_back(d_->pagePath(i));
  return all;
}
int Report::pageNumber() const { return d_->page; }
const std::string& Report::printer() const { return d_->printer; }
const PrintJob& Report::lastJob() const { return d_->lastJob; }
const ReportDef& Report::definition() const { return d_->def; }

Status Report::print(int band) {
  if (!d_->open) return report(Status::failure(err::ReportNotOpen, "Report Not Open"));
  // Band -1 becomes index 0 and -3 index 2; 0 and positive numbers come out negative and are
  // refused below.
  const int index = -band - 1;
  if (index < 0 || index >= static_cast<int>(d_->def.details.size()))
    return report(Status::failure(err::BadPosition, "No detail band " + std::to_string(band)));
  const ReportBandDef& detail = d_->def.details[static_cast<std::size_t>(index)];
  // A page is begun by its first band, not by open(), so a report that prints nothing stores no
  // page.
  if (!d_->painter->drawing()) d_->startPage();
  // A band taller than the whole area still goes on a page of its own.
  if (d_->detailsOnPage > 0 && d_->nextTop + detail.at.h > d_->areaBottom()) {
    // With the area ending at 10000 and the next top at 9800, a band 200 high still fits, while
    // one 300 high comes here. If the page cannot be stored, the band is not drawn and the caller
    // gets that status.
    Status s = d_->finishPage();
    if (!s.ok()) return report(s);
    d_->startPage();
  }
  d_->drawBand(detail, d_->detailStyles[static_cast<std::size_t>(index)], d_->def.detailArea.x,
               d_->nextTop);
  d_->nextTop += detail.at.h;
  ++d_->detailsOnPage;
  return report(Status::success());
}

Status Report::print(std::string_view equate) {
  // The first band with this name wins, and index 1 becomes band -2. The numbered print() makes
  // its own check for a closed report, so the check below serves only names that were not found.
  for (std::size_t i = 0; i < d_->def.details.size(); ++i)
    if (d_->def.details[i].equate == equate) return print(-static_cast<int>(i) - 1);
  if (!d_->open) return report(Status::failure(err::ReportNotOpen, "Report Not Open"));
  return report(Status::failure(err::BadPosition, "No detail band " + std::string(equate)));
}

Status Report::endPage() {
  if (!d_->open) return report(Status::failure(err::ReportNotOpen, "Report Not Open"));
  // Ending a page twice in a row is harmless: the second call finds no page begun and stores
  // nothing.
  if (!d_->painter->drawing()) return report(Status::success());
  return report(d_->finishPage());
}

Status Report::close() {
  if (!d_->open) return report(Status::success());
  // A last page that cannot be stored stops the printing but not the closing: the files are still
  // deleted, and the failure is what the caller gets.
  Status s = endPage();
  const bool print = !d_->preview || d_->flush;
  if (s.ok() && print && d_->stored > 0) {
    const std::string title = !d_->def.title.empty()       ? d_->def.title
                              : d_->def.structure.empty() ? "Zentil report"
                                                          : d_->def.structure;
    const Impl& d = *d_;
    // The page names are made on request from the folder name, so printing has to come before
    // closeDown(), which clears it.
    s = printPagesTo(d_->printer, PageFiles{d_->stored, [&d](int i) { return d.pagePath(i); }}, title, &d_->lastJob);
  }
  d_->closeDown();
  return report(s);
}

Status Report::abandon() {
  // The page being filled is dropped with the painter, without its footer. On a report that is not
  // open this does nothing and succeeds.
  if (d_->open) d_->closeDown();
  return report(Status::success());
}

}  // namespace rt
