/*
 * Turns a link template into dates and permission bits for internal links, beside describing the
 * call that fetches it. The end times are built in layers: the small helpers read the template's
 * two expiry keys, endAfterDays makes a moment of a day count, and the public methods choose which
 * count goes in. Units differ on the way: moments are seconds until endAfterDays returns
 * microseconds, while latestEndDate stays with a date. The current time comes in as an argument,
 * so one now gives matching results across the methods.
 */
#include "newgen/requests/sharing/PXDGetInterLinkTemplateRequest.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/sharing/InternalLinkRules.h"
#include "common/sharing/LinkTemplateAnswers.h"
#include "newgen/requests/sharing/PXDSharingTables.h"
#include "platform/foundation/Calendar.h"

namespace {

constexpr double kDay = 86400;

// Now plus N days in whole seconds, kept where an end can be written.
double secondsAfterDays(std::int64_t days, ns::Date now) {
  // The sum is made in double, so a huge day count cannot overflow an integer; the bound comes
  // last so that it holds for the value handed on. 30 days add 2592000 seconds.
  return InternalLinkRules::keptInEndSpan(std::floor(now.timeIntervalSince1970() + static_cast<double>(days) * kDay));
}

// "allowexpiredays" as whole days, or the fallback.
std::int64_t allowedDays(const ns::Dictionary& t) { return t.get("allowexpiredays").integerValue(); }
bool expiryLimited(const ns::Dictionary& t) { return t.get("limitexpiredays").boolValue(); }

// N days from now in whole seconds, at 23:59 of the day before unless it is
// at 23:59 already.
std::int64_t endAfterDays(std::int64_t days, ns::Date now) {
  ns::Date moment = ns::Date::dateWithTimeIntervalSince1970(secondsAfterDays(days, now));
  const ns::Calendar calendar = ns::Calendar::currentCalendar();
  // Hour and minute are read on the current calendar, so 23:59 is meant in local time. A moment
  // already within that minute keeps its seconds.
  const ns::DateComponents at = calendar.components_fromDate(ns::CalendarUnitHour | ns::CalendarUnitMinute, moment);
  if (at.hour != 23 || at.minute != 59) {
    // At 10:15 on 1 March, 30 days lead to 31 March 10:15, and the end becomes 30 March 23:59:00.
    // One day leads to 23:59 of today.
    ns::DateComponents dayBefore = calendar.components_fromDate(
        ns::CalendarUnitYear | ns::CalendarUnitMonth | ns::CalendarUnitDay, moment.dateByAddingTimeInterval(-kDay));
    dayBefore.hour = 23;
    dayBefore.minute = 59;
    dayBefore.second = 0;
    // When the calendar can make no date of the components, the unmoved moment is the end.
    moment = calendar.dateFromComponents(dayBefore).value_or(moment);
  }
  // The cast drops any fraction before the scaling, so the result is a whole number of seconds
  // written in microseconds.
  return static_cast<std::int64_t>(moment.timeIntervalSince1970()) * 1000000;
}

// The days of a limited template: the template's, at most 30.
std::int64_t limitedDays(const ns::Dictionary& t) { return allowedDays(t) < 31 ? allowedDays(t) : 30; }

}  // namespace

kit::ClassTokenPtr PXDGetInterLinkTemplateRequest::classToken() {
  static const kit::ClassTokenPtr token =
      kit::ClassToken::of<PXDGetInterLinkTemplateRequest>("PXDGetInterLinkTemplateRequest");
  return token;
}

PXDSharingRequest::Call PXDGetInterLinkTemplateRequest::call() const {
  return {"/perm1", "getinternallinktemplate", accessControlPort(), std::nullopt};
}

std::shared_ptr<const ErrorTable> PXDGetInterLinkTemplateRequest::errorTable() const {
  return PXDSharingTables::sharingQuery(className());
}

ns::Dictionary PXDGetInterLinkTemplateRequest::builtInTemplate() { return LinkTemplateAnswers::internalBuiltIn(); }

ns::Dictionary PXDGetInterLinkTemplateRequest::templateOf(const PXDRequestOutcome& outcome) {
  return LinkTemplateAnswers::internalTemplateOf(outcome);
}

std::int64_t PXDGetInterLinkTemplateRequest::archiveDefaultPerm(std::int64_t defaultPerm) {
  // display, preview, download, copy, create, modify, delete
  static constexpr std::int64_t kOrder[] = {1, 2, 4, 64, 8, 16, 32};
  // The bits are gathered in the fixed order above, so a position tells which bits came before: 16
  // can stand at index 5 only when the five before it are all set. Reordering the list would
  // change the outcome.
  std::vector<std::int64_t> present;
  for (std::int64_t bit : kOrder)
    if (defaultPerm == 127 || (defaultPerm & bit)) present.push_back(bit);
  std::int64_t adjusted = defaultPerm;
  // 95 has six bits with 16 at index 5 and gives 79. 63 lacks 64, so index 5 holds 32 and nothing
  // is taken off.
  if (present.size() >= 6 && present[5] == 16) adjusted -= 16;
  if (present.size() >= 7 && present[6] == 32) adjusted -= 32;
  return adjusted;
}

ns::Dictionary PXDGetInterLinkTemplateRequest::withArchiveDefaultPerm(ns::Dictionary linkTemplate) {
  const std::int64_t preset = linkTemplate.get("defaultperm").integerValue();
  linkTemplate.set("defaultperm", static_cast<long long>(archiveDefaultPerm(preset)));
  return linkTemplate;
}

std::int64_t PXDGetInterLinkTemplateRequest::newVisitorEndTime(const ns::Dictionary& linkTemplate, ns::Date now) {
  if (expiryLimited(linkTemplate)) return endAfterDays(limitedDays(linkTemplate), now);
  // The limit is tested first, so -1 means for ever only in a template without one.
  if (allowedDays(linkTemplate) == -1) return -1;
  return endAfterDays(allowedDays(linkTemplate), now);
}

std::int64_t PXDGetInterLinkTemplateRequest::suggestedEndTime(const ns::Dictionary& linkTemplate, ns::Date now) {
  // This is the one case where newVisitorEndTime would answer -1 for no end; a picker needs a real
  // date.
  if (!expiryLimited(linkTemplate) && allowedDays(linkTemplate) == -1) return endAfterDays(30, now);
  return newVisitorEndTime(linkTemplate, now);
}

std::optional<ns::Date> PXDGetInterLinkTemplateRequest::latestEndDate(const ns::Dictionary& linkTemplate,
                                                                      ns::Date now) {
  if (!expiryLimited(linkTemplate)) return std::nullopt;
  // The template's own number counts here, without the cap of 30 and without the move to 23:59: a
  // limit of 90 gives a new visitor 30 days, yet the picker reaches 90.
  return ns::Date::dateWithTimeIntervalSince1970(secondsAfterDays(allowedDays(linkTemplate), now));
}
