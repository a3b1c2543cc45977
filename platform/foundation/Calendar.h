// The Gregorian calendar in a time zone: a date's fields, dates from fields,
// day boundaries and date arithmetic.
#pragma once

#include <optional>

#include "platform/foundation/Date.h"
#include "platform/foundation/TimeZone.h"

namespace ns {

// Which fields to compute, combinable as the platform's bit values.
enum CalendarUnit : unsigned {
  CalendarUnitYear = 1u << 2,
  CalendarUnitMonth = 1u << 3,
  CalendarUnitDay = 1u << 4,
  CalendarUnitHour = 1u << 5,
  CalendarUnitMinute = 1u << 6,
  CalendarUnitSecond = 1u << 7,
  CalendarUnitWeekday = 1u << 9,
};

struct DateComponents {
  std::optional<long> year;
  std::optional<long> month;    // 1-12
  std::optional<long> day;      // of the month
  std::optional<long> hour;     // 0-23
  std::optional<long> minute;
  std::optional<long> second;
  std::optional<long> weekday;  // 1 = Sunday ... 7 = Saturday
  friend bool operator==(const DateComponents&, const DateComponents&) = default;
};

class Calendar {
 public:
  // Follows the device's time zone until one is set.
  Calendar() = default;
  explicit Calendar(TimeZone zone) : zone_(std::move(zone)) {}
  static Calendar currentCalendar() { return Calendar(); }

  TimeZone timeZone() const;
  void setTimeZone(TimeZone zone) { zone_ = std::move(zone); }

  // Only the fields named by units are filled.
  DateComponents components_fromDate(unsigned units, Date date) const;
  DateComponents componentsInTimeZone_fromDate(const TimeZone& zone, Date date) const;
  // The span from one date to another in whole units, largest first (a
  // fraction of the smallest unit is dropped); negative when to < from.
  DateComponents components_fromDate_toDate(unsigned units, Date from, Date to) const;
  // Missing fields count from their start (month 1, day 1, 00:00:00); values
  // out of range carry over (month 13 is January of the next year).
  std::optional<Date> dateFromComponents(const DateComponents& components) const;

  Date startOfDayForDate(Date date) const;
  // Relative to Date::date(), in this calendar's zone.
  bool isDateInToday(Date date) const;
  bool isDateInYesterday(Date date) const;

  // Adds the given fields, largest first; weekday is ignored.
  std::optional<Date> dateByAddingComponents_toDate(const DateComponents& components, Date date) const;
  // One of the CalendarUnit values except weekday.
  std::optional<Date> dateByAddingUnit_value_toDate(unsigned unit, long value, Date date) const;

 private:
  std::optional<TimeZone> zone_;
};

}  // namespace ns
