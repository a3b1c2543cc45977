// A point in time, as the system's code passes it around: seconds since the
// 1970 epoch, with the reference date of 2001 available for property lists.
#pragma once

#include <compare>

namespace ns {

using TimeInterval = double;  // seconds

class Date {
 public:
  static constexpr TimeInterval kReferenceDateSince1970 = 978307200.0;  // 2001-01-01 UTC

  constexpr Date() = default;
  static constexpr Date dateWithTimeIntervalSince1970(TimeInterval s) { return Date(s); }
  static constexpr Date dateWithTimeIntervalSinceReferenceDate(TimeInterval s) {
    return Date(s + kReferenceDateSince1970);
  }
  // Wall-clock now; under the virtual clock it moves with the clock.
  static Date date();
  // The machine's own date, whatever the process clock: what a peer's
  // certificate is judged at.
  static Date realDate();

  constexpr TimeInterval timeIntervalSince1970() const { return since1970_; }
  constexpr TimeInterval timeIntervalSinceReferenceDate() const {
    return since1970_ - kReferenceDateSince1970;
  }
  constexpr TimeInterval timeIntervalSinceDate(const Date& other) const {
    return since1970_ - other.since1970_;
  }
  TimeInterval timeIntervalSinceNow() const;
  constexpr Date dateByAddingTimeInterval(TimeInterval s) const { return Date(since1970_ + s); }

  constexpr auto operator<=>(const Date&) const = default;

 private:
  constexpr explicit Date(TimeInterval s) : since1970_(s) {}
  TimeInterval since1970_ = 0;
};

}  // namespace ns
