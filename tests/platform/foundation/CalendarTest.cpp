#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DeviceSettings.h"

namespace {

using ns::Calendar;
using ns::Date;
using ns::DateComponents;
using ns::TimeZone;
using std::nullopt;

const Date kNewYear = Date::dateWithTimeIntervalSince1970(1767225600);  // 2026-01-01T00:00:00Z, a Thursday
constexpr unsigned kAll = ns::CalendarUnitYear | ns::CalendarUnitMonth | ns::CalendarUnitDay |
                          ns::CalendarUnitHour | ns::CalendarUnitMinute | ns::CalendarUnitSecond;

Calendar calendarIn(const char* name) { return Calendar(*TimeZone::timeZoneWithName(name)); }

Date utc(long y, long mo, long d, long h = 0, long mi = 0, long s = 0) {
  return *calendarIn("UTC").dateFromComponents({y, mo, d, h, mi, s, nullopt});
}

TEST(CalendarFields, ComponentsOfADateInTimeZones) {
  EXPECT_EQ(calendarIn("Asia/Shanghai").components_fromDate(kAll | ns::CalendarUnitWeekday, kNewYear),
            (DateComponents{2026, 1, 1, 8, 0, 0, 5}));
  EXPECT_EQ(calendarIn("America/New_York").components_fromDate(kAll | ns::CalendarUnitWeekday, kNewYear),
            (DateComponents{2025, 12, 31, 19, 0, 0, 4}));
  EXPECT_EQ(calendarIn("UTC").components_fromDate(ns::CalendarUnitYear | ns::CalendarUnitDay, kNewYear),
            (DateComponents{2026, nullopt, 1, nullopt, nullopt, nullopt, nullopt}));
  EXPECT_EQ(calendarIn("UTC").componentsInTimeZone_fromDate(*TimeZone::timeZoneWithName("Asia/Tokyo"), kNewYear),
            (DateComponents{2026, 1, 1, 9, 0, 0, 5}));

  ns::DeviceSettings s = ns::DeviceSettings::current();
  s.timeZone = "Asia/Kolkata";
  ns::DeviceSettings::set(s);
  EXPECT_EQ(Calendar::currentCalendar().components_fromDate(ns::CalendarUnitHour | ns::CalendarUnitMinute, kNewYear),
            (DateComponents{nullopt, nullopt, nullopt, 5, 30, nullopt, nullopt}));
}

TEST(CalendarFields, DatesFromComponents) {
  Calendar shanghai = calendarIn("Asia/Shanghai");
  struct Case {
    DateComponents in;
    double since1970;
  } cases[] = {
      {{2026, 3, 8, 14, 30, 5, nullopt}, 1772951405},
      {{2026, nullopt, nullopt, nullopt, nullopt, nullopt, nullopt}, 1767225600 - 8 * 3600},
      {{2025, 13, 1, 8, 0, 0, nullopt}, 1767225600},      // month 13 carries into the next year
      {{2025, 12, 31, 32, 0, 0, nullopt}, 1767225600},    // hour 32 carries into the next day
      {{2026, 1, 1, 8, 0, 0, 2}, 1767225600},             // a weekday does not move a full date
  };
  for (const auto& c : cases) {
    auto d = shanghai.dateFromComponents(c.in);
    ASSERT_TRUE(d);
    EXPECT_DOUBLE_EQ(d->timeIntervalSince1970(), c.since1970) << c.since1970;
  }
  Date round = *shanghai.dateFromComponents({2024, 2, 29, 23, 59, 59, nullopt});
  EXPECT_EQ(shanghai.components_fromDate(kAll, round), (DateComponents{2024, 2, 29, 23, 59, 59, nullopt}));
}

TEST(CalendarSpans, WholeUnitsBetweenTwoDates) {
  Calendar cal = calendarIn("UTC");
  const unsigned hms = ns::CalendarUnitHour | ns::CalendarUnitMinute | ns::CalendarUnitSecond;
  struct Case {
    double seconds;
    unsigned units;
    DateComponents span;
  } cases[] = {
      {0, hms, {nullopt, nullopt, nullopt, 0, 0, 0, nullopt}},
      {59.9, hms, {nullopt, nullopt, nullopt, 0, 0, 59, nullopt}},
      {3599, hms, {nullopt, nullopt, nullopt, 0, 59, 59, nullopt}},
      {3600, hms, {nullopt, nullopt, nullopt, 1, 0, 0, nullopt}},
      {36061, hms, {nullopt, nullopt, nullopt, 10, 1, 1, nullopt}},
      {90000, kAll, {0, 0, 1, 1, 0, 0, nullopt}},
      {86400, kAll, {0, 0, 1, 0, 0, 0, nullopt}},
      {-61, hms, {nullopt, nullopt, nullopt, 0, -1, -1, nullopt}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(cal.components_fromDate_toDate(c.units, kNewYear, kNewYear.dateByAddingTimeInterval(c.seconds)),
              c.span)
        << c.seconds;
  // Month lengths count: Jan 31 to Mar 1 is one month and one day.
  EXPECT_EQ(cal.components_fromDate_toDate(ns::CalendarUnitMonth | ns::CalendarUnitDay, utc(2026, 1, 31), utc(2026, 3, 1)),
            (DateComponents{nullopt, 1, 1, nullopt, nullopt, nullopt, nullopt}));
}

TEST(CalendarDays, StartOfDayInItsZone) {
  EXPECT_EQ(calendarIn("Asia/Shanghai").startOfDayForDate(kNewYear), Date::dateWithTimeIntervalSince1970(1767196800));
  EXPECT_EQ(calendarIn("UTC").startOfDayForDate(kNewYear.dateByAddingTimeInterval(86399.5)), kNewYear);
  // The day daylight saving begins still starts at its midnight in New York...
  Calendar ny = calendarIn("America/New_York");
  Date springForward = *ny.dateFromComponents({2026, 3, 8, 12, 0, 0, nullopt});
  EXPECT_EQ(ny.startOfDayForDate(springForward), utc(2026, 3, 8, 5));
  // ...and where midnight itself is skipped, at the first moment that exists.
  Calendar beirut = calendarIn("Asia/Beirut");
  Date skipped = *beirut.dateFromComponents({2026, 3, 29, 12, 0, 0, nullopt});
  Date start = beirut.startOfDayForDate(skipped);
  EXPECT_EQ(beirut.components_fromDate(kAll, start), (DateComponents{2026, 3, 29, 1, 0, 0, nullopt}));
}

TEST(CalendarDays, TodayAndYesterdayFollowTheVirtualClock) {
  Calendar cal = calendarIn("Asia/Shanghai");
  // The test clock starts at New Year, 08:00 in Shanghai; tests before this
  // one in the process may have moved it, so it goes on to the next 08:00
  // (and a millisecond, so that no rounding puts it before the hour).
  const double intoDay = std::fmod(Date::date().timeIntervalSince1970() - kNewYear.timeIntervalSince1970(), 86400);
  ns::Clock::advance(86400 - intoDay + 0.001);
  const Date now = Date::date();
  ASSERT_EQ(calendarIn("Asia/Shanghai").components_fromDate(kAll, now).hour, 8);
  const Date localMidnight = now.dateByAddingTimeInterval(-8 * 3600);
  struct Case {
    double offset;
    bool today, yesterday;
  } cases[] = {
      {0, true, false},
      {-8 * 3600, true, false},
      {-8 * 3600 - 1, false, true},
      {-32 * 3600, false, true},
      {-32 * 3600 - 1, false, false},
      {16 * 3600 - 1, true, false},
      {16 * 3600, false, false},
  };
  for (const auto& c : cases) {
    Date d = now.dateByAddingTimeInterval(c.offset);
    EXPECT_EQ(cal.isDateInToday(d), c.today) << c.offset;
    EXPECT_EQ(cal.isDateInYesterday(d), c.yesterday) << c.offset;
  }
  // The same instant is still the day before in UTC.
  EXPECT_FALSE(calendarIn("UTC").isDateInToday(localMidnight));
  EXPECT_TRUE(calendarIn("UTC").isDateInYesterday(localMidnight));

  ns::Clock::advance(24 * 3600);
  EXPECT_FALSE(cal.isDateInToday(now));
  EXPECT_TRUE(cal.isDateInYesterday(now));
  EXPECT_TRUE(cal.isDateInToday(now.dateByAddingTimeInterval(24 * 3600)));
}

TEST(CalendarArithmetic, AddsCalendarUnits) {
  Calendar cal = calendarIn("UTC");
  EXPECT_EQ(cal.dateByAddingUnit_value_toDate(ns::CalendarUnitMonth, 1, utc(2026, 1, 31)), utc(2026, 2, 28));
  EXPECT_EQ(cal.dateByAddingUnit_value_toDate(ns::CalendarUnitDay, -1, kNewYear), utc(2025, 12, 31));
  EXPECT_EQ(cal.dateByAddingUnit_value_toDate(ns::CalendarUnitYear, 1, utc(2024, 2, 29)), utc(2025, 2, 28));
  EXPECT_EQ(cal.dateByAddingUnit_value_toDate(ns::CalendarUnitWeekday, 1, kNewYear), nullopt);
  EXPECT_EQ(cal.dateByAddingComponents_toDate({0, 1, 1, 2, 0, 30, nullopt}, utc(2026, 1, 31)),
            utc(2026, 3, 1, 2, 0, 30));

  // A calendar day is not always 24 hours.
  Calendar ny = calendarIn("America/New_York");
  Date before = *ny.dateFromComponents({2026, 3, 7, 12, 0, 0, nullopt});
  Date after = *ny.dateByAddingUnit_value_toDate(ns::CalendarUnitDay, 1, before);
  EXPECT_DOUBLE_EQ(after.timeIntervalSinceDate(before), 23 * 3600);
  EXPECT_EQ(ny.components_fromDate(ns::CalendarUnitHour, after).hour, 12);
}

}  // namespace
