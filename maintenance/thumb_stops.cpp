// The string and number stop routines of the browse thumb.
#include "maintenance/thumb_stops.h"

#include <cctype>

namespace {

// Key text is UTF-8, where no single byte above 127 is a character of its
// own, so the upper-case letters of codes 1 to 255 are A to Z.
std::string makeAlphabet() {
  std::string letters;
  for (int code = 1; code <= 255; ++code)
    if (code < 128 && std::isupper(code)) letters += static_cast<char>(code);
  return letters;
}

// Four base-27 digits reach at most 27^4 - 1 = 531440, far within a long long.
constexpr int TailLength = 4;

struct StopState {
  std::string prefix;
  std::string lowTail, highTail;
  long long lowValue = 0, step = 0;
  int count = 0;
  double numberLow = 0, numberHigh = 0, numberStep = 0;
  int numberCount = 0;
};
StopState state;

// A is 1 and Z is 26; a blank, a digit or any other character counts as 0, so the tails are
// upper-cased before they get here.
int digitValue(char c) {
  std::size_t at = StopAlphabet().find(c);
  return c == ' ' || at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string withoutTrailingBlanks(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return std::string(s.substr(0, n));
}

// Reads the tail as a left-aligned base-27 number with 0 for missing places, so short tails still
// rank by their first letter: "AB" gives 1 * 19683 + 2 * 729 = 21141.
long long tailValue(const std::string& tail) {
  int base = static_cast<int>(StopAlphabet().size()) + 1;
  std::size_t used = withoutTrailingBlanks(tail).size();
  long long v = 0;
  for (std::size_t k = 0; k < TailLength; ++k) {
    v *= base;
    if (k < used) v += digitValue(tail[k]);
  }
  return v;
}

}  // namespace

const std::string& StopAlphabet() {
  static const std::string alphabet = makeAlphabet();
  return alphabet;
}

void StringStopsInit(std::string_view low, std::string_view high, int n) {
  std::size_t width = static_cast<std::size_t>(n);
  std::string l(low.substr(0, std::min(width, low.size())));
  std::string h(high.substr(0, std::min(width, high.size())));
  std::string shortHigh = withoutTrailingBlanks(h);
  // A short high key is filled with Z to one character past the width, so the last stop lies
  // beyond upper-case keys that continue it: with n = 6, "WEST" becomes "WESTZZZ".
  if (shortHigh.size() < width) h = shortHigh + std::string(width + 1 - shortHigh.size(), StopAlphabet().back());
  // The prefix is compared before upper-casing, so a difference in case alone ends it.
  std::size_t p = 0;
  while (p < width && p < l.size() && p < h.size() && l[p] == h[p]) ++p;
  state.prefix = l.substr(0, p);
  state.lowTail = upper(l.substr(std::min(p, l.size()), TailLength));
  state.highTail = upper(h.substr(std::min(p, h.size()), TailLength));
  state.lowValue = tailValue(state.lowTail);
  long long highValue = tailValue(state.highTail);
  // 100 stops have 99 gaps: "ADAM" to "BAKE" is 22639 to 40397, so the step is 17758 / 99, cut to
  // 179.
  state.step = (highValue - state.lowValue) / (ThumbStopCount - 1);
  state.count = 0;
}

std::string NextStringStop() {
  ++state.count;
  std::string letters;
  if (state.count == 1) {
    letters = state.lowTail;
  } else if (state.count == ThumbStopCount) {
    // The high tail is returned as it stands because the cut step falls short of it: 22639 + 99 *
    // 179 = 40360, not 40397.
    letters = state.highTail;
  } else {
    long long base = static_cast<long long>(StopAlphabet().size()) + 1;
    long long v = (state.count - 1) * state.step + state.lowValue;
    for (int k = 0; k < TailLength; ++k) {
      long long r = v % base;
      v = (v - r) / base;
      // Digits come out lowest first, so each letter goes in front; a 0 adds no letter. Stop 2 of
      // "ADAM" to "BAKE" is 22818, spelt "ADHC".
      if (r != 0) letters.insert(letters.begin(), StopAlphabet()[static_cast<std::size_t>(r - 1)]);
    }
  }
  return state.prefix + letters;
}

void NumberStopsInit(double low, double high) {
  state.numberLow = low;
  state.numberHigh = high;
  state.numberStep = (high - low) / 99.0;
  state.numberCount = 0;
}

double NextNumberStop() {
  ++state.numberCount;
  if (state.numberCount == 1) return state.numberLow;
  if (state.numberCount == ThumbStopCount) return state.numberHigh;
  // Multiplying from the low end keeps rounding errors from piling up call by call.
  return state.numberLow + (state.numberCount - 1) * state.numberStep;
}
