// The message centre's rules, the same in both generations: days left of a
// reminder, the row heights, and the thumbnail's square crop and cache file
// name. Which messages are listed, their order and the unread count are in
// common/store/UnreadMessages.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"
#include "platform/uikit/Geometry.h"

namespace messagerules {

inline constexpr std::int64_t kReminderKind = 28;
inline constexpr double kRowHeight = 140;
// A share that grants and denies: two permission lines.
inline constexpr double kTwoPermissionsRowHeight = 166;
// A reminder whose days line is wider than the list allows.
inline constexpr double kLongReminderRowHeight = 158;

// Whole days from the message time to the expiry, plus one; 1 when less
// than a second is left (or the date is past); -1 without an expiry
// (absent or -1). An absent time counts as 0.
std::int64_t dueDays(const ns::Value& duedate, const ns::Value& time);

// A record's own height: 166 for a share (not a reminder) that grants and
// denies, otherwise 140.
double recordHeight(const ns::Value& type, const ns::Value& allowValue, const ns::Value& denyValue);
// The width the list allows a reminder's days line: the screen's width
// minus 150 on a phone, 171 elsewhere.
double reminderLineLimit(bool isPhone, double screenWidth);
// A list row: a reminder gets 158 when its days line (14-point system font)
// is wider than the limit, else 140; a share its record's height.
double listRowHeight(const ns::Value& type, const ns::Value& allowValue, const ns::Value& denyValue,
                     std::string_view daysLine, bool isPhone, double screenWidth);
// The cell's layout width: the screen's width on a phone, 321 elsewhere.
double cellLayoutWidth(bool isPhone, double screenWidth);
// The width of a line in the 14-point system font.
double lineWidth(std::string_view text);

// The centred square of a picture of that size.
ui::Rect squareCrop(ui::Size size);
// The cache file's name: the document id's last object id, ".", and the
// extension of the name path's last component (possibly empty), made one
// path component.
std::string thumbnailCacheName(std::string_view docid, std::string_view namePath);
// The last "/"-separated component of a name path.
std::string lastComponent(std::string_view path);

}  // namespace messagerules
