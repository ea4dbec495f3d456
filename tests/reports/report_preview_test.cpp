// REPORTPREVIEW and its dialogs: thumbnails, paging, zooming, the spin boxes,
// the jump and display dialogs, and the answer it gives.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/access_letters.h"
#include "reports/preview_layout.h"
#include "reports/report_preview.h"
#include "runtime/headless/driver.h"
#include "tests/reports/report_fixture.h"

namespace {

// The control that takes the place of the thumbnails while a page is zoomed. It exists in zoom
// mode only, so a null here means that the thumbnails are showing.
constexpr int ZoomedPage = 102;
// Slot k has its box at 104 + k and its thumbnail at 204 + k. The largest grid is 10 by 10, whose
// 100 boxes take the numbers 104 to 203 and end just below the first thumbnail.
constexpr int FirstBox = 104;
constexpr int FirstThumbnail = 204;
// A letter page at 96 dots an inch in system-font dialog units.
constexpr int PageW = 544, PageH = 650;

// The driver starts a function without arguments, so the queue reaches REPORTPREVIEW through this
// pointer. It must be set before RunPreview is started.
PreviewQueueType* previewed = nullptr;
void RunPreview() { REPORTPREVIEW(*previewed); }

class Preview : public report_test::InFreshFolder {
 protected:
  void SetUp() override {
    InFreshFolder::SetUp();
    ui_ = std::make_unique<rt::headless::Driver>();
  }
  // The order matters: the program goes first because it works on the queue in pages_, then the
  // pages with their files, and the folder last.
  void TearDown() override {
    ui_.reset();
    pages_.reset();
    InFreshFolder::TearDown();
  }

  // Makes a report of pageCount pages and starts the preview on it. The pages are kept in the
  // fixture, since the preview needs the queue and the page files for as long as it runs.
  void Open(int pageCount) {
    pages_ = std::make_unique<report_test::Pages>(pageCount);
    previewed = &pages_->queue;
    ui().start(RunPreview);
    ASSERT_NE(ui().window(), nullptr);
    ASSERT_EQ(ui().window()->title(), "Report Preview");
  }
  rt::headless::Driver& ui() { return *ui_; }
  // Found by its title, so these helpers reach the preview even while a dialog is the front
  // window, which is what ui().window() gives. The preview must be open, as the result of find is
  // used without a check.
  rt::Window& window() { return *ui().find("Report Preview"); }
  rt::Control* control(int number) { return window().control(number); }
  int number(const char* equate) { return window().number(equate); }
  std::string zone(int z) { return window().statusText(z); }
  std::string page(int n) { return pages_->name(n); }

  // The spin arrows, as the user clicks them.
  void Arrows(const char* equate, int steps) {
    // userSpin only acts as the user would; settle then lets the program deal with it, so that the
    // caller sees the result.
    window().userSpin(number(equate), steps);
    ui().settle();
  }
  void Click(int control) {
    window().userKey(control, rt::key::MouseLeft);
    ui().settle();
  }
  // Counts thumbnails from the first number up to the first gap. Hidden ones count too, so this is
  // the size of the grid and not the number of pages shown.
  int Slots() {
    int n = 0;
    while (control(FirstThumbnail + n)) ++n;
    return n;
  }
  // A slot without a page hides both its picture and its frame. The slot has to exist, so k must
  // be below Slots().
  bool SlotHidden(int k) { return control(FirstThumbnail + k)->hidden && control(FirstBox + k)->hidden; }
  bool Enabled(const char* equate) { return control(number(equate))->enabled; }

