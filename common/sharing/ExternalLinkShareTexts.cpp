#include "common/sharing/ExternalLinkShareTexts.h"

#include <algorithm>

#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Text.h"

namespace ExternalLinkShareTexts {

std::string changeNumberToDateString(std::int64_t microseconds, const std::string& dateFormat) {
  ns::DateFormatter formatter;
  formatter.setDateFormat(dateFormat);
  const std::int64_t seconds = microseconds / 1000000;
  return formatter.stringFromDate(ns::Date::dateWithTimeIntervalSince1970(static_cast<double>(seconds)));
}

Pieces makePieces(const ns::Dictionary& linkInfo, const std::string& address, const std::string& title,
                  const Labels& labels) {
  Pieces p;
  p.address = address;
  p.title = title;
  const ns::Value* endtime = linkInfo.find("endtime");
  p.expiryLine = "\n" + labels.validDate +
                 changeNumberToDateString(endtime ? endtime->integerValue() : 0, labels.dateFormat);
  const ns::Value* password = linkInfo.find("password");
  if (password && !password->stringValue().empty())
    p.passwordLine = "\n" + labels.visitPassword + password->stringValue();
  p.addressLine = "\n" + labels.clickToView + address;
  return p;
}

std::string copyText(const Pieces& p) { return p.address + p.passwordLine + p.expiryLine; }

std::string messageBody(const Pieces& p) { return p.title + p.addressLine + p.passwordLine + p.expiryLine; }

std::string messengerDescription(const Pieces& p) { return p.passwordLine + p.expiryLine; }

std::string withoutLineFeeds(std::string_view text) {
  std::string out(text);
  std::erase(out, '\n');
  return out;
}

std::string keepStartAndEnd(const std::string& text, std::size_t units, std::size_t from) {
  const std::size_t length = ns::utf16Length(text);
  std::size_t headEnd = 0;
  if (units > 0) {
    const ns::Range last = ns::rangeOfComposedCharacterSequenceAtIndex(text, std::min(units, length) - 1);
    headEnd = units >= length ? length : last.location + last.length;
  }
  std::size_t tailStart = length;
  if (from < length) tailStart = ns::rangeOfComposedCharacterSequenceAtIndex(text, from).location;
  tailStart = std::max(tailStart, headEnd);
  return ns::substringToIndex(text, headEnd) + ns::substringFromIndex(text, tailStart);
}

std::string qqTitle(const std::string& title) {
  const std::size_t length = ns::utf16Length(title);
  std::string cut = title;
  if (length >= kQQLongTitle)
    cut = keepStartAndEnd(title, 90, length - 38);
  else if (length < kQQShortTitle)
    cut = title + std::string(14, ' ');
  return withoutLineFeeds(cut);
}

std::string weiboText(const Pieces& p) {
  const std::string tail = p.addressLine + p.expiryLine;
  const std::size_t t = ns::utf16Length(tail);
  const std::size_t length = ns::utf16Length(p.title);
  std::string title = p.title;
  if (t + length > kWeiboLimit) {
    // What the tail leaves of the 140, less the title's own last 8 units.
    const std::size_t head = t < kWeiboLimit - 8 ? kWeiboLimit - 8 - t : 0;
    title = keepStartAndEnd(p.title, head, length > 8 ? length - 8 : 0);
  }
  return title + tail;
}

}  // namespace ExternalLinkShareTexts
