/*
 * Turns zone names, GMT offsets and the device setting into TimeZone values, and asks ICU for
 * offsets at a date. A TimeZone holds just a name, from which icuTimeZone builds a new ICU object
 * on each call. Configured names pass through timeZoneWithName, so an unknown one falls through to
 * the host's zone and then to GMT.
 */
#include "platform/foundation/TimeZone.h"

#include <unicode/timezone.h>

#include <cstdio>
#include <cstdlib>

#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/ICUSupport.h"

namespace ns {

namespace {

// ICU answers an unrecognised name with a zone that carries the unknown ID rather than with null,
// so the ID has to be compared.
bool isKnown(const icu::TimeZone& zone) {
  icu::UnicodeString id;
  zone.getID(id);
  return id != icu::UnicodeString(UCAL_UNKNOWN_ZONE_ID);
}

}  // namespace

std::optional<TimeZone> TimeZone::timeZoneWithName(std::string_view name) {
  if (name.empty()) return std::nullopt;
  std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(icu_support::toUnicode(name)));
  if (!zone || !isKnown(*zone)) return std::nullopt;
  return TimeZone(std::string(name));
}

TimeZone TimeZone::timeZoneForSecondsFromGMT(long seconds) {
  if (seconds == 0) return TimeZone("GMT");
  long magnitude = std::labs(seconds);
  char text[32];
  // The sign is written apart from the magnitude, or -1800 would lose it in the division: it gives
  // GMT-00:30, and 19800 gives GMT+05:30.
  std::snprintf(text, sizeof text, "GMT%c%02ld:%02ld", seconds < 0 ? '-' : '+', magnitude / 3600,
                (magnitude / 60) % 60);
  std::string name = text;
  if (magnitude % 60 != 0) {
    std::snprintf(text, sizeof text, ":%02ld", magnitude % 60);
    name += text;
  }
  return TimeZone(name);
}

TimeZone TimeZone::systemTimeZone() {
  const std::string& configured = DeviceSettings::current().timeZone;
  if (auto zone = timeZoneWithName(configured)) return *zone;
  std::unique_ptr<icu::TimeZone> host(icu::TimeZone::detectHostTimeZone());
  if (!host || !isKnown(*host)) return TimeZone("GMT");
  icu::UnicodeString id;
  host->getID(id);
  return TimeZone(icu_support::toUtf8(id));
}

long TimeZone::secondsFromGMTForDate(Date date) const {
  auto zone = icu_support::icuTimeZone(*this);
  int32_t raw = 0, dst = 0;
  UErrorCode status = U_ZERO_ERROR;
  // ICU counts in milliseconds, both ways; false says that the date is in GMT, not in local wall
  // time.
  zone->getOffset(date.timeIntervalSince1970() * 1000.0, false, raw, dst, status);
  if (U_FAILURE(status)) return 0;
  return (raw + dst) / 1000;
}

namespace icu_support {

std::unique_ptr<icu::TimeZone> icuTimeZone(const TimeZone& zone) {
  return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createTimeZone(toUnicode(zone.name())));
}

}  // namespace icu_support

}  // namespace ns
