// The external link's shared rules where the screens cannot show them
// apart: the template's locks on the settings' switches, the link switch's
// refusal by protocol, the share texts' format filling, and the ends the
// link and visitor defaults take from a template's day count.
#include <gtest/gtest.h>

#include <cstdint>

#include "common/sharing/ExternalLinkRules.h"
#include "common/sharing/InternalLinkRules.h"

namespace {

using namespace ExternalLinkRules;

TEST(ExternalLinkRules, TheTemplateLocksTheSwitchesItRequires) {
  const ns::Dictionary free{{"accesspassword", false}, {"limitaccesstimes", false}, {"allowaccesstimes", 10}};
  const ns::Dictionary strict{{"accesspassword", true}, {"limitaccesstimes", true}, {"allowaccesstimes", 10}};
  struct Case {
    const char* name;
    ns::Dictionary linkInfo;
    const ns::Dictionary* linkTemplate;
    SwitchState password;
  };
  for (const Case& c : std::vector<Case>{
           {"no password, free", {}, &free, {false, true}},
           {"empty password, strict", {{"password", ""}}, &strict, {false, true}},
           {"password, free", {{"password", "0042"}}, &free, {true, true}},
           {"password, strict", {{"password", "0042"}}, &strict, {true, false}},
       }) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(passwordSwitch(c.linkInfo, *c.linkTemplate), c.password);
  }
  EXPECT_EQ(openTimesSwitch(-1, strict), (SwitchState{false, true}));
  EXPECT_EQ(openTimesSwitch(0, free), (SwitchState{false, true}));
  EXPECT_EQ(openTimesSwitch(5, free), (SwitchState{true, true}));
  EXPECT_EQ(openTimesSwitch(5, strict), (SwitchState{true, false}));
  EXPECT_EQ(limitTimesTurnedOn(-1, strict), 10);
  EXPECT_EQ(limitTimesTurnedOn(3, strict), 3);
  EXPECT_EQ(limitTimesTurnedOn(-1, ns::Dictionary{}), -1);
}

TEST(ExternalLinkRules, AFileWhoseTemplateOffersUploadAloneCannotBeSwitchedOn) {
  struct Case {
    std::int64_t defaultperm, allowperm;
    bool isFile, newer, refused;
  };
  for (const Case& c : std::vector<Case>{{4, 4, true, true, true},
                                         {4, 5, true, true, false},
                                         {4, 5, true, false, true},
                                         {4, 3, true, false, false},
                                         {4, 4, false, true, false},
                                         {3, 4, true, true, false}}) {
    SCOPED_TRACE(testing::Message() << c.defaultperm << "/" << c.allowperm << " file " << c.isFile << " newer "
                                    << c.newer);
    const ns::Dictionary linkTemplate{{"defaultperm", c.defaultperm}, {"allowperm", c.allowperm}};
    EXPECT_EQ(linkSwitchRefused(linkTemplate, c.isFile, c.newer), c.refused);
  }
}

TEST(ExternalLinkRules, FormatsFillOnlyTheirOwnPlaceholders) {
  EXPECT_EQ(fillFormat("%@用%@给您分享了1个文件：%@\n", {"Alice", "Corvane", "a%@b%d.docx"}),
            "Alice用Corvane给您分享了1个文件：a%@b%d.docx\n");
  EXPECT_EQ(fillFormat("%@ and %@", {"one"}), "one and %@");
  EXPECT_EQ(fillFormat("%d%s", {"x"}), "%d%s");
}

// A day count past what a time in microseconds holds gives the farthest end
// that can be written (or the earliest, for a count far below zero), never
// a wrapped one: the new external link's end, the old and new visitor's
// expiry and the visitor settings' default date.
TEST(LinkEndRules, AHugeDayCountEndsAtTheFarthestDateThatCanBeWritten) {
  const ns::Date now = ns::Date::dateWithTimeIntervalSince1970(1804000000);
  const double nowMicros = now.timeIntervalSince1970() * 1e6;
  const double century = 36500 * 86400e6;
  struct Case {
    const char* name;
    ns::Value days;
    bool later;
  };
  const Case cases[] = {
      {"107 million days", ns::Value(107000000LL), true},
      {"the largest integer", ns::Value(static_cast<long long>(INT64_MAX)), true},
      {"a huge real", ns::Value(1e300), true},
      {"minus a thousand million days", ns::Value(-1000000000LL), false},
      {"the smallest integer", ns::Value(static_cast<long long>(INT64_MIN)), false},
  };
  for (const Case& c : cases) {
    for (long long limited : {0LL, 1LL}) {
      for (const std::optional<std::string>& dayFormat : {std::optional<std::string>(), std::optional<std::string>("yyyy-MM-dd HH:mm")}) {
        SCOPED_TRACE(std::string(c.name) + (limited ? ", limited" : "") + (dayFormat ? ", to 23:59" : ""));
        const ns::Dictionary linkTemplate{{"limitexpiredays", limited}, {"allowexpiredays", c.days}};
        const double ends[] = {
            static_cast<double>(ExternalLinkRules::newLinkEndTime(linkTemplate, now, dayFormat)),
            static_cast<double>(InternalLinkRules::newVisitorExpiry(linkTemplate, now, dayFormat)),
            InternalLinkRules::settingsDefaultExpiry(linkTemplate, now, dayFormat) * 1e6,
        };
        for (std::size_t i = 0; i < std::size(ends); ++i) {
          SCOPED_TRACE(i);
          const double end = ends[i];
          EXPECT_LE(std::abs(end), static_cast<double>(INT64_MAX));
          // A limited template allows at most 30 days; a count below zero
          // stays before now.
          if (limited && c.later) {
            EXPECT_GT(end, nowMicros + 28 * 86400e6);
            EXPECT_LT(end, nowMicros + 31 * 86400e6);
          } else if (c.later) {
            EXPECT_GT(end, nowMicros + century);
          } else {
            EXPECT_LT(end, nowMicros - century);
          }
        }
      }
    }
  }
}

}  // namespace
