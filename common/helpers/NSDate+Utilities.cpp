/*
 * Answers date questions through the current calendar or by plain arithmetic on seconds.
 */
#include "common/helpers/NSDate+Utilities.h"

#include "platform/foundation/Calendar.h"

bool isToday(const ns::Date& date) { return ns::Calendar::currentCalendar().isDateInToday(date); }

bool isYesterday(const ns::Date& date) { return ns::Calendar::currentCalendar().isDateInYesterday(date); }

// Across a daylight-saving change the clock time shifts, as that day is not 86,400 seconds long.
ns::Date dateByAddingDays(const ns::Date& date, long days) { return date.dateByAddingTimeInterval(86400.0 * days); }

bool isEarlierThanDate(const ns::Date& date, const ns::Date& other) { return date < other; }
