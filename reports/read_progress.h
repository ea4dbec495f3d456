// How far a report run has read: the records counted when it began, those read
// so far, and the whole-number percentage shown in its progress window.
#pragma once
#include "data/data.h"

struct ReadProgress {
  Long recordTotal = 0;
  Long recordsRead = 0;
  Byte percent = 0;        // last computed, 0..100
  Byte shownPercent = 0;   // on screen; the thermometer's variable
};

// Counts one more record read and works out the percentage: read ÷ total × 100
// with the fraction dropped, never above 100, and 100 from then on. A total of
// 0 (records added after counting) counts as done. True when the percentage
// on screen must change, which then takes the new value.
bool CountRecordRead(ReadProgress& progress);
