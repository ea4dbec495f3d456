// Stored report pages, as the report engine writes them: their size, a drawing
// of one at any size (for the preview), and the texts on it (for tests and
// tools). Sizes and positions are in thousandths of an inch.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rt {

struct PageSize {
  int width = 0;    // 0 when the file is missing or is no page
  int height = 0;
  bool valid() const { return width > 0 && height > 0; }
};
PageSize pageSize(const std::string& path);

// A drawn page: 32-bit pixels 0xAARRGGBB (opaque), row by row, `stride`
// bytes apart. Empty (null) when the page could not be read.
class PageImage {
 public:
  PageImage();
  ~PageImage();
  PageImage(const PageImage&);
  PageImage& operator=(const PageImage&);
  bool isNull() const;
  int width() const;
  int height() const;
  int stride() const;
  const std::uint8_t* bits() const;
  std::uint32_t pixel(int x, int y) const;
  bool savePng(const std::string& path) const;

  struct Impl;
  explicit PageImage(std::shared_ptr<Impl> impl);

 private:
  std::shared_ptr<Impl> d_;
};

// The page scaled to fill widthPx × heightPx, on white.
PageImage renderPage(const std::string& path, int widthPx, int heightPx);

// One piece of text drawn on a page: its left end and baseline.
struct PageText {
  int x = 0;
  int y = 0;
  std::string text;
};
// The texts of a page in drawing order; empty when the page cannot be read.
std::vector<PageText> pageTexts(const std::string& path);

}  // namespace rt
