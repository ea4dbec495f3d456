// Proportional resizing of a window's controls from their recorded geometry.
#include <gtest/gtest.h>

#include "common/resize.h"
#include "runtime/window.h"

namespace {

rt::ControlDef Control(rt::Kind kind, const char* equate, rt::Rect at) {
  rt::ControlDef d;
  d.kind = kind;
  d.equate = equate;
  d.at = at;
  return d;
}

// 200 x 100: buttons at the top left, the bottom right and exactly in the
// middle, a list, an entry, a check box, and a string sized by its value.
rt::WindowDef Layout() {
  static rt::Long value = 0;
  rt::ControlDef shows = Control(rt::Kind::String, "?VALUE", {150, 4, 1, 10});
  shows.use = value;
  return rt::WindowDef{.structure = "TEST$RESIZE",
                       .at = {10, 20, 200, 100},
                       .menu = {Control(rt::Kind::Menu, "?MENU", {}), Control(rt::Kind::MenuItem, "?ITEM", {})},
                       .controls = {Control(rt::Kind::Button, "?TOPLEFT", {4, 4, 40, 14}),
                                    Control(rt::Kind::Button, "?BOTTOMRIGHT", {150, 80, 45, 14}),
                                    Control(rt::Kind::Button, "?MIDDLE", {80, 43, 40, 14}),
                                    Control(rt::Kind::List, "?LIST", {8, 20, 120, 50}),
                                    Control(rt::Kind::Entry, "?ENTRY", {130, 20, 60, 10}),
                                    Control(rt::Kind::Check, "?CHECK", {130, 40, 50, 10}), shows}};
}

class Resize : public ::testing::Test {
 protected:
  Resize() { CaptureLayout(record, window, RulesByKind); }
  rt::Rect At(const char* equate) { return window.control(equate)->at; }
  void SizeTo(int w, int h, int x = 10, int y = 20) {
    window.setGeometry(rt::Rect{x, y, w, h});
    ApplyResize(record, window);
  }
  rt::Window window{Layout()};
  ResizeRecord record;
};

// The window as it opened at once; its controls as they opened, at the
// first resize (a window never resized records none).
TEST_F(Resize, RecordsTheWindowAndAtTheFirstResizeEveryControlButTheMenus) {
  EXPECT_EQ(record.RecordedWidth, 200);
  EXPECT_EQ(record.LastHeight, 100);
  EXPECT_EQ(record.RecordedX, 10);
  EXPECT_EQ(record.Controls, nullptr);
  SizeTo(200, 100, 300, 300);   // moved only
  EXPECT_EQ(record.Controls, nullptr);
  SizeTo(400, 100);
  EXPECT_EQ(record.RecordedWidth, 200);
  ASSERT_EQ(record.Controls->size(), 7u);
  EXPECT_EQ(record.Controls->at(1).X, 150);   // where it opened, not where the resize put it
  const ResizeControlEntry& button = record.Controls->at(0);
  EXPECT_EQ(button.ControlNumber, 1);
  EXPECT_EQ(button.Placement, 0x1010);
  EXPECT_EQ(button.KeepSize, 3);
  EXPECT_EQ(record.Controls->at(4).KeepSize, 2);   // entry: its height
  EXPECT_EQ(record.Controls->at(5).KeepSize, 3);   // check box
  EXPECT_EQ(record.Controls->at(3).Placement, 0);
}

TEST_F(Resize, WideningScalesWhatIsProportionalAndKeepsButtonsAtTheirNearerEdge) {
  SizeTo(400, 100);
  EXPECT_EQ(At("?TOPLEFT"), (rt::Rect{4, 4, 40, 14}));
  EXPECT_EQ(At("?BOTTOMRIGHT"), (rt::Rect{350, 80, 45, 14}));   // 5 from the right edge, as before
  EXPECT_EQ(At("?MIDDLE"), (rt::Rect{80, 43, 40, 14}));         // a tie goes to the left edge
  EXPECT_EQ(At("?LIST"), (rt::Rect{16, 20, 240, 50}));
  EXPECT_EQ(At("?ENTRY"), (rt::Rect{260, 20, 120, 10}));
  EXPECT_EQ(At("?CHECK"), (rt::Rect{260, 40, 50, 10}));
  EXPECT_EQ(At("?VALUE"), (rt::Rect{300, 4, 1, 10}));
}

TEST_F(Resize, OnlyTheHeightChangedNothingMovesSideways) {
  SizeTo(200, 150);
  EXPECT_EQ(At("?TOPLEFT"), (rt::Rect{4, 4, 40, 14}));
  EXPECT_EQ(At("?BOTTOMRIGHT"), (rt::Rect{150, 130, 45, 14}));   // 6 from the bottom, as before
  EXPECT_EQ(At("?LIST"), (rt::Rect{8, 30, 120, 75}));
  EXPECT_EQ(At("?ENTRY"), (rt::Rect{130, 30, 60, 10}));
}

TEST_F(Resize, RatiosKeepFourDecimalsAndResultsDropTheirFraction) {
  SizeTo(333, 100);   // 1.665
  EXPECT_EQ(At("?LIST"), (rt::Rect{13, 20, 199, 50}));   // 8 x 1.665 = 13.32, 120 x 1.665 = 199.8
  EXPECT_EQ(At("?BOTTOMRIGHT").x, 283);                   // 333 - (200 - 150)
}

TEST_F(Resize, MovingTheWindowOrReturningToItsSizeRestoresEveryControl) {
  std::vector<rt::Rect> before;
  for (const auto& c : window.controls()) before.push_back(c.at);
  SizeTo(200, 100, 300, 300);   // moved only
  SizeTo(517, 233);
  SizeTo(200, 100);
  std::vector<rt::Rect> after;
  for (const auto& c : window.controls()) after.push_back(c.at);
  EXPECT_EQ(after, before);
}

TEST_F(Resize, AReleasedLayoutMovesNothing) {
  ReleaseLayout(record);
  EXPECT_EQ(record.Controls, nullptr);
  SizeTo(400, 200);
  EXPECT_EQ(At("?LIST"), (rt::Rect{8, 20, 120, 50}));
}

}  // namespace
