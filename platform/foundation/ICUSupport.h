// Internal to corvane_foundation's sources: shared ICU glue. Never include it
// from a public header (it pulls in ICU).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include "platform/foundation/TimeZone.h"

namespace ns::icu_support {

// The device's first language as an ICU locale ("zh-Hans-CN" -> zh_Hans_CN).
std::string currentLocaleIdentifier();
// A language tag or an ICU-style identifier ("en-US", "en_US_POSIX").
icu::Locale localeFromIdentifier(std::string_view identifier);

// The ICU zone for one of ours (defined with TimeZone).
std::unique_ptr<icu::TimeZone> icuTimeZone(const TimeZone& zone);

inline icu::UnicodeString toUnicode(std::string_view s) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
}
inline std::string toUtf8(const icu::UnicodeString& u) {
  std::string out;
  u.toUTF8String(out);
  return out;
}

}  // namespace ns::icu_support
