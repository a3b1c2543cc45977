// Dates to text and back by a fixed pattern ("yyyy-MM-dd HH:mm:ss",
// "yyyy年MM月dd日"), in a locale and a time zone.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Date.h"
#include "platform/foundation/TimeZone.h"

namespace ns {

class DateFormatter {
 public:
  DateFormatter();
  ~DateFormatter();
  DateFormatter(const DateFormatter&) = delete;
  DateFormatter& operator=(const DateFormatter&) = delete;

  const std::string& dateFormat() const;
  void setDateFormat(std::string pattern);
  // A locale identifier ("en_US_POSIX", "zh-Hans"); empty, the default,
  // follows the device's first language.
  const std::string& locale() const;
  void setLocale(std::string identifier);
  // The device's zone unless one is set; nothing goes back to following it.
  TimeZone timeZone() const;
  void setTimeZone(std::optional<TimeZone> zone);

  std::string stringFromDate(Date date) const;
  // Nothing unless the whole text matches the pattern with valid values.
  std::optional<Date> dateFromString(std::string_view text) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ns
