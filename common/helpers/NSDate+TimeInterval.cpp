/*
 * Turns a number of seconds into a duration text by letting the calendar split the span between
 * now and now plus the interval.
 */
#include "common/helpers/NSDate+TimeInterval.h"

#include <cstdio>

ns::DateComponents componetsWithTimeInterval(double interval) {
  ns::Calendar calendar = ns::Calendar::currentCalendar();
  ns::Date now = ns::Date::date();
  unsigned units = ns::CalendarUnitYear | ns::CalendarUnitMonth | ns::CalendarUnitDay | ns::CalendarUnitHour |
                   ns::CalendarUnitMinute | ns::CalendarUnitSecond;
  // now is read once, so both ends share it and the span is exactly the interval.
  return calendar.components_fromDate_toDate(units, now, now.dateByAddingTimeInterval(interval));
}

std::string timeDescriptionOfTimeInterval(double interval) {
  ns::DateComponents c = componetsWithTimeInterval(interval);
  long hour = c.hour.value_or(0);
  long minute = c.minute.value_or(0);
  long second = c.second.value_or(0);
  char text[64];
  // 3725 seconds give "1:02:05", 65 give "1:05".
  if (hour >= 1) {
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", hour, minute, second);
  } else {
    std::snprintf(text, sizeof text, "%ld:%02ld", minute, second);
  }
  return text;
}
