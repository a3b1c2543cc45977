// Calendar questions about a date, in the device's current calendar.
#pragma once

#include "platform/foundation/Date.h"

// The date falls on today's (yesterday's) calendar date.
bool isToday(const ns::Date& date);
bool isYesterday(const ns::Date& date);
// The date moved by whole days of 86,400 seconds (not calendar days).
ns::Date dateByAddingDays(const ns::Date& date, long days);
// The date is earlier than the other.
bool isEarlierThanDate(const ns::Date& date, const ns::Date& other);
