/*
 * Does the arithmetic and ordering of media times: input that cannot be a time becomes the invalid
 * Time, and a range with a non-numeric start or duration ends at the invalid time and so contains
 * nothing.
 */
#include "platform/media/MediaTime.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace media {

Time Time::make(std::int64_t value, std::int32_t timescale) {
  if (timescale <= 0) return invalid();
  return {value, timescale, TimeFlagsValid, 0};
}

Time Time::makeWithSeconds(double seconds, std::int32_t preferredTimescale) {
  if (std::isnan(seconds) || preferredTimescale <= 0) return invalid();
  // Infinities carry timescale 0, so isNumeric rejects them and seconds() goes by their flags
  // alone.
  if (std::isinf(seconds))
    return {0, 0, TimeFlagsValid | (seconds > 0 ? TimeFlagsPositiveInfinity : TimeFlagsNegativeInfinity), 0};
  // Rounding can move the time: 0.1 s at timescale 24 is 2.4 units, kept as 2/24.
  return make(std::llround(seconds * preferredTimescale), preferredTimescale);
}

bool Time::isNumeric() const {
  return isValid() && timescale > 0 &&
         (flags & (TimeFlagsIndefinite | TimeFlagsPositiveInfinity | TimeFlagsNegativeInfinity)) == 0;
}

double Time::seconds() const {
  if (isValid() && (flags & TimeFlagsPositiveInfinity)) return std::numeric_limits<double>::infinity();
  if (isValid() && (flags & TimeFlagsNegativeInfinity)) return -std::numeric_limits<double>::infinity();
  if (!isNumeric()) return std::numeric_limits<double>::quiet_NaN();
  return static_cast<double>(value) / timescale;
}

Time timeMultiplyByFloat64(Time time, double factor) {
  if (!time.isNumeric()) return time;
  Time out = time;
  out.value = std::llround(static_cast<double>(time.value) * factor);
  return out;
}

int timeCompare(Time a, Time b) {
  // Values are compared only between two numeric times; otherwise the rank decides, and two times
  // of the same other rank count as equal.
  auto rank = [](Time t) {
    if (!t.isValid()) return 0;
    if (t.flags & TimeFlagsNegativeInfinity) return 1;
    if (t.isNumeric()) return 2;
    if (t.flags & TimeFlagsPositiveInfinity) return 3;
    return 4;  // indefinite
  };
  const int ra = rank(a), rb = rank(b);
  if (ra != rb) return ra < rb ? -1 : 1;
  if (ra != 2) return 0;
  // Cross-multiplied in 128 bits, so no timescale loses precision.
  const __int128 l = static_cast<__int128>(a.value) * b.timescale;
  // For example, 1/3 against 333/1000 compares 1000 with 999 and gives 1.
  const __int128 r = static_cast<__int128>(b.value) * a.timescale;
  return l < r ? -1 : (l > r ? 1 : 0);
}

Time TimeRange::end() const {
  if (!start.isNumeric() || !duration.isNumeric()) return Time::invalid();
  // The finer timescale of the two is kept: 1/2 s plus 1/600 s gives 301/600.
  return Time::makeWithSeconds(start.seconds() + duration.seconds(), std::max(start.timescale, duration.timescale));
}

bool TimeRange::containsTime(Time t) const {
  const Time e = end();
  // Half-open: the start belongs to the range and the end does not, so adjoining ranges share no
  // time.
  return e.isValid() && timeCompare(start, t) <= 0 && timeCompare(t, e) < 0;
}

}  // namespace media
