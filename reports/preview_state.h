// The state of one run of the report preview; the window's spin boxes and
// zoom menu items show its fields.
#pragma once
#include <array>

#include "data/data.h"
#include "reports/preview_layout.h"

struct PreviewState {
  Long CurrentPage = 1;           // the first page shown
  Long PagesAcross = 1;           // the thumbnail grid, 1 to 10 each
  Long PagesDown = 1;
  Long LastAcross = 0;            // the grid of the thumbnails that exist; 0: none
  Long LastDown = 0;
  Long TotalPages = 0;
  Long ThumbnailCount = 0;        // thumbnail slots that exist
  std::array<Byte, ZoomModeCount> Zoom{};   // one flag a zoom mode; exactly one is 1
  Byte ZoomViewExists = 0;
  Long PageWidth0 = 0;            // the first page's natural size, in dialog units
  Long PageHeight0 = 0;
  double PageRatio = 0;           // PageHeight0 / PageWidth0
  double ZoomFactor = 0;
  Byte PrintChosen = 0;
};

// Controls the preview makes while it runs.
namespace preview_control {
constexpr int Measure = 100;      // shows the first page once to measure it
constexpr int ZoomedPage = 102;
constexpr int FirstBox = 104;     // box of thumbnail slot k: 104 + k
constexpr int FirstThumbnail = 204;   // picture of slot k: 204 + k
constexpr int LastThumbnailControl = 404;
}  // namespace preview_control
