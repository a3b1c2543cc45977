#include "common/sharing/ExternalLinkRules.h"

#include <cmath>

#include "common/sharing/InternalLinkRules.h"

namespace ExternalLinkRules {

bool namesLinkHost(const ns::Dictionary& answer) {
  const ns::Value& host = answer.get("host");
  return host.isString() && !host.string().empty();
}

std::int64_t newLinkPerm(const ns::Dictionary& linkTemplate, bool isFolder) {
  const std::int64_t perm = linkTemplate["defaultperm"].integerValue();
  return perm <= 3 || isFolder ? perm : perm - 4;
}

std::int64_t newLinkEndTime(const ns::Dictionary& linkTemplate, ns::Date now,
                            const std::optional<std::string>& dayFormat) {
  const std::int64_t days = linkTemplate["allowexpiredays"].integerValue();
  const double offset =
      linkTemplate["limitexpiredays"].boolValue() && days >= 31 ? 2592000.0 : static_cast<double>(days) * 86400.0;
  double seconds = InternalLinkRules::keptInEndSpan(std::trunc(now.timeIntervalSince1970() + offset));
  if (dayFormat) seconds = InternalLinkRules::keptInEndSpan(InternalLinkRules::lastMinuteRule(seconds, *dayFormat));
  return static_cast<std::int64_t>(seconds * 1000000.0);
}

void fillNewLinkDefaults(ns::Dictionary& linkInfo, const ns::Dictionary& linkTemplate, bool isFolder, ns::Date now,
                         const std::optional<std::string>& dayFormat) {
  linkInfo.set("perm", newLinkPerm(linkTemplate, isFolder));
  linkInfo.set("endtime", newLinkEndTime(linkTemplate, now, dayFormat));
  if (linkTemplate["accesspassword"].boolValue()) linkInfo.set("password", kPendingPassword);
  const ns::Value& allowed = linkTemplate["allowaccesstimes"];
  // Without a count in the template the link stays unlimited rather than
  // losing the key the save needs.
  linkInfo.set("limittimes",
               linkTemplate["limitaccesstimes"].boolValue() && allowed.isNumber() ? allowed.integerValue() : -1);
}

void addDefaultWatermarkConfig(ns::Dictionary& linkInfo) {
  if (linkInfo.contains("watermarkconfig")) return;
  ns::Dictionary config;
  for (const char* part : {"date", "text", "user"}) config.set(part, ns::Dictionary{{"enabled", false}});
  linkInfo.set("watermarkconfig", config);
}

SwitchState passwordSwitch(const ns::Dictionary& linkInfo, const ns::Dictionary& linkTemplate) {
  const ns::Value& password = linkInfo["password"];
  const bool on = password.isString() && !password.string().empty();
  return {on, !on || !linkTemplate["accesspassword"].boolValue()};
}

SwitchState openTimesSwitch(std::int64_t limittimes, const ns::Dictionary& linkTemplate) {
  if (limittimes == -1) return {false, true};
  return {limittimes != 0, !linkTemplate["limitaccesstimes"].boolValue()};
}

std::int64_t limitTimesTurnedOn(std::int64_t limittimes, const ns::Dictionary& linkTemplate) {
  if (limittimes != -1) return limittimes;
  const ns::Value& allowed = linkTemplate["allowaccesstimes"];
  return allowed.isNumber() ? allowed.integerValue() : -1;
}

bool linkSwitchRefused(const ns::Dictionary& linkTemplate, bool isFile, bool isNewOpenProtocol) {
  const std::int64_t allowed = linkTemplate["allowperm"].integerValue();
  const bool uploadOnly = isNewOpenProtocol ? allowed == 4 : allowed > 3;
  return isFile && linkTemplate["defaultperm"].integerValue() == 4 && uploadOnly;
}

Relock relockAfterRefusal(const ns::Dictionary& linkTemplate, bool passwordOn, bool openTimesOn) {
  return {linkTemplate["accesspassword"].boolValue() && passwordOn,
          linkTemplate["limitaccesstimes"].boolValue() && openTimesOn};
}

bool openCountRefused(const std::string& text, const std::string& maxTimes, bool isForce) {
  return isForce && ns::integerValueOfText(text) > ns::integerValueOfText(maxTimes);
}

std::string binaryDigits(std::int64_t n) {
  std::string digits;
  for (;;) {
    digits.insert(0, std::to_string(n % 2));
    const bool last = n == -1 || n == 0 || n == 1;
    n /= 2;
    if (last) break;
  }
  return digits;
}

bool digitBit(const std::string& digits, std::int64_t r) {
  const std::int64_t index = static_cast<std::int64_t>(digits.size()) - 1 - r;
  return index >= 0 && r >= 0 && digits[static_cast<std::size_t>(index)] == '1';
}

std::int64_t reducedMaxPerm(std::int64_t maxPerm, bool isFile) { return isFile && maxPerm > 3 ? maxPerm - 4 : maxPerm; }

std::string templateDigits(std::int64_t originalPerm, std::int64_t reducedMax) {
  return binaryDigits(originalPerm | reducedMax);
}

Tap tapRow(std::int64_t perm, std::int64_t row, const std::string& maxDigits) {
  const std::string digits = binaryDigits(perm);
  if (digitBit(digits, row)) {
    switch (row) {
      case 2: return {perm - 4, false};
      case 1: return {perm - 2, false};
      case 0: return {digitBit(digits, 1) ? perm - 3 : perm - 1, false};
      default: return {perm, false};
    }
  }
  if (row >= static_cast<std::int64_t>(maxDigits.size()) || !digitBit(maxDigits, row)) return {perm, true};
  switch (row) {
    case 2: return {perm + 4, false};
    case 1: return {digitBit(digits, 0) ? perm + 2 : perm + 3, false};
    case 0: return {perm + 1, false};
    default: return {perm, false};
  }
}

bool exceedsMax(std::int64_t perm, const std::string& maxDigits) {
  const std::string digits = binaryDigits(perm);
  if (digits.size() > maxDigits.size()) return true;
  for (std::int64_t r = 0; r < static_cast<std::int64_t>(digits.size()); ++r)
    if (digitBit(digits, r) && !digitBit(maxDigits, r)) return true;
  return false;
}

std::string limitNotice(bool isFile, std::int64_t reducedMax, const std::string& allowedNames,
                        const std::function<std::string(std::string_view)>& localized) {
  if (isFile && reducedMax == 0) return localized("您没有可配置的文件权限，请联系管理员");
  return fillFormat(localized("管理员已限制您可设定的访问权限为\"%@\""), {allowedNames});
}

std::vector<std::string> permNameKeys(std::int64_t perm) {
  switch (perm) {
    case 1: return {"预览"};
    case 3: return {"预览", "下载"};
    case 4: return {"上传"};
    case 5: return {"预览", "上传"};
    case 7: return {"预览", "下载", "上传"};
    default: return {};
  }
}

}  // namespace ExternalLinkRules

namespace ExternalLinkRules {

std::string fillFormat(std::string_view format, std::initializer_list<std::string_view> values) {
  std::string out;
  auto next = values.begin();
  std::size_t at = 0;
  while (at < format.size()) {
    const std::size_t hit = format.find("%@", at);
    if (hit == std::string_view::npos || next == values.end()) {
      out.append(format.substr(at));
      break;
    }
    out.append(format.substr(at, hit - at));
    out.append(*next++);
    at = hit + 2;
  }
  return out;
}

}  // namespace ExternalLinkRules
