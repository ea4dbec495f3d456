// A share of the runtime thread's time for long work done in one event (a
// report's records, a file's lines): the work goes on until its slice is used,
// and between two slices the windows are drawn and the user's keys, buttons
// and close boxes answered.
//
//   rt::TimeSlice slice;
//   for (int done = 0; done < AtLeast || !slice.used(); ++done) { ... }
#pragma once
#include <cstdint>

namespace rt {

class TimeSlice {
 public:
  TimeSlice();   // begins now
  // True once the slice length in force when it began has passed.
  bool used() const;

 private:
  std::int64_t end_;   // steady clock, nanoseconds
};

// The length of every slice begun from now on: 10 ms unless set. With 0 a
// slice is used as soon as it begins, so work does only its minimum per event
// (what tests that count events rely on).
void setTimeSliceMicroseconds(std::int64_t microseconds);
std::int64_t timeSliceMicroseconds();

}  // namespace rt
