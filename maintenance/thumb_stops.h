// The 100 key values a browse's scroll thumb stands for: evenly spread
// between the first and the last record's key, built from those two records
// alone. Strings are mapped to whole numbers over the alphabet of upper-case
// letters and interpolated on four characters after their common prefix.
//
// The routines keep their working state in one shared record: run the
// initialisation and all 100 calls in one go, without giving up the turn.
#pragma once
#include <string>
#include <string_view>

constexpr int ThumbStopCount = 100;

// Low and high key values and the key field's length n.
void StringStopsInit(std::string_view low, std::string_view high, int n);
// Stop 1, 2, ... 100 in turn; the caller pads or cuts it to the field's length.
std::string NextStringStop();

void NumberStopsInit(double low, double high);
double NextNumberStop();

// The alphabet the string stops are spelt in, in code order.
const std::string& StopAlphabet();
