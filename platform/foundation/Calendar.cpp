/*
 * Converts between instants and calendar fields by driving an ICU Gregorian calendar. An operation
 * loads its date as milliseconds, reads or changes fields, and turns the result back into a Date;
 * the zone is the only state kept between calls. One table ties unit bits, ICU fields and
 * DateComponents members together, so the loops need no case per unit. When no ICU calendar can be
 * made, callers get empty components, nullopt or, for the start of a day, the date they passed.
 */
#include "platform/foundation/Calendar.h"

#include <unicode/gregocal.h>

#include <memory>

#include "platform/foundation/ICUSupport.h"

namespace ns {

namespace {

struct Field {
  CalendarUnit unit;
  UCalendarDateFields field;
  std::optional<long> DateComponents::*member;
};

// Largest first: the order in which spans are measured and fields added.
constexpr Field kFields[] = {
    {CalendarUnitYear, UCAL_YEAR, &DateComponents::year},
    {CalendarUnitMonth, UCAL_MONTH, &DateComponents::month},
    {CalendarUnitDay, UCAL_DATE, &DateComponents::day},
    {CalendarUnitHour, UCAL_HOUR_OF_DAY, &DateComponents::hour},
    {CalendarUnitMinute, UCAL_MINUTE, &DateComponents::minute},
    {CalendarUnitSecond, UCAL_SECOND, &DateComponents::second},
};

UDate toUDate(Date d) { return d.timeIntervalSince1970() * 1000.0; }
Date fromUDate(UDate u) { return Date::dateWithTimeIntervalSince1970(u / 1000.0); }

// A fresh ICU calendar per call: they are cheap and hold mutable state.
std::unique_ptr<icu::Calendar> makeCalendar(const TimeZone& zone) {
  UErrorCode status = U_ZERO_ERROR;
  // The ICU constructor adopts the zone, so release() gives up ownership here.
  auto cal = std::make_unique<icu::GregorianCalendar>(icu_support::icuTimeZone(zone).release(), status);
  if (U_FAILURE(status)) return nullptr;
  return cal;
}

std::optional<Date> timeOf(icu::Calendar& cal) {
  UErrorCode status = U_ZERO_ERROR;
  UDate when = cal.getTime(status);
  if (U_FAILURE(status)) return std::nullopt;
  return fromUDate(when);
}

}  // namespace

TimeZone Calendar::timeZone() const { return zone_ ? *zone_ : TimeZone::systemTimeZone(); }

DateComponents Calendar::componentsInTimeZone_fromDate(const TimeZone& zone, Date date) const {
  DateComponents out;
  auto cal = makeCalendar(zone);
  if (!cal) return out;
  UErrorCode status = U_ZERO_ERROR;
  cal->setTime(toUDate(date), status);
  for (const Field& f : kFields) {
    long value = cal->get(f.field, status);
    // ICU counts months from 0: its 0 for January becomes 1.
    out.*f.member = f.field == UCAL_MONTH ? value + 1 : value;
  }
  out.weekday = cal->get(UCAL_DAY_OF_WEEK, status);
  // ICU calls do nothing once status holds a failure, so one check after the loop covers them all.
  if (U_FAILURE(status)) return {};
  return out;
}

DateComponents Calendar::components_fromDate(unsigned units, Date date) const {
  DateComponents all = componentsInTimeZone_fromDate(timeZone(), date);
  DateComponents out;
  for (const Field& f : kFields)
    if (units & f.unit) out.*f.member = all.*f.member;
  if (units & CalendarUnitWeekday) out.weekday = all.weekday;
  return out;
}

DateComponents Calendar::components_fromDate_toDate(unsigned units, Date from, Date to) const {
  DateComponents out;
  auto cal = makeCalendar(timeZone());
  if (!cal) return out;
  UErrorCode status = U_ZERO_ERROR;
  cal->setTime(toUDate(from), status);
  for (const Field& f : kFields) {
    if (!(units & f.unit)) continue;
    // fieldDifference also moves the calendar forward by what it counted, so the next unit
    // measures only the remainder: 15 January to 20 March gives 2 months, then 5 days.
    out.*f.member = cal->fieldDifference(toUDate(to), f.field, status);
  }
  if (U_FAILURE(status)) return {};
  return out;
}

std::optional<Date> Calendar::dateFromComponents(const DateComponents& c) const {
  auto cal = makeCalendar(timeZone());
  if (!cal) return std::nullopt;
  // Drops the current time a new calendar starts with; otherwise its milliseconds would remain in
  // the result.
  cal->clear();
  cal->set(static_cast<int32_t>(c.year.value_or(1)), static_cast<int32_t>(c.month.value_or(1) - 1),
           static_cast<int32_t>(c.day.value_or(1)), static_cast<int32_t>(c.hour.value_or(0)),
           static_cast<int32_t>(c.minute.value_or(0)), static_cast<int32_t>(c.second.value_or(0)));
  return timeOf(*cal);
}

Date Calendar::startOfDayForDate(Date date) const {
  auto cal = makeCalendar(timeZone());
  if (!cal) return date;
  UErrorCode status = U_ZERO_ERROR;
  cal->setTime(toUDate(date), status);
  cal->set(UCAL_HOUR_OF_DAY, 0);
  cal->set(UCAL_MINUTE, 0);
  cal->set(UCAL_SECOND, 0);
  // Without this, two moments of one day would give different starts and the equality tests below
  // would fail.
  cal->set(UCAL_MILLISECOND, 0);
  return timeOf(*cal).value_or(date);
}

bool Calendar::isDateInToday(Date date) const {
  return startOfDayForDate(date) == startOfDayForDate(Date::date());
}

bool Calendar::isDateInYesterday(Date date) const {
  // Steps back a calendar day, not 24 hours, which stays right when a clock change makes a day 23
  // or 25 hours long.
  auto yesterday = dateByAddingUnit_value_toDate(CalendarUnitDay, -1, Date::date());
  return yesterday && startOfDayForDate(date) == startOfDayForDate(*yesterday);
}

std::optional<Date> Calendar::dateByAddingComponents_toDate(const DateComponents& c, Date date) const {
  auto cal = makeCalendar(timeZone());
  if (!cal) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  cal->setTime(toUDate(date), status);
  // Order matters because adding months pins the day: 30 January 2023 plus a month and a day is 28
  // February, then 1 March; day first would end on 28 February.
  for (const Field& f : kFields)
    if (auto v = c.*f.member; v && *v != 0) cal->add(f.field, static_cast<int32_t>(*v), status);
  if (U_FAILURE(status)) return std::nullopt;
  return timeOf(*cal);
}

std::optional<Date> Calendar::dateByAddingUnit_value_toDate(unsigned unit, long value, Date date) const {
  for (const Field& f : kFields) {
    // An exact match, so combined bits or the weekday unit end in nullopt.
    if (f.unit != unit) continue;
    DateComponents c;
    c.*f.member = value;
    return dateByAddingComponents_toDate(c, date);
  }
  return std::nullopt;
}

}  // namespace ns
