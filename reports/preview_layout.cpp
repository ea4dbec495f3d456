// The preview's grid, zoom and paging rules.
#include "reports/preview_layout.h"

#include <algorithm>
#include <array>

// Works out the preview's layout, zoom and paging from the arguments alone, with no window and no
// stored state. ThumbnailSizeFor gives the size that ThumbnailSlot then places, so both must get
// the same `across`. The zoom functions share one table indexed by ZoomMode, and NextPage relies
// on CanGoNext when a grid is shown.
ThumbnailSize ThumbnailSizeFor(int windowW, int windowH, int across, int down, double pageRatio) {
  across = std::max(1, across);
  down = std::max(1, down);
  ThumbnailSize box;
  // The gaps plus a margin of 1 at either end take 3 * across - 1 units: for a width of 400 and 2
  // across, (400 - 5) / 2 = 197.
  box.w = std::max(1, (windowW - (ThumbnailGap * across - 1)) / across);
  box.h = std::max(1, (windowH - ToolbarHeight - (ThumbnailGap * down - 1)) / down);
  // Without a positive ratio the whole box is used. Otherwise one side shrinks: a 398 × 260 box
  // with ratio 1.25 becomes 208 × 260.
  if (pageRatio <= 0) return box;
  // The ratios compare as they are; only the sizes drop their fractions.
  if (pageRatio > static_cast<double>(box.h) / box.w)
    box.w = static_cast<int>(box.h / pageRatio);
  else
    box.h = static_cast<int>(box.w * pageRatio);
  return {std::max(1, box.w), std::max(1, box.h)};
}

// With 3 across, slot 5 is row 1, column 2; at width 100 its left edge is 1 + 2 * 103 = 207.
rt::Rect ThumbnailSlot(ThumbnailSize size, int across, int slot) {
  across = std::max(1, across);
  const int row = slot / across, column = slot % across;
  return {1 + column * (size.w + ThumbnailGap), 1 + row * (size.h + ThumbnailGap), size.w, size.h};
}

// The rows must stay in the order of the ZoomMode enum, since a mode is used directly as the
// index.
std::span<const ZoomModeDef> ZoomModes() {
  static constexpr std::array<ZoomModeDef, ZoomModeCount> modes = {{
      {"?ZOOMNOZOOM", "No Zoom", 0, false, "No Zoom"},
      {"?ZOOMPAGEWIDTH", "Page Width", 0, false, "Zoom (Page Width)"},
      {"?ZOOM50", "50%", 0.5, true, "Zoom (50%)"},
      {"?ZOOM75", "75%", 0.75, true, "Zoom (75%)"},
      {"?ZOOM100", "100%", 1.0, true, "Zoom (100%)"},
      {"?ZOOM200", "200%", 2.0, true, "Zoom (200%)"},
      {"?ZOOM300", "300%", 3.0, true, "Zoom (300%)"},
  }};
  return modes;
}

// A window 400 wide and a page 500 wide give 0.8; an unknown page width gives 1.0. `mode` must be
// a real mode, as ZoomModeCount would index past the table.
double ZoomFactor(ZoomMode mode, int windowW, int pageW0) {
  if (mode == ZoomPageWidth) return pageW0 > 0 ? static_cast<double>(windowW) / pageW0 : 1.0;
  return ZoomModes()[mode].factor;
}

std::string ZoomPopupText(ZoomMode current) {
  std::string text;
  for (int m = 0; m < ZoomModeCount; ++m) {
    if (m > 0) text += "|";
    text += (m == current ? "+" : "-");
    text += ZoomModes()[m].popupItem;
    // Adds a separator entry, which ZoomModeOfPopupItem does not count: answer 2 is Page Width.
    if (m == ZoomNoZoom) text += "|-";
  }
  return text;
}

ZoomMode ZoomModeOfPopupItem(int item) {
  return item >= 1 && item <= ZoomModeCount ? static_cast<ZoomMode>(item - 1) : ZoomModeCount;
}

Long NextPage(Long currentPage, Long totalPages, Long thumbnails) {
  // With 7 pages and 3 thumbnails, page 4 moves to 7, while page 5 stays because 8 is past the
  // end.
  if (thumbnails > 0) return CanGoNext(currentPage, totalPages, thumbnails) ? currentPage + thumbnails : currentPage;
  return currentPage < totalPages ? currentPage + 1 : currentPage;
}

Long PreviousPage(Long currentPage, Long thumbnails) {
  return std::max<Long>(1, currentPage - std::max<Long>(1, thumbnails));
}

bool CanGoNext(Long currentPage, Long totalPages, Long thumbnails) {
  return currentPage + std::max<Long>(1, thumbnails) <= totalPages;
}

std::string PageStatusText(Long currentPage, Long totalPages, Long thumbnails) {
  if (thumbnails > 1 && currentPage != totalPages) {
    // The last grid may be partly filled, so the range stops at totalPages.
    const Long lastShown = std::min<Long>(currentPage + thumbnails - 1, totalPages);
    return "Pages " + std::to_string(currentPage) + "-" + std::to_string(lastShown) + " of " +
           std::to_string(totalPages);
  }
  return "Page " + std::to_string(currentPage) + " of " + std::to_string(totalPages);
}
