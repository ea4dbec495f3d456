// Draws one report page at a time, in thousandths of an inch, and stores it as
// a picture file (the form runtime/page.h reads). Used by the report engine.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "runtime/report.h"
#include "runtime/status.h"
#include "runtime/window.h"

namespace rt {

class PagePainter {
 public:
  PagePainter(int pageWidth, int pageHeight);
  ~PagePainter();
  PagePainter(const PagePainter&) = delete;
  PagePainter& operator=(const PagePainter&) = delete;

  // A text style for text(): the font ("Arial" becomes its metric twin), its
  // size in points, weight and colour. Same arguments, same number.
  int style(const Font& font, int color);

  void begin();
  bool drawing() const;

  // Text on one line inside `at`, aligned, top at at.y. Blanks at the ends do
  // not count; what does not fit the width is cut after the last whole
  // character that fits.
  void text(int style, ReportRect at, Align align, std::string_view utf8);
  void box(ReportRect at, int border, int fill);
  void line(int x1, int y1, int x2, int y2, int color);

  // Ends the page and stores it at `path`.
  Status finish(const std::string& path);

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace rt