  std::unique_ptr<report_test::Pages> pages_;
  std::unique_ptr<rt::headless::Driver> ui_;
};

TEST_F(Preview, OnePageShowsOneThumbnailWithPagingSwitchedOff) {
  Open(1);
  EXPECT_EQ(zone(2), "Page 1 of 1");
  EXPECT_EQ(zone(3), "No Zoom");
  for (const char* spin : {"?CURRENTPAGE", "?PAGESACROSS", "?PAGESDOWN", "?VIEWMENU"}) EXPECT_FALSE(Enabled(spin)) << spin;
  EXPECT_EQ(window().minimumWidth(), 315);
  ASSERT_EQ(Slots(), 1);
  EXPECT_EQ(control(FirstThumbnail)->text, page(1));
  // The expected place comes from the layout functions themselves, given an area of 400 by 280, a
  // grid of one and the height of the page over its width.
  const rt::Rect slot = ThumbnailSlot(ThumbnailSizeFor(400, 280, 1, 1, double(PageH) / PageW), 1, 0);
  EXPECT_EQ(control(FirstThumbnail)->at, slot);
  EXPECT_EQ(control(FirstBox)->at, slot);
  EXPECT_EQ(control(FirstBox)->def->kind, rt::Kind::Box);
  EXPECT_EQ(control(FirstThumbnail)->def->cursor, rt::Cursor::Point);
  EXPECT_EQ(window().alertsOf(FirstThumbnail), std::vector<int>{rt::key::MouseLeft});
  EXPECT_EQ(control(100), nullptr);   // the measuring picture is gone
  ui().press("?EXIT");
}

TEST_F(Preview, SevenPagesOnATwoByTwoGridPageByWholeGrids) {
  Open(7);
  EXPECT_EQ(control(number("?CURRENTPAGE"))->high, 7);
  EXPECT_EQ(control(number("?CURRENTPAGE"))->def->message, "Enter a page number from 1 to 7");
  // The grid starts at one by one, so a step of each arrow makes it two by two.
  Arrows("?PAGESACROSS", 1);
  Arrows("?PAGESDOWN", 1);
  ASSERT_EQ(Slots(), 4);
  EXPECT_EQ(zone(2), "Pages 1-4 of 7");
  EXPECT_FALSE(Enabled("?PREVIOUS"));
  ui().press("?NEXT");
  // Next moves by the four slots of the grid, from page 1 to page 5. Three pages are left, so the
  // fourth slot is hidden but not removed.
  EXPECT_EQ(zone(2), "Pages 5-7 of 7");
  EXPECT_EQ(control(FirstThumbnail)->text, page(5));
  EXPECT_EQ(control(FirstThumbnail + 2)->text, page(7));
  // A screen reader hears the page, not the file it is stored in.
  EXPECT_EQ(rt::accessibleName(*ui().window(), *control(FirstThumbnail + 2)), "Page 7 of 7");
  EXPECT_EQ(testsupport::sharedAccessLetters(*ui().window()), std::vector<std::string>{});
  EXPECT_TRUE(SlotHidden(3));
  EXPECT_FALSE(Enabled("?NEXT"));
  EXPECT_TRUE(Enabled("?PREVIOUS"));
  ui().key("?CURRENTPAGE", rt::key::PgDn);   // Page Down is Next, which now stays
  EXPECT_EQ(zone(2), "Pages 5-7 of 7");
  ui().key("?CURRENTPAGE", rt::key::PgUp);
  EXPECT_EQ(zone(2), "Pages 1-4 of 7");
  EXPECT_FALSE(SlotHidden(3));
  EXPECT_EQ(Slots(), 4);   // paging reuses the thumbnails
  ui().press("?EXIT");
}

TEST_F(Preview, ThePageTypedInTheSpinBoxTakesEffectAtOnce) {
  Open(5);
  Arrows("?PAGESACROSS", 1);
  Arrows("?PAGESDOWN", 1);
  ui().type("?CURRENTPAGE", "5");
  // The typed page becomes the first of the grid even when it leaves slots empty: page 5 of 5
  // stands alone and the other three are hidden.
  EXPECT_EQ(zone(2), "Page 5 of 5");
  EXPECT_EQ(control(FirstThumbnail)->text, page(5));
  for (int k = 1; k <= 3; ++k) EXPECT_TRUE(SlotHidden(k)) << k;
  ui().type("?CURRENTPAGE", "99");   // above the range: the last page
  EXPECT_EQ(ui().shown("?CURRENTPAGE"), "   5");
  // Below the range: it becomes page 1, and the grid is full again.
  ui().type("?CURRENTPAGE", "0");
  EXPECT_EQ(zone(2), "Pages 1-4 of 5");
  ui().press("?EXIT");
}

TEST_F(Preview, AClickOnAThumbnailZoomsToItsPageAtPageWidthAndAClickThereReturns) {
  Open(8);
  Arrows("?PAGESACROSS", 1);
  Arrows("?PAGESDOWN", 1);
  ui().type("?CURRENTPAGE", "4");
  // The grid shows pages 4 to 7, so its third slot holds page 4 + 2 = 6.
  Click(FirstThumbnail + 2);
  EXPECT_EQ(zone(3), "Zoom (Page Width)");
  EXPECT_EQ(zone(2), "Page 6 of 8");
  EXPECT_EQ(control(FirstThumbnail), nullptr);
  ASSERT_NE(control(ZoomedPage), nullptr);
  EXPECT_EQ(control(ZoomedPage)->text, page(6));
  EXPECT_EQ(control(ZoomedPage)->at, (rt::Rect{0, 0, 400, 280}));
  EXPECT_EQ(control(ZoomedPage)->extentW, 400);
  EXPECT_EQ(control(ZoomedPage)->extentH, 478);   // 650 x 400 / 544
  EXPECT_FALSE(control(ZoomedPage)->hscroll);
  EXPECT_TRUE(control(ZoomedPage)->vscroll);
  EXPECT_EQ(control(number("?ZOOMPAGEWIDTH"))->use.number(), 1);
  EXPECT_EQ(control(number("?ZOOMNOZOOM"))->use.number(), 0);
  Click(ZoomedPage);
  EXPECT_EQ(control(ZoomedPage), nullptr);
  EXPECT_EQ(Slots(), 4);
  // The grid comes back with the zoomed page in its first slot, not with page 4, where it stood
  // before the click.
  EXPECT_EQ(zone(2), "Pages 6-8 of 8");
  EXPECT_EQ(zone(3), "No Zoom");
  ui().press("?EXIT");
}

TEST_F(Preview, GridValuesOutOfRangeBecomeTheNearestBoundAndTypedOnesWaitForTheNextRefresh) {
  Open(3);
  // A value out of range is set to the nearest bound and the grid is laid out at once: 12 becomes
  // 10 and 0 becomes 1.
  ui().type("?PAGESACROSS", "12");
  EXPECT_EQ(ui().shown("?PAGESACROSS"), "10");
  EXPECT_EQ(Slots(), 10);
  ui().type("?PAGESACROSS", "0");
  EXPECT_EQ(ui().shown("?PAGESACROSS"), " 1");
  EXPECT_EQ(Slots(), 1);
  ui().type("?PAGESACROSS", "3");   // accepted: nothing yet
  EXPECT_EQ(Slots(), 1);
  ui().press("?NEXT");
  // Next moves one page, from 1 to 2, as the old grid of one slot has it. The refresh that follows
  // lays out the three slots that were waiting, and pages 2 and 3 fill two of them.
  EXPECT_EQ(Slots(), 3);
  EXPECT_EQ(zone(2), "Pages 2-3 of 3");
  ui().press("?EXIT");
}

TEST_F(Preview, ZoomItemsSetTheirFactorAndPagingGoesOnePageAtATime) {
  Open(3);
  struct Case { const char* item; const char* text; int w, h; bool hscroll; };
  // Sizes are those of the 544 by 650 page times the factor, rounded: 75% of 650 is 487.5 and
  // gives 488. The 50% page scrolls sideways although 272 is less than the 400 of the window; page
  // width does not. That case must stay last, because the resize further down relies on its mode.
  const Case cases[] = {
      {"?ZOOM50", "Zoom (50%)", 272, 325, true},     {"?ZOOM75", "Zoom (75%)", 408, 488, true},
      {"?ZOOM100", "Zoom (100%)", 544, 650, true},   {"?ZOOM200", "Zoom (200%)", 1088, 1300, true},
      {"?ZOOM300", "Zoom (300%)", 1632, 1950, true}, {"?ZOOMPAGEWIDTH", "Zoom (Page Width)", 400, 478, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    ui().press(c.item);
    EXPECT_EQ(zone(3), c.text);
    ASSERT_NE(control(ZoomedPage), nullptr);
    EXPECT_EQ(control(ZoomedPage)->extentW, c.w);
    EXPECT_EQ(control(ZoomedPage)->extentH, c.h);
    EXPECT_EQ(control(ZoomedPage)->hscroll, c.hscroll);
    // The zoom items work as a group: the one for the current mode is on and all the others are
    // off.
    for (const ZoomModeDef& m : ZoomModes())
      EXPECT_EQ(control(number(m.equate))->use.number(), m.statusText == std::string(c.text) ? 1 : 0) << m.equate;
  }
  ui().press("?NEXT");
  ui().press("?NEXT");
  EXPECT_EQ(zone(2), "Page 3 of 3");
  // On the last page Next changes nothing, neither the page nor the zoom.
  ui().press("?NEXT");
  EXPECT_EQ(zone(2), "Page 3 of 3");
  EXPECT_EQ(control(ZoomedPage)->text, page(3));
  ui().press("?PREVIOUS");
  EXPECT_EQ(zone(2), "Page 2 of 3");
  ui().resize(500, 300);   // page width follows the window
  EXPECT_EQ(control(ZoomedPage)->extentW, 500);
  // From page 2, the arrow makes the grid one across and two down, which shows pages 2 and 3.
  Arrows("?PAGESDOWN", 1);  // the grid's arrows go back to thumbnails
  EXPECT_EQ(control(ZoomedPage), nullptr);
  EXPECT_EQ(Slots(), 2);
  EXPECT_EQ(zone(2), "Pages 2-3 of 3");
  ui().press("?EXIT");
}

TEST_F(Preview, TheZoomPopupChecksTheCurrentModeAndChangesNothingWhenDismissed) {
  Open(2);
  ui().press("?ZOOMBUTTON");
  ASSERT_TRUE(ui().hasDialog());
  ASSERT_EQ(ui().dialog().kind, rt::PendingDialog::Kind::Popup);
  EXPECT_TRUE(ui().dialog().popup.at(0).checked);    // No Zoom
  // The answer counts the choices from 1 and leaves out the separator, while popup.at counts the
  // entries from 0 with the separator among them. For 75% both come to 4.
  ui().answer(4);                                     // 75%
  EXPECT_EQ(zone(3), "Zoom (75%)");
  ui().press("?ZOOMBUTTON");
  EXPECT_FALSE(ui().dialog().popup.at(0).checked);
  EXPECT_TRUE(ui().dialog().popup.at(4).checked);    // 75%, after the separator
  // An answer of 0 means that the popup was closed without a choice.
  ui().answer(0);
  EXPECT_EQ(zone(3), "Zoom (75%)");
  ui().press("?ZOOMBUTTON");
  ui().answer(1);
  EXPECT_EQ(zone(3), "No Zoom");
  EXPECT_EQ(Slots(), 1);
  ui().press("?EXIT");
}

TEST_F(Preview, TheWindowKeepsItsMinimumWidthAndLaysOutAgainWhenResized) {
  Open(4);
  Arrows("?PAGESACROSS", 1);
  ui().resize(200, 300);
  // The width asked for, 200, is raised to the minimum of 315. The layout below is therefore
  // worked out for 315 by 300, with two pages across and one down.
  EXPECT_EQ(window().geometry().w, 315);
  const ThumbnailSize size = ThumbnailSizeFor(315, 300, 2, 1, double(PageH) / PageW);
  EXPECT_EQ(control(FirstThumbnail + 1)->at, ThumbnailSlot(size, 2, 1));
  ui().press("?EXIT");
}

TEST_F(Preview, PrintAnswersCompletedAndEveryOtherWayOutCancelled) {
  struct Case { const char* how; Long response; };
  const Case cases[] = {{"?PRINT", 1}, {"?PRINTBUTTON", 1}, {"?EXIT", 2}, {"?EXITBUTTON", 2}, {"close box", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    // Each way out ends the preview, so every case needs a new program and a new set of pages.
    TearDown();
    SetUp();
    Open(2);
    if (std::string(c.how) == "close box") ui().closeWindow();
    else ui().press(c.how);
    EXPECT_TRUE(ui().ended());
    EXPECT_EQ(SharedResponse, c.response);
    EXPECT_TRUE(printedJobs().empty());   // the preview prints nothing itself
  }
}

TEST_F(Preview, AnEmptyQueueShowsNothingAndAnswersCancelled) {
  PreviewQueueType empty;
  previewed = &empty;
  // No window opens and nothing has to be pressed: the procedure has already ended when start
  // returns.
  ui().start(RunPreview);
  EXPECT_TRUE(ui().ended());
  EXPECT_EQ(SharedResponse, response::Cancelled);
}

TEST_F(Preview, TheJumpDialogMovesOnlyWithOkAndOnlyWithinThePages) {
  Open(5);
  ui().press("?JUMP");
  ASSERT_EQ(ui().window()->title(), "Jump to a Report Page");
  EXPECT_EQ(ui().control("?JUMPPAGE").low, 1);
  // The upper bound is the number of pages in this report, not a fixed limit.
  EXPECT_EQ(ui().control("?JUMPPAGE").high, 5);
  ui().type("?JUMPPAGE", "3");
  ui().press("?OKBUTTON");
  EXPECT_EQ(zone(2), "Page 3 of 5");

  ui().press("?JUMP");
  ui().type("?JUMPPAGE", "4");
  ui().press("?CANCELBUTTON");
  EXPECT_EQ(zone(2), "Page 3 of 5");

  ui().press("?JUMP");
  ui().type("?JUMPPAGE", "2");
  ui().closeWindow();
  EXPECT_EQ(ui().window()->title(), "Report Preview");
  // The close box counts as Cancel: the 2 that was typed is dropped and the preview stays on page
  // 3.
  EXPECT_EQ(zone(2), "Page 3 of 5");

  ui().press("?JUMP");
  ui().type("?JUMPPAGE", "9");   // beyond the last page: the last page
  EXPECT_EQ(ui().shown("?JUMPPAGE"), "    5");
  ui().press("?OKBUTTON");
  EXPECT_EQ(zone(2), "Page 5 of 5");
  ui().press("?JUMP");
  ui().type("?JUMPPAGE", "0");   // below the first: the first
  ui().press("?OKBUTTON");
  EXPECT_EQ(zone(2), "Page 1 of 5");
  ui().press("?JUMP");
  ui().type("?JUMPPAGE", "3");
  ui().press("?OKBUTTON");

  ui().press("?JUMP");
  // Seven steps go past page 5 from wherever the dialog begins. The call goes to the front window
  // directly, because Arrows would look for the control in the preview.
  ui().window()->userSpin(ui().window()->number("?JUMPPAGE"), 7);   // the arrows stop at the last page
  ui().settle();
  EXPECT_EQ(ui().shown("?JUMPPAGE"), "    5");
  ui().press("?OKBUTTON");
  EXPECT_EQ(zone(2), "Page 5 of 5");
  ui().press("?EXIT");
}

TEST_F(Preview, TheDisplayDialogSetsTheGridWithNoWayToCancel) {
  Open(5);
  ui().press("?CHANGEDISPLAY");
  ASSERT_EQ(ui().window()->title(), "Change the Report Display");
  ui().type("?INPUT:PAGESACROSS", "10");
  ui().type("?INPUT:PAGESDOWN", "12");   // out of range: the nearest bound
  EXPECT_EQ(ui().shown("?INPUT:PAGESDOWN"), "10");
  ui().type("?INPUT:PAGESDOWN", "10");
  ui().press("?OK");
  EXPECT_EQ(ui().window()->title(), "Report Preview");
  // The full grid is built even though five pages fill only its first five slots.
  EXPECT_EQ(Slots(), 100);
  EXPECT_EQ(zone(2), "Pages 1-5 of 5");

  // In zoom mode the new grid waits for the thumbnails; the close box keeps it.
  ui().press("?ZOOM100");
  ui().press("?CHANGEDISPLAY");
  ui().type("?INPUT:PAGESACROSS", "2");
  ui().type("?INPUT:PAGESDOWN", "1");
  ui().closeWindow();
  // The preview stays zoomed with the new grid stored. Choosing No Zoom then lays out its 2 x 1 =
  // 2 slots.
  EXPECT_NE(control(ZoomedPage), nullptr);
  EXPECT_EQ(zone(3), "Zoom (100%)");
  ui().press("?ZOOMNOZOOM");
  EXPECT_EQ(Slots(), 2);
  ui().press("?EXIT");
}

}  // namespace
