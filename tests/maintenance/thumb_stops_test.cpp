// The stop routines of the browse thumb, worked by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "maintenance/thumb_stops.h"

namespace {

std::vector<std::string> StringStops(const std::string& low, const std::string& high, int n) {
  StringStopsInit(low, high, n);
  std::vector<std::string> stops;
  for (int i = 0; i < ThumbStopCount; ++i) stops.push_back(NextStringStop());
  return stops;
}

TEST(ThumbStops, TheAlphabetIsTheUpperCaseLetters) { EXPECT_EQ(StopAlphabet(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ"); }

TEST(ThumbStops, StringStopsInterpolateFourLettersAfterTheCommonPrefix) {
  struct Case {
    const char* low;
    const char* high;
    int n;
    std::string first, second, last;
  } cases[] = {
      // Prefix SM; ITH_ is 191943 and YTHE 506876 in base 27, step 3181;
      // 195124 spells I X Q V.
      {"SMITH ", "SMYTHE", 6, "SMITH ", "SMIXQV", "SMYTHE"},
      // A high value shorter than the field is filled up with Z.
      {"A  ", "B  ", 3, "A  ", "ANS", "BZZZ"},
      // Equal values that fill the field: the prefix is the whole key.
      {"CA", "CA", 2, "CA", "CA", "CA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.low);
    std::vector<std::string> stops = StringStops(c.low, c.high, c.n);
    EXPECT_EQ(stops[0], c.first);
    EXPECT_EQ(stops[1], c.second);
    EXPECT_EQ(stops[99], c.last);
  }
}

TEST(ThumbStops, NumberStopsAreEvenlySpreadFromLowToHigh) {
  NumberStopsInit(1, 1000);
  std::vector<double> stops;
  for (int i = 0; i < ThumbStopCount; ++i) stops.push_back(NextNumberStop());
  EXPECT_DOUBLE_EQ(stops[0], 1);
  EXPECT_DOUBLE_EQ(stops[1], 1 + 999 / 99.0);
  EXPECT_DOUBLE_EQ(stops[99], 1000);
  NumberStopsInit(42, 42);
  for (int i = 0; i < ThumbStopCount; ++i) EXPECT_DOUBLE_EQ(NextNumberStop(), 42);
}

}  // namespace
