/*
 * Derives the numbers and names a message row needs from raw record values, keeping no state. The
 * list row height builds on the record height and the measured days line, while the cache name
 * joins two last path components.
 */
#include "common/metadata/MessageRules.h"

#include "common/store/CachePaths.h"
#include "common/transfer/DownloadSteps.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/TextLayout.h"

namespace messagerules {

namespace {

// Times are counted in microseconds, so a day is 86400000000.
constexpr std::int64_t kSecond = 1000000;
constexpr std::int64_t kDay = 86400 * kSecond;

bool isPresent(const ns::Value& v) { return !v.isNilOrNull(); }

}  // namespace

std::int64_t dueDays(const ns::Value& duedate, const ns::Value& time) {
  if (!isPresent(duedate) || duedate.integerValue() == -1) return -1;
  const std::int64_t d = duedate.integerValue() - (isPresent(time) ? time.integerValue() : 0);
  // Past dates must be caught before the division: two days overdue would otherwise give -2 + 1 =
  // -1, the answer for no expiry.
  if (d < kSecond) return 1;
  // Two and a half days left give 2 + 1 = 3; exactly one day gives 2.
  return d / kDay + 1;
}

double recordHeight(const ns::Value& type, const ns::Value& allowValue, const ns::Value& denyValue) {
  if (type.integerValue() == kReminderKind) return kRowHeight;
  if (allowValue.integerValue() > 0 && denyValue.integerValue() > 0) return kTwoPermissionsRowHeight;
  return kRowHeight;
}

double reminderLineLimit(bool isPhone, double screenWidth) { return isPhone ? screenWidth - 150 : 171; }

double listRowHeight(const ns::Value& type, const ns::Value& allowValue, const ns::Value& denyValue,
                     std::string_view daysLine, bool isPhone, double screenWidth) {
  if (type.integerValue() == kReminderKind)
    return lineWidth(daysLine) > reminderLineLimit(isPhone, screenWidth) ? kLongReminderRowHeight : kRowHeight;
  return recordHeight(type, allowValue, denyValue);
}

double cellLayoutWidth(bool isPhone, double screenWidth) { return isPhone ? screenWidth : 321; }

double lineWidth(std::string_view text) { return ui::sizeWithFont(std::string(text), ui::Font::systemFontOfSize(14)).width; }

ui::Rect squareCrop(ui::Size size) {
  const double w = size.width, h = size.height;
  // The longer side loses equal strips: 300 by 400 gives a 300 square at (0, 50), 400 by 300 one
  // at (50, 0).
  if (w < h) return ui::RectMake(0, (h - w) / 2, w, w);
  return ui::RectMake((w - h) / 2, 0, h, h);
}

std::string lastComponent(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  // A path ending in a slash yields an empty component.
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string thumbnailCacheName(std::string_view docid, std::string_view namePath) {
  return CachePaths::pathComponent(lastComponent(docid) + "." + DownloadSteps::pathExtension(lastComponent(namePath)));
}

}  // namespace messagerules
