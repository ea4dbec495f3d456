// The preview's arithmetic, apart from its window: the thumbnail grid, the
// zoom modes with their factors and texts, paging forward and back, and the
// page text of the status bar. Sizes are in dialog units; divisions drop the
// fraction.
#pragma once
#include <span>
#include <string>

#include "data/data.h"
#include "runtime/window.h"

// The toolbar's share of the window's height.
inline constexpr int ToolbarHeight = 18;
// Space between neighbouring thumbnails.
inline constexpr int ThumbnailGap = 3;

struct ThumbnailSize {
  int w = 0, h = 0;
  bool operator==(const ThumbnailSize&) const = default;
};

// Each of across × down boxes shares the window (less the toolbar) with 3
// units between them; the thumbnail keeps the page's height ÷ width ratio
// and fits its box. Never smaller than 1 × 1.
ThumbnailSize ThumbnailSizeFor(int windowW, int windowH, int across, int down, double pageRatio);

// Slot k (0 first), numbered row by row, starts 1 unit from the top left.
rt::Rect ThumbnailSlot(ThumbnailSize size, int across, int slot);

// The zoom modes in the order of the Zoom menu and the pop-up.
enum ZoomMode { ZoomNoZoom, ZoomPageWidth, Zoom50, Zoom75, Zoom100, Zoom200, Zoom300, ZoomModeCount };

struct ZoomModeDef {
  const char* equate;        // the Zoom menu item
  const char* popupItem;     // its item in the zoom pop-up
  double factor;             // 0: the page's width is the window's
  bool hscroll;
  const char* statusText;    // status zone 3
};
std::span<const ZoomModeDef> ZoomModes();

double ZoomFactor(ZoomMode mode, int windowW, int pageW0);

// "-No Zoom|-|-Page Width|-50%|-75%|-100%|-200%|-300%" with the current mode's
// item checked ("+").
std::string ZoomPopupText(ZoomMode current);
// The mode of pop-up answer 1..7; ZoomModeCount for 0 (dismissed).
ZoomMode ZoomModeOfPopupItem(int item);

// Thumbnail mode moves a whole grid (`thumbnails` pages), zoom mode
// (thumbnails 0) one page. Next stays when the next grid or page would start
// after the last page; Previous never goes below page 1.
Long NextPage(Long currentPage, Long totalPages, Long thumbnails);
Long PreviousPage(Long currentPage, Long thumbnails);
bool CanGoNext(Long currentPage, Long totalPages, Long thumbnails);

// "Pages 5-7 of 7" when several thumbnails show more than one page, else
// "Page 5 of 7".
std::string PageStatusText(Long currentPage, Long totalPages, Long thumbnails);
