// Reports defined as data, and the engine that prints them page by page.
//
// A report has a page header, detail bands and a page footer; their controls
// (texts, fields shown through pictures, the page number, boxes and lines) are
// placed in thousandths of an inch. Detail bands go one below the other in the
// detail area; when the next one does not fit, the page is finished (footer
// printed) and a new page begins (header printed). Every finished page is kept
// as a picture file in a temporary folder of the report's own: page files can
// be shown by a preview (runtime/page.h) and printed (runtime/printer.h).
//
//     rt::Report report(definition);
//     report.open();                // the printer in force now takes the job
//     report.setPreview(true);      // keep the pages for a preview
//     report.print(-1);             // a detail band, once per record
//     report.endPage();
//     ... show report.pages() ...
//     report.setFlushPreview(true); // print them when closing
//     report.close();
//
// Without preview the pages are printed when the report closes. With preview
// they are printed at close only when the flush-preview property is set, and
// discarded otherwise. Closing always deletes the page files. A report belongs
// to the runtime thread that opened it. Failures come back as rt::Status and are
// also the thread's current error.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/fields.h"
#include "runtime/printer.h"
#include "runtime/status.h"
#include "runtime/window.h"

namespace rt {

namespace err {
constexpr int ReportNotOpen = 37;   // a report used before open() or after close()
}  // namespace err

// Position and size in thousandths of an inch.
struct ReportRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const ReportRect&) const = default;
};

// Colours as 0xRRGGBB; None for no fill.
namespace color {
constexpr int None = -1;
constexpr int Black = 0x000000;
constexpr int White = 0xFFFFFF;
constexpr int LightGray = 0xC0C0C0;
}  // namespace color

enum class ReportKind {
  Text,        // fixed text
  Field,       // a variable through its picture, cut to one line at its width
  PageNumber,  // the page number through its picture ("pPage <<<#p")
  Box,         // border in `color`, filled with `fill`
  Line,        // from (x, y) to (x + w, y + h)
};

struct ReportControlDef {
  ReportKind kind = ReportKind::Text;
  std::string equate;           // "?PRO:NOTES"; empty for unnamed controls
  ReportRect at;                // relative to its band
  std::string text;             // Text
  std::string picture;          // Field, PageNumber
  FieldRef use;                 // Field: the variable shown
  Align align = Align::Default; // Default is left
  Font font;                    // empty name, 0 points: the report's font
  int color = color::Black;     // text colour, box border, line
  int fill = color::None;       // Box fill
};

struct ReportBandDef {
  std::string equate;           // "?DETAIL"
  // Page header and footer: their place on the page. Detail: only the width
  // and height count; the engine places it.
  ReportRect at;
  std::vector<ReportControlDef> controls;
};

struct ReportDef {
  std::string structure;        // "PRINTPRODUCTS$REPORT"
  std::string title;            // the print job's and its PDF's title ("Products report"); empty: the structure
  ReportRect detailArea;        // where detail bands go, on the page
  int pageWidth = 8500;         // US letter
  int pageHeight = 11000;
  Font font{"Arial", 10};       // "Arial" is drawn with its metric twin
  std::optional<ReportBandDef> header;
  std::optional<ReportBandDef> footer;
  std::vector<ReportBandDef> details;   // numbered -1, -2, ... in this order
};

// Short forms for definitions written as tables.
ReportControlDef reportText(ReportRect at, std::string text, Align align = Align::Default,
                            Font font = {});
ReportControlDef reportField(std::string equate, FieldRef use, std::string picture,
                             ReportRect at, Align align = Align::Default, Font font = {});
ReportControlDef reportPageNumber(std::string equate, std::string picture, ReportRect at,
                                  Align align = Align::Default, Font font = {});
ReportControlDef reportBox(ReportRect at, int border = color::Black, int fill = color::None);
ReportControlDef reportLine(ReportRect at, int color = color::Black, std::string equate = {});

class Report {
 public:
  explicit Report(ReportDef definition);
  // An open report is closed without printing; its pages are deleted.
  ~Report();
  Report(const Report&) = delete;
  Report& operator=(const Report&) = delete;

  // Makes the report's page folder and takes the printer device in force now
  // as the one its pages print to.
  Status open();
  bool isOpen() const;

  // Preview mode: finished pages are kept for a preview, not printed at close
  // unless the flush-preview property is set.
  void setPreview(bool on);
  bool preview() const;

  // Prints detail band `band` (-1 the first detail) with the values its
  // variables hold now.
  Status print(int band = -1);
  Status print(std::string_view equate);

  // Finishes the page being filled: footer, then the page is stored. Does
  // nothing when no band was printed on it.
  Status endPage();

  // The files of the finished pages, in page order; each path is at most 80
  // characters. None after close(). The names are made when asked for, so a
  // long report keeps no list of them: pageCount() and pagePath(0 ...), or
  // all of them at once with pages().
  int pageCount() const;
  std::string pagePath(int index) const;
  std::vector<std::string> pages() const;
  // The number of the page being filled, or of the next one (1 ...).
  int pageNumber() const;

  // Print the collected preview pages when the report closes.
  void setFlushPreview(bool on);
  bool flushPreview() const;

  // Finishes the last page, prints the pages when due (see above), deletes every
  // page file and the folder. The status is the printing's.
  Status close();
  // Closes the report without printing anything, whatever its mode: the pages
  // made so far are deleted with their folder (a run the user cancelled).
  Status abandon();

  // The printer device the report prints to (set at open) and where its last
  // print job went.
  const std::string& printer() const;
  const PrintJob& lastJob() const;
  const ReportDef& definition() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace rt
