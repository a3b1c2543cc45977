/*
 * Converts between Date and text through an ICU formatter that is built on first use and then
 * kept. The setters only store a new pattern, locale or zone; the next conversion compares these
 * with what the kept formatter was built from and rebuilds it on a difference. Both conversions
 * hold the lock from that check until ICU is done.
 */
#include "platform/foundation/DateFormatter.h"

#include <unicode/smpdtfmt.h>

#include <mutex>

#include "platform/foundation/ICUSupport.h"

namespace ns {

// ICU formatters change state while they work, so one formatter serves one
// call at a time; it is rebuilt only when what it was built from changes.
struct DateFormatter::Impl {
  std::string pattern;
  std::string locale;
  std::optional<TimeZone> zone;

  mutable std::mutex lock;
  mutable std::unique_ptr<icu::SimpleDateFormat> format;
  mutable std::string builtPattern, builtLocale, builtZone;

  // The caller must hold lock. An empty locale and an unset zone are resolved on each call, so a
  // change of the device's language or zone also leads to a rebuild.
  icu::SimpleDateFormat* current() const {
    std::string loc = locale.empty() ? icu_support::currentLocaleIdentifier() : locale;
    std::string tz = (zone ? *zone : TimeZone::systemTimeZone()).name();
    if (!format || builtPattern != pattern || builtLocale != loc || builtZone != tz) {
      UErrorCode status = U_ZERO_ERROR;
      auto made = std::make_unique<icu::SimpleDateFormat>(icu_support::toUnicode(pattern),
                                                          icu_support::localeFromIdentifier(loc), status);
      // The built values stay as they were, so the next call tries again.
      if (U_FAILURE(status)) return nullptr;
      // The formatter takes ownership of the zone, hence release().
      made->adoptTimeZone(icu_support::icuTimeZone(zone ? *zone : TimeZone::systemTimeZone()).release());
      // Lenient parsing would roll February 30 over into March.
      made->setLenient(false);
      format = std::move(made);
      builtPattern = pattern;
      builtLocale = loc;
      builtZone = tz;
    }
    return format.get();
  }
};

DateFormatter::DateFormatter() : impl_(std::make_unique<Impl>()) {}
DateFormatter::~DateFormatter() = default;

const std::string& DateFormatter::dateFormat() const { return impl_->pattern; }
void DateFormatter::setDateFormat(std::string pattern) {
  std::lock_guard guard(impl_->lock);
  impl_->pattern = std::move(pattern);
}
const std::string& DateFormatter::locale() const { return impl_->locale; }
void DateFormatter::setLocale(std::string identifier) {
  std::lock_guard guard(impl_->lock);
  impl_->locale = std::move(identifier);
}
TimeZone DateFormatter::timeZone() const {
  std::lock_guard guard(impl_->lock);
  return impl_->zone ? *impl_->zone : TimeZone::systemTimeZone();
}
void DateFormatter::setTimeZone(std::optional<TimeZone> zone) {
  std::lock_guard guard(impl_->lock);
  impl_->zone = std::move(zone);
}

std::string DateFormatter::stringFromDate(Date date) const {
  std::lock_guard guard(impl_->lock);
  icu::SimpleDateFormat* format = impl_->current();
  if (!format) return {};
  icu::UnicodeString out;
  // ICU counts in milliseconds: 1.5 s becomes 1500.
  format->format(date.timeIntervalSince1970() * 1000.0, out);
  return icu_support::toUtf8(out);
}

std::optional<Date> DateFormatter::dateFromString(std::string_view text) const {
  if (text.empty()) return std::nullopt;
  std::lock_guard guard(impl_->lock);
  icu::SimpleDateFormat* format = impl_->current();
  if (!format) return std::nullopt;
  icu::UnicodeString input = icu_support::toUnicode(text);
  icu::ParsePosition position(0);
  UDate when = format->parse(input, position);
  // Parsing may stop before the end: with "yyyy-MM-dd", "2024-01-05x" stops at index 10 of 11 and
  // is refused.
  if (position.getErrorIndex() >= 0 || position.getIndex() != input.length()) return std::nullopt;
  return Date::dateWithTimeIntervalSince1970(when / 1000.0);
}

}  // namespace ns
