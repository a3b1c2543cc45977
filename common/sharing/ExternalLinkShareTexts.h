// What the external link's share actions send, for both generations' share
// screens: the expiry, password and address lines, the texts of each
// channel, and the cuts that keep the QQ title and the Weibo text within
// their messengers' limits. Lengths count UTF-16 units, and no cut splits a
// character with its marks or an emoji sequence.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace ExternalLinkShareTexts {

// An expiry in microseconds since 1970 as the device's local time in the
// given date format (whole seconds, truncated toward zero).
std::string changeNumberToDateString(std::int64_t microseconds, const std::string& dateFormat);

// The localised labels the lines are made of.
struct Labels {
  std::string validDate;     // "有效期限："
  std::string visitPassword; // "访问密码："
  std::string clickToView;   // "点击查看："
  std::string dateFormat;    // "yyyy-MM-dd HH:mm"
};

// The pieces every channel's text is made of. The lines begin with a line
// feed; a link without password has an empty password line.
struct Pieces {
  std::string address;
  std::string title;
  std::string expiryLine;
  std::string passwordLine;
  std::string addressLine;
};
// From the link settings' "endtime" and "password", the address (empty
// while unknown) and the share title.
Pieces makePieces(const ns::Dictionary& linkInfo, const std::string& address, const std::string& title,
                  const Labels& labels);

// The pasteboard: address, password, expiry (no title).
std::string copyText(const Pieces& p);
// The SMS and mail body: title, address, password, expiry.
std::string messageBody(const Pieces& p);
// The messengers' description: password, expiry.
std::string messengerDescription(const Pieces& p);
// Every line feed taken out.
std::string withoutLineFeeds(std::string_view text);

// QQ's title: 128 units or more keep their first 90 and last 38 units, 114
// to 127 stay, shorter ones get 14 spaces; then the line feeds go.
inline constexpr std::size_t kQQLongTitle = 128;
inline constexpr std::size_t kQQShortTitle = 114;
std::string qqTitle(const std::string& title);
// Weibo's text: title, address line, expiry line, at most 140 units; a title
// that does not fit keeps what fits of its start and its last 8 units.
inline constexpr std::size_t kWeiboLimit = 140;
std::string weiboText(const Pieces& p);

// The text's first `units` units and its part from unit `from` on, joined;
// the first part is widened to the end of the character holding its last
// unit, the second starts at the beginning of the character holding unit
// `from` (and never before the first part's end).
std::string keepStartAndEnd(const std::string& text, std::size_t units, std::size_t from);

}  // namespace ExternalLinkShareTexts
