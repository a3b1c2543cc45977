#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/TimeZone.h"

namespace {

using ns::Date;
using ns::DateFormatter;
using ns::TimeZone;

const Date kFormatterNewYear = Date::dateWithTimeIntervalSince1970(1767225600);  // 2026-01-01T00:00:00Z, a Thursday
const Date kMidsummer = Date::dateWithTimeIntervalSince1970(1782907200);  // 2026-07-01T12:00:00Z

TimeZone zone(const char* name) {
  auto z = TimeZone::timeZoneWithName(name);
  EXPECT_TRUE(z) << name;
  return z.value_or(TimeZone::timeZoneForSecondsFromGMT(0));
}

void setDevice(const std::string& language, const std::string& timeZone) {
  ns::DeviceSettings s = ns::DeviceSettings::current();
  s.languages = {language};
  s.timeZone = timeZone;
  ns::DeviceSettings::set(s);
}

TEST(TimeZones, NamesOffsetsAndTheDeviceZone) {
  EXPECT_EQ(zone("Asia/Shanghai").secondsFromGMTForDate(kFormatterNewYear), 8 * 3600);
  EXPECT_EQ(zone("America/New_York").secondsFromGMTForDate(kFormatterNewYear), -5 * 3600);
  EXPECT_EQ(zone("America/New_York").secondsFromGMTForDate(kMidsummer), -4 * 3600);
  EXPECT_EQ(zone("UTC").secondsFromGMTForDate(kMidsummer), 0);
  EXPECT_FALSE(TimeZone::timeZoneWithName("Nowhere/City"));
  EXPECT_FALSE(TimeZone::timeZoneWithName(""));

  TimeZone india = TimeZone::timeZoneForSecondsFromGMT(19800);
  EXPECT_EQ(india.name(), "GMT+05:30");
  EXPECT_EQ(india.secondsFromGMTForDate(kFormatterNewYear), 19800);
  EXPECT_EQ(TimeZone::timeZoneForSecondsFromGMT(-3600).secondsFromGMTForDate(kFormatterNewYear), -3600);
  EXPECT_EQ(TimeZone::timeZoneForSecondsFromGMT(3600 + 61).secondsFromGMTForDate(kFormatterNewYear), 3661);

  setDevice("zh-Hans-CN", "Asia/Tokyo");
  EXPECT_EQ(TimeZone::systemTimeZone().name(), "Asia/Tokyo");
  EXPECT_EQ(TimeZone::localTimeZone().secondsFromGMT(), 9 * 3600);
  setDevice("zh-Hans-CN", "Not/AZone");  // falls back to the machine's zone
  EXPECT_TRUE(TimeZone::timeZoneWithName(TimeZone::systemTimeZone().name()));
}

TEST(DateFormatting, PatternsInTimeZones) {
  // A date-only text reads back as that day's local midnight.
  const Date shanghaiMidnight = Date::dateWithTimeIntervalSince1970(1767196800);
  const Date newYorkMidnight = Date::dateWithTimeIntervalSince1970(1767157200);
  struct Case {
    std::string pattern, locale, zone;
    Date date;
    std::string text;
    std::optional<Date> readBack;
  } cases[] = {
      {"yyyy-MM-dd HH:mm:ss", "", "UTC", kFormatterNewYear, "2026-01-01 00:00:00", kFormatterNewYear},
      {"yyyy-MM-dd HH:mm:ss", "", "Asia/Shanghai", kFormatterNewYear, "2026-01-01 08:00:00", kFormatterNewYear},
      {"yyyy-MM-dd HH:mm:ss", "", "America/New_York", kFormatterNewYear, "2025-12-31 19:00:00", kFormatterNewYear},
      {"yyyy-MM-dd HH:mm:ss", "", "America/New_York", kMidsummer, "2026-07-01 08:00:00", kMidsummer},
      {"yyyy年MM月dd日", "", "Asia/Shanghai", kFormatterNewYear, "2026年01月01日", shanghaiMidnight},
      {"yyyy年MM月dd日", "", "America/New_York", kFormatterNewYear, "2025年12月31日", newYorkMidnight},
      {"yyyy-MM-dd'T'HH:mm:ssZ", "", "Asia/Shanghai", kFormatterNewYear, "2026-01-01T08:00:00+0800", kFormatterNewYear},
      {"EEE, dd MMM yyyy HH:mm:ss 'GMT'", "en_US_POSIX", "GMT", kFormatterNewYear, "Thu, 01 Jan 2026 00:00:00 GMT",
       kFormatterNewYear},
      {"EEEE", "zh-Hans", "UTC", kFormatterNewYear, "星期四", std::nullopt},
      {"MMMM d", "en-US", "UTC", kMidsummer, "July 1", std::nullopt},
      {"yyyy-MM-dd HH:mm:ss.SSS", "", "UTC", kFormatterNewYear.dateByAddingTimeInterval(1.25),
       "2026-01-01 00:00:01.250", kFormatterNewYear.dateByAddingTimeInterval(1.25)},
  };
  for (const auto& c : cases) {
    DateFormatter f;
    f.setDateFormat(c.pattern);
    f.setLocale(c.locale);
    f.setTimeZone(zone(c.zone.c_str()));
    EXPECT_EQ(f.stringFromDate(c.date), c.text) << c.pattern << " in " << c.zone;
    if (c.readBack) {
      EXPECT_EQ(f.dateFromString(c.text), c.readBack) << c.text;
    }
  }
}

TEST(DateFormatting, ParsesOnlyWholeValidTexts) {
  DateFormatter f;
  f.setDateFormat("yyyy-MM-dd HH:mm:ss");
  f.setTimeZone(zone("Asia/Shanghai"));
  EXPECT_EQ(f.dateFromString("2026-01-01 08:00:00"), kFormatterNewYear);
  f.setTimeZone(zone("UTC"));
  EXPECT_EQ(f.dateFromString("2026-01-01 08:00:00"), kFormatterNewYear.dateByAddingTimeInterval(8 * 3600));

  const char* failures[] = {
      "2026-13-01 00:00:00", "2026-02-30 00:00:00", "2026-01-01 24:00:00", "2026-01-01",
      "2026-01-01 08:00:00 extra", "2026/01/01 08:00:00", "", "yesterday",
  };
  for (const char* text : failures) EXPECT_EQ(f.dateFromString(text), std::nullopt) << text;
}

TEST(DateFormatting, DefaultsFollowTheDevice) {
  setDevice("en-US", "Asia/Tokyo");
  DateFormatter f;
  f.setDateFormat("MMMM HH:mm");
  EXPECT_EQ(f.timeZone().name(), "Asia/Tokyo");
  EXPECT_EQ(f.stringFromDate(kFormatterNewYear), "January 09:00");
  setDevice("zh-Hans-CN", "UTC");
  EXPECT_EQ(f.stringFromDate(kFormatterNewYear), "一月 00:00");
  // A zone set on the formatter stays until it is cleared.
  f.setTimeZone(zone("Asia/Shanghai"));
  setDevice("zh-Hans-CN", "America/New_York");
  EXPECT_EQ(f.stringFromDate(kFormatterNewYear), "一月 08:00");
  f.setTimeZone(std::nullopt);
  EXPECT_EQ(f.stringFromDate(kFormatterNewYear), "十二月 19:00");
}

TEST(DateFormatting, OneFormatterServesManyThreads) {
  DateFormatter f;
  f.setDateFormat("yyyy-MM-dd HH:mm:ss");
  f.setTimeZone(zone("UTC"));
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        Date d = kFormatterNewYear.dateByAddingTimeInterval((t * 1000 + i) * 61.0);
        if (f.dateFromString(f.stringFromDate(d)) != d) ++wrong;
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
