// Time zones by their database names ("Asia/Shanghai", "UTC") or as fixed
// offsets from GMT.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Date.h"

namespace ns {

class TimeZone {
 public:
  // The device's zone: DeviceSettings::timeZone, or the machine's own when
  // that is empty or not a known zone.
  static TimeZone systemTimeZone();
  static TimeZone localTimeZone() { return systemTimeZone(); }
  // Nothing for a name that is not a known zone.
  static std::optional<TimeZone> timeZoneWithName(std::string_view name);
  static TimeZone timeZoneForSecondsFromGMT(long seconds);

  const std::string& name() const { return name_; }
  long secondsFromGMTForDate(Date date) const;
  long secondsFromGMT() const { return secondsFromGMTForDate(Date::date()); }

  friend bool operator==(const TimeZone&, const TimeZone&) = default;

 private:
  explicit TimeZone(std::string name) : name_(std::move(name)) {}
  std::string name_;
};

}  // namespace ns
