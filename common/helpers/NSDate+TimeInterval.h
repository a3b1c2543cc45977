// Spans of time as a person reads them (video durations).
#pragma once

#include <string>

#include "platform/foundation/Calendar.h"

// Year, month, day, hour, minute and second of the span that begins now and
// lasts the interval, in the current calendar (whole units).
ns::DateComponents componetsWithTimeInterval(double interval);
// "h:mm:ss" from one hour on, else "m:ss"; whole days are not shown.
std::string timeDescriptionOfTimeInterval(double interval);
