// The external link's shared logic (both generations' external-link
// screens): a new link's settings from the administrator's template, the
// template's locks on the settings' switches and the permission picker's
// tick rules. The screens carry the results out.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/Value.h"

namespace ExternalLinkRules {

// The password a link shows while the server is still to make one; it never
// leaves the device.
inline constexpr const char* kPendingPassword = "●●●●";

// The link host's answer names the "host" the links' addresses are built on.
bool namesLinkHost(const ns::Dictionary& answer);

// ---- a new link's settings (permission mask: 1 preview, 2 download, 4
// upload, which a file's link never grants)

// The template's "defaultperm", less 4 for a file when it holds upload.
std::int64_t newLinkPerm(const ns::Dictionary& linkTemplate, bool isFolder);
// Microseconds since 1970, whole seconds: "allowexpiredays" days from now
// (at most 30 while "limitexpiredays"). With a day format (the new
// generation's localised "yyyy-MM-dd HH:mm"), then 23:59 of the day before
// unless the time already reads 23:59; the old generation gives none and
// keeps the time of day.
std::int64_t newLinkEndTime(const ns::Dictionary& linkTemplate, ns::Date now,
                            const std::optional<std::string>& dayFormat);
// Fills "perm", "endtime", "limittimes" ("allowaccesstimes" while
// "limitaccesstimes", else -1) and, when the template requires one, the
// pending "password" of a document without link.
void fillNewLinkDefaults(ns::Dictionary& linkInfo, const ns::Dictionary& linkTemplate, bool isFolder, ns::Date now,
                         const std::optional<std::string>& dayFormat);
// Settings without "watermarkconfig" get "date", "text" and "user", each
// with "enabled" false; a configuration present stays as it is.
void addDefaultWatermarkConfig(ns::Dictionary& linkInfo);

// ---- the template's locks on the settings' switches

struct SwitchState {
  bool on = false;
  bool enabled = true;
  bool operator==(const SwitchState&) const = default;
};
// The password switch: on with a non-empty password; a required password
// cannot be switched off again.
SwitchState passwordSwitch(const ns::Dictionary& linkInfo, const ns::Dictionary& linkTemplate);
// The open-count switch for "limittimes": -1 is off and free; a count is on
// unless 0, and fixed while the template enforces a limit.
SwitchState openTimesSwitch(std::int64_t limittimes, const ns::Dictionary& linkTemplate);
// "limittimes" after the open-count switch was turned on: the template's
// "allowaccesstimes" in place of -1 (-1 kept when the template has none).
std::int64_t limitTimesTurnedOn(std::int64_t limittimes, const ns::Dictionary& linkTemplate);
// The link switch may not be turned on: a file whose template gives a new
// link upload alone and allows nothing else (newer protocol: "allowperm" 4;
// older: above 3).
bool linkSwitchRefused(const ns::Dictionary& linkTemplate, bool isFile, bool isNewOpenProtocol);
// After the server refused a save: the switches the template requires that
// are on are locked again.
struct Relock {
  bool password = false;
  bool openTimes = false;
};
Relock relockAfterRefusal(const ns::Dictionary& linkTemplate, bool passwordOn, bool openTimesOn);

// ---- the open-count input

// OK is refused: the maximum binds and the text reads (as an integer, from
// its leading digits) above the maximum's reading.
bool openCountRefused(const std::string& text, const std::string& maxTimes, bool isForce);

// ---- the permission picker

// Base-2 digits of n, most significant first ("0" for 0).
std::string binaryDigits(std::int64_t n);
// Bit r of a digit string; beyond its length 0.
bool digitBit(const std::string& digits, std::int64_t r);
// The administrator's maximum as it binds: a file loses upload.
std::int64_t reducedMaxPerm(std::int64_t maxPerm, bool isFile);
// The rows that exist: the link's own permission or the reduced maximum.
std::string templateDigits(std::int64_t originalPerm, std::int64_t reducedMax);
// A tap on row r: the new permission, or refused (the maximum lacks the bit
// switched on; the permission stays). Preview off takes download off,
// download on brings preview on.
struct Tap {
  std::int64_t perm = 0;
  bool refused = false;
};
Tap tapRow(std::int64_t perm, std::int64_t row, const std::string& maxDigits);
// Some bit of perm lies outside the reduced maximum.
bool exceedsMax(std::int64_t perm, const std::string& maxDigits);
// The picker's limit notice: the file text when a file may be granted
// nothing, else the limit format with the allowed names; `localized` looks
// the keys up in the caller's generation.
std::string limitNotice(bool isFile, std::int64_t reducedMax, const std::string& allowedNames,
                        const std::function<std::string(std::string_view)>& localized);

// The localisation keys of a mask's names on the settings' permission row
// (1, 3, 4, 5, 7; none for other masks), joined there by "/".
std::vector<std::string> permNameKeys(std::int64_t perm);

}  // namespace ExternalLinkRules

namespace ExternalLinkRules {
// The format with each "%@" in turn replaced by the next value; further
// "%@" stay as written, and nothing in the values is read as a format.
std::string fillFormat(std::string_view format, std::initializer_list<std::string_view> values);
}  // namespace ExternalLinkRules
