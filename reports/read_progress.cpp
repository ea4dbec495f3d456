// The percentage of a report run.
#include "reports/read_progress.h"

#include <algorithm>
#include <cstdint>

// Turns a count of records into a percentage: with 200 expected, the first read gives 0 and
// returns false, the second gives 1 and returns true.
bool CountRecordRead(ReadProgress& p) {
  ++p.recordsRead;
  if (p.percent == 100) return false;
  std::int64_t percent = 100;
  if (p.recordTotal > 0) percent = std::int64_t{p.recordsRead} * 100 / p.recordTotal;
  p.percent = static_cast<Byte>(std::clamp<std::int64_t>(percent, 0, 100));
  if (p.percent == p.shownPercent) return false;
  p.shownPercent = p.percent;
  return true;
}
