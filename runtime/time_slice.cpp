// Time slices on the steady clock.
#include "runtime/time_slice.h"

#include <chrono>

namespace rt {
namespace {

// A slice fixes its end when made, so a later change of length leaves it alone. 10000 microseconds
// become 10000000 nanoseconds.
std::int64_t sliceMicroseconds = 10000;

std::int64_t nowNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

TimeSlice::TimeSlice() : end_(nowNanoseconds() + sliceMicroseconds * 1000) {}

// With >=, a zero slice is used even before the clock ticks.
bool TimeSlice::used() const { return nowNanoseconds() >= end_; }

void setTimeSliceMicroseconds(std::int64_t microseconds) { sliceMicroseconds = microseconds < 0 ? 0 : microseconds; }

std::int64_t timeSliceMicroseconds() { return sliceMicroseconds; }

}  // namespace rt
