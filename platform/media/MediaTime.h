// Media time as the players count it: a rational number of seconds with
// flags for the values that are not numbers (invalid, indefinite), and time
// ranges of it.
#pragma once

#include <cstdint>

namespace media {

enum TimeFlags : std::uint32_t {
  TimeFlagsValid = 1,
  TimeFlagsHasBeenRounded = 2,
  TimeFlagsPositiveInfinity = 4,
  TimeFlagsNegativeInfinity = 8,
  TimeFlagsIndefinite = 16,
};

struct Time {
  std::int64_t value = 0;
  std::int32_t timescale = 0;
  std::uint32_t flags = 0;
  std::int64_t epoch = 0;

  // value / timescale seconds; a timescale of 0 or less gives the invalid time.
  static Time make(std::int64_t value, std::int32_t timescale);
  // Rounded to the nearest unit of the timescale.
  static Time makeWithSeconds(double seconds, std::int32_t preferredTimescale);
  static Time zero() { return make(0, 1); }
  static Time invalid() { return {}; }
  static Time indefinite() { return {0, 0, TimeFlagsValid | TimeFlagsIndefinite, 0}; }

  bool isValid() const { return (flags & TimeFlagsValid) != 0; }
  bool isIndefinite() const { return isValid() && (flags & TimeFlagsIndefinite) != 0; }
  // A valid, finite number of seconds.
  bool isNumeric() const;
  // Seconds as a double: NaN for the invalid and the indefinite time.
  double seconds() const;
};

// The time scaled by a factor, in the time's own timescale (the invalid or
// indefinite time unchanged).
Time timeMultiplyByFloat64(Time time, double factor);
// -1, 0 or 1 by seconds; the invalid time sorts first, the indefinite last.
int timeCompare(Time a, Time b);
inline bool operator==(Time a, Time b) { return timeCompare(a, b) == 0; }

struct TimeRange {
  Time start;
  Time duration;
  Time end() const;
  bool containsTime(Time t) const;
};

}  // namespace media
