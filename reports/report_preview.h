// The report preview and its two dialogs.
//
// REPORTPREVIEW shows the pages named in `PreviewQueue` (one entry a page, in
// order) as a grid of thumbnails or as one zoomed page, until the user chooses
// Print (SharedResponse 1) or Exit or closes the window (SharedResponse 2). It
// prints nothing itself. An empty queue shows nothing and answers 2.
#pragma once
#include "data/data.h"
#include "reports/preview_queue.h"

void REPORTPREVIEW(PreviewQueueType& PreviewQueue);

// "Jump to a Report Page": the page chosen with OK, else `currentPage`.
Long PREVIEW_JUMPTOPAGE(Long currentPage, Long pageCount);

// "Change the Report Display": edits the grid in place (1 to 10 each); what the
// spin boxes hold when the window closes is the new grid.
void PREVIEW_SELECTDISPLAY(Long& pagesAcross, Long& pagesDown);
