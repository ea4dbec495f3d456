// Pop-up menu texts: items, separators, disabled and check items, numbering;
// and texts without their access marks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/dialog.h"

namespace {

// One row of the item table a test expects. expectItems compares it field by field with the item
// parsePopup returns at the same place. The tests fill rows by position and four bools stand side
// by side, so swapping two of them here would still compile and change what each row means.
struct Expected {
  std::string text;
  bool separator;
  bool enabled;
  bool checkable;
  bool checked;
  // Counts from 1 over the items that are not separators; a separator holds 0.
  int number;
};

void expectItems(const char* menuText, const std::vector<Expected>& expected) {
  auto items = rt::parsePopup(menuText);
  // Stops the helper when the counts differ, because the loop uses one index for both lists.
  ASSERT_EQ(items.size(), expected.size()) << menuText;
  for (std::size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(std::string(menuText) + " item " + std::to_string(i));
    EXPECT_EQ(items[i].text, expected[i].text);
    EXPECT_EQ(items[i].separator, expected[i].separator);
    EXPECT_EQ(items[i].enabled, expected[i].enabled);
    EXPECT_EQ(items[i].checkable, expected[i].checkable);
    EXPECT_EQ(items[i].checked, expected[i].checked);
    EXPECT_EQ(items[i].number, expected[i].number);
  }
}

TEST(PopupText, BrowseMenus) {
  // "~" disables an item and is removed from its text, while "&" stays. The lone "-" takes no
  // number, so "&Select" is the fifth item but number 4.
  expectItems("&Insert|&Change|&Delete|-|~&Select",
              {{"&Insert", false, true, false, false, 1},
               {"&Change", false, true, false, false, 2},
               {"&Delete", false, true, false, false, 3},
               {"", true, true, false, false, 0},
               {"&Select", false, false, false, false, 4}});
  // Disabled items keep their place in the count, so "&Select" is still 4 with two disabled items
  // before it.
  expectItems("&Insert|~&Change|~&Delete|-|~&Select",
              {{"&Insert", false, true, false, false, 1},
               {"&Change", false, false, false, false, 2},
               {"&Delete", false, false, false, false, 3},
               {"", true, true, false, false, 0},
               {"&Select", false, false, false, false, 4}});
}

TEST(PopupText, ZoomMenuWithCheckMarks) {
  // "-" alone is a separator, but "-" before text makes an unchecked check item and "+" a checked
  // one. "-50%" is therefore the check item "50%", with number 3 because the separator was not
  // counted.
  expectItems("-No Zoom|-|+Page Width|-50%|-75%|-100%|-200%|-300%",
              {{"No Zoom", false, true, true, false, 1},
               {"", true, true, false, false, 0},
               {"Page Width", false, true, true, true, 2},
               {"50%", false, true, true, false, 3},
               {"75%", false, true, true, false, 4},
               {"100%", false, true, true, false, 5},
               {"200%", false, true, true, false, 6},
               {"300%", false, true, true, false, 7}});
  // The marks combine: "~" comes first, then "+".
  expectItems("~+Locked", {{"Locked", false, false, true, true, 1}});
  EXPECT_TRUE(rt::parsePopup("").empty());
}

TEST(PopupText, AccessMarksDropped) {
  EXPECT_EQ(rt::withoutAccessMark("&Insert"), "Insert");
  EXPECT_EQ(rt::withoutAccessMark("Products to &Fax"), "Products to Fax");
  // A doubled "&" stands for one that is shown, so it shrinks to a single "&" while the mark
  // before "Close" goes.
  EXPECT_EQ(rt::withoutAccessMark("Save && &Close"), "Save & Close");
  EXPECT_EQ(rt::withoutAccessMark("plain"), "plain");
}

}  // namespace
