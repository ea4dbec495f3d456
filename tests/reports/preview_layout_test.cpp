// The preview's arithmetic and the report run's percentage, without windows.
#include <gtest/gtest.h>

#include "reports/preview_layout.h"
#include "reports/read_progress.h"

namespace {

constexpr double LetterRatio = 650.0 / 544.0;   // a letter page in dialog units

TEST(ThumbnailLayout, BoxesShareTheWindowBelowTheToolbarAndKeepThePageRatio) {
  struct Case { int w, h, across, down; double ratio; ThumbnailSize size; };
  const Case cases[] = {
      // 398 x 260 boxes; the page is taller: the width follows the height.
      {400, 280, 1, 1, LetterRatio, {217, 260}},
      // 197 x 128 boxes.
      {400, 280, 2, 2, LetterRatio, {107, 128}},
      // A wide page: the height follows the width.
      {400, 280, 1, 1, 0.5, {398, 199}},
      // 500 x 600 boxes: the ratio 1.19 is below 600 / 500 = 1.2, so the width
      // stays and the thumbnail never grows past its box.
      {502, 620, 1, 1, LetterRatio, {500, 597}},
      // 10 x 10 in the narrowest window: (315 - 29) / 10 = 28 across.
      {315, 300, 10, 10, LetterRatio, {20, 25}},
      // A window too low for its rows still gives thumbnails of 1 unit.
      {315, 20, 1, 10, LetterRatio, {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " grid " << c.across << "x" << c.down);
    EXPECT_EQ(ThumbnailSizeFor(c.w, c.h, c.across, c.down, c.ratio), c.size);
  }
}

TEST(ThumbnailLayout, SlotsGoRowByRowThreeUnitsApartFromOneUnitIn) {
  const ThumbnailSize size{107, 128};
  EXPECT_EQ(ThumbnailSlot(size, 2, 0), (rt::Rect{1, 1, 107, 128}));
  EXPECT_EQ(ThumbnailSlot(size, 2, 1), (rt::Rect{111, 1, 107, 128}));
  EXPECT_EQ(ThumbnailSlot(size, 2, 2), (rt::Rect{1, 132, 107, 128}));
  EXPECT_EQ(ThumbnailSlot(size, 2, 3), (rt::Rect{111, 132, 107, 128}));
}

TEST(ZoomModes, FactorsTextsAndScrollBars) {
  struct Case { ZoomMode mode; double factor; bool hscroll; const char* text; };
  const Case cases[] = {
      {ZoomPageWidth, 400.0 / 544.0, false, "Zoom (Page Width)"},
      {Zoom50, 0.5, true, "Zoom (50%)"},
      {Zoom75, 0.75, true, "Zoom (75%)"},
      {Zoom100, 1.0, true, "Zoom (100%)"},
      {Zoom200, 2.0, true, "Zoom (200%)"},
      {Zoom300, 3.0, true, "Zoom (300%)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_DOUBLE_EQ(ZoomFactor(c.mode, 400, 544), c.factor);
    EXPECT_EQ(ZoomModes()[c.mode].hscroll, c.hscroll);
    EXPECT_STREQ(ZoomModes()[c.mode].statusText, c.text);
  }
  EXPECT_STREQ(ZoomModes()[ZoomNoZoom].statusText, "No Zoom");
}

TEST(ZoomModes, ThePopupChecksTheCurrentModeAndCountsItemsWithoutTheSeparator) {
  EXPECT_EQ(ZoomPopupText(ZoomNoZoom), "+No Zoom|-|-Page Width|-50%|-75%|-100%|-200%|-300%");
  EXPECT_EQ(ZoomPopupText(Zoom200), "-No Zoom|-|-Page Width|-50%|-75%|-100%|+200%|-300%");
  EXPECT_EQ(ZoomModeOfPopupItem(1), ZoomNoZoom);
  EXPECT_EQ(ZoomModeOfPopupItem(2), ZoomPageWidth);
  EXPECT_EQ(ZoomModeOfPopupItem(7), Zoom300);
  EXPECT_EQ(ZoomModeOfPopupItem(0), ZoomModeCount);
}

TEST(Paging, ThumbnailModeMovesByTheGridAndZoomModeByOnePage) {
  // 7 pages, 4 thumbnails: 1 -> 5, then no further; back to 1.
  EXPECT_EQ(NextPage(1, 7, 4), 5);
  EXPECT_EQ(NextPage(5, 7, 4), 5);
  EXPECT_FALSE(CanGoNext(5, 7, 4));
  EXPECT_TRUE(CanGoNext(4, 8, 4));
  EXPECT_EQ(PreviousPage(5, 4), 1);
  EXPECT_EQ(PreviousPage(3, 4), 1);
  EXPECT_EQ(PreviousPage(9, 4), 5);
  // Zoom mode.
  EXPECT_EQ(NextPage(6, 7, 0), 7);
  EXPECT_EQ(NextPage(7, 7, 0), 7);
  EXPECT_EQ(PreviousPage(2, 0), 1);
  EXPECT_EQ(PreviousPage(1, 0), 1);
}

TEST(Paging, StatusTextNamesTheRangeShown) {
  EXPECT_EQ(PageStatusText(1, 7, 4), "Pages 1-4 of 7");
  EXPECT_EQ(PageStatusText(5, 7, 4), "Pages 5-7 of 7");
  EXPECT_EQ(PageStatusText(5, 5, 4), "Page 5 of 5");   // the last page alone
  EXPECT_EQ(PageStatusText(3, 12, 1), "Page 3 of 12");
  EXPECT_EQ(PageStatusText(6, 7, 0), "Page 6 of 7");
}

TEST(ReadProgress, PercentDropsItsFractionAndReaches100OnlyAtTheTotal) {
  ReadProgress p{.recordTotal = 200};
  std::vector<int> shownAt;
  for (int i = 1; i <= 199; ++i)
    if (CountRecordRead(p)) shownAt.push_back(p.shownPercent);
  EXPECT_EQ(p.shownPercent, 99);   // 199 / 200 is 99.5
  EXPECT_EQ(shownAt.size(), 99u);  // one redraw a whole percent
  EXPECT_TRUE(CountRecordRead(p));
  EXPECT_EQ(p.shownPercent, 100);
}

TEST(ReadProgress, RecordsBeyondTheTotalStayAt100AndATotalOf0CountsAsDone) {
  ReadProgress grown{.recordTotal = 3};
  for (int i = 0; i < 3; ++i) CountRecordRead(grown);
  EXPECT_EQ(grown.shownPercent, 100);
  EXPECT_FALSE(CountRecordRead(grown));
  EXPECT_EQ(grown.percent, 100);
  EXPECT_EQ(grown.recordsRead, 4);

  ReadProgress none{.recordTotal = 0};
  EXPECT_TRUE(CountRecordRead(none));
  EXPECT_EQ(none.shownPercent, 100);
}

}  // namespace
