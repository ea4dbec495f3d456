// The stored form of one report page: its size and its drawing commands
// (fonts, texts placed at their baseline, lines, boxes) in thousandths of an
// inch, written as the page is drawn and read back whole. Nothing is checked
// or copied that buys nothing: a page is written with one write of the
// buffer it was drawn into (kept for the next page) and read with one read.
//
// File: "ZPG1", width, height (int32), then commands, each a byte and its
// values: 'F' font (number u16, pixel size i32, bold u8, family: u16 length
// and UTF-8), 'T' text (font u16, colour u32, x and baseline y as doubles,
// u32 length and UTF-16), 'L' line (colour u32, x1 y1 x2 y2 i32), 'B' box
// (border i32, fill i32, x y w h i32; -1 for no border or fill), 'E' the end.
// Numbers are little-endian, as on every machine the program runs on.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/page.h"
#include "runtime/status.h"

class QPainter;
class QString;

namespace rt {

class PageWriter {
 public:
  // Starts a page; its buffer's memory is kept from the page before.
  void begin(int width, int height);
  // A font of the page (fonts are numbered by the caller, once per page).
  void font(int number, const std::string& family, int pixels, bool bold);
  void text(int font, int color, double x, double baseline, const QString& text);
  void line(int color, int x1, int y1, int x2, int y2);
  void box(int border, int fill, int x, int y, int w, int h);
  // Ends the page and writes it to `path`.
  Status save(const std::string& path);

 private:
  template <typename T>
  void put(T value);
  std::string buffer_;
};

class StoredPage {
 public:
  // 2 when the file is missing, 47 when it is no page.
  Status load(const std::string& path);
  int width() const { return width_; }
  int height() const { return height_; }
  // Draws the page: one page unit is `scale` units of the painter.
  void play(QPainter& painter, double scale) const;
  std::vector<PageText> texts() const;

 private:
  bool wellFormed() const;
  std::string data_;
  int width_ = 0, height_ = 0;
};

// The size in the file's first bytes; invalid when it is no page.
PageSize storedPageSize(const std::string& path);

}  // namespace rt
