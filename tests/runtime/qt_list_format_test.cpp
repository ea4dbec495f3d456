// List format strings as the list control lays out its columns.
#include <gtest/gtest.h>

#include "runtime/qt/list_format.h"

namespace {

using rt::Align;
using rt::qt::parseListFormat;

TEST(ListFormat, ReadsWidthJustificationBorderHeaderAndPicture) {
  // The first column reads piece by piece: 48 is the width, R(2) right alignment with an indent of
  // 2, | the right border, M resizable, ~Customer ID~ the header, C(0) its centring and @n10@ the
  // picture. The next column starts right after the closing @.
  const auto cols = parseListFormat(
      "48R(2)|M~Customer ID~C(0)@n10@80L(2)|M~Company~L(2)@s40@60L(2)|M~Phone~L(2)@P(###)###-####P@");
  // Stops the test here on a wrong count, because the lines below index three columns.
  ASSERT_EQ(cols.size(), 3u);
  EXPECT_EQ(cols[0].width, 48);
  EXPECT_EQ(cols[0].align, Align::Right);
  EXPECT_EQ(cols[0].indent, 2);
  EXPECT_TRUE(cols[0].rightBorder);
  EXPECT_TRUE(cols[0].resizable);
  EXPECT_EQ(cols[0].header, "Customer ID");
  EXPECT_EQ(cols[0].headerAlign, Align::Center);
  EXPECT_EQ(cols[0].picture, "n10");
  EXPECT_EQ(cols[1].align, Align::Left);
  EXPECT_EQ(cols[1].headerAlign, Align::Left);
  EXPECT_EQ(cols[1].picture, "s40");
  // A pattern picture keeps its parentheses and digits.
  EXPECT_EQ(cols[2].picture, "P(###)###-####P");
  EXPECT_EQ(cols[2].width, 60);
}

TEST(ListFormat, ColumnsWithoutHeadersOrWithAttributesItDoesNotDraw) {
  // The width, picture and header describe the first column; the format with two columns has its
  // second one checked after the loop.
  struct Case {
    const char* format;
    std::size_t columns;
    int width;
    const char* picture;
    const char* header;
  };
  const Case cases[] = {
      {"20L(2)@s255@", 1, 20, "s255", ""},
      {"80L(2)_F~Notes~@s255@#3#44R(2)|M~List Price~C(0)@n10@", 2, 80, "s255", "Notes"},
      {"30C~Mid~@s5@", 1, 30, "s5", "Mid"},
      {"", 0, 0, "", ""},
  };
  for (const Case& c : cases) {
    const auto cols = parseListFormat(c.format);
    ASSERT_EQ(cols.size(), c.columns) << c.format;
    // The empty format gives no columns, so there is no cols[0] to look at.
    if (cols.empty()) continue;
    EXPECT_EQ(cols[0].width, c.width) << c.format;
    EXPECT_EQ(cols[0].picture, c.picture) << c.format;
    EXPECT_EQ(cols[0].header, c.header) << c.format;
  }
  // The _F and #3# attributes must be passed over without upsetting what follows: the second
  // column's width is 44, and the 3 is not taken for a width.
  const auto two = parseListFormat("80L(2)_F~Notes~@s255@#3#44R(2)|M~List Price~C(0)@n10@");
  EXPECT_EQ(two[1].width, 44);
  EXPECT_EQ(two[1].align, Align::Right);
  EXPECT_EQ(two[1].header, "List Price");
}

}  // namespace
