/*
 * Fills a message record from one server entry and derives what the list shows from it.
 * initWithDict copies the raw values, and the other methods work on those fields, leaving the date
 * and height rules to messagerules. One mutex guards the thumbnail path and status; the other
 * fields have no lock.
 */
#include "common/metadata/MessageRecord.h"

#include "common/errors/TextPlaceholders.h"
#include "common/metadata/MessageRules.h"

void MessageRecord::initWithDict(const ns::Dictionary& dict) {
  accessorName = dict.get("accessorname");
  accessorType = dict.get("accessortype");
  csf = dict.get("csf");
  msgID = dict.get("id");
  isdir = dict.get("isdir");
  isread = dict.get("isread");
  allowValue = dict.get("allowvalue");
  denyValue = dict.get("denyvalue");
  sender = dict.get("sender");
  type = dict.get("type");
  url = dict.get("url");
  time = dict.get("time");
  end = dict.get("end");
  // Clears the thumbnail state left by an earlier fill. Each setter locks separately, so a reader
  // may see the new path with the old status.
  setCachePath("");
  setCacheStatus(0);
  duedate = dict.get("duedate");
  duecontent = dict.get("remindcontent");
  // Must follow the duedate and time assignments, which it reads.
  getDuedays();
  nums = type;
}

std::string MessageRecord::cachePath() const {
  std::lock_guard lock(cacheMutex_);
  return cachePath_;
}

void MessageRecord::setCachePath(std::string path) {
  std::lock_guard lock(cacheMutex_);
  cachePath_ = std::move(path);
}

std::int64_t MessageRecord::cacheStatus() const {
  std::lock_guard lock(cacheMutex_);
  return cacheStatus_;
}

void MessageRecord::setCacheStatus(std::int64_t status) {
  std::lock_guard lock(cacheMutex_);
  cacheStatus_ = status;
}

std::int64_t MessageRecord::getDuedays() {
  const std::int64_t days = messagerules::dueDays(duedate, time);
  duedays = ns::Value(static_cast<long long>(days));
  return days;
}

float MessageRecord::getModelHeight() const {
  return static_cast<float>(messagerules::recordHeight(type, allowValue, denyValue));
}

// An absent or null mark counts as read.
bool MessageRecord::isUnread() const { return !isread.isNilOrNull() && isread.integerValue() == 0; }

std::string MessageRecord::idText() const { return msgID.isNilOrNull() ? std::string() : msgID.stringValue(); }

namespace messagerules {

double listRowHeightOf(const MessageRecord& record, std::string_view daysTemplate, bool isPhone, double screenWidth) {
  // Uses the stored duedays, so a changed duedate or time needs getDuedays() first.
  const std::string days = fillTextPlaceholders(daysTemplate, {std::to_string(record.duedays.integerValue())});
  return listRowHeight(record.type, record.allowValue, record.denyValue, days, isPhone, screenWidth);
}

std::string messageFileName(const ns::Value& url) {
  std::string name = lastComponent(url.isNilOrNull() ? std::string() : url.stringValue());
  // A name "re\nport.txt" becomes "report.txt".
  std::erase(name, '\n');
  std::erase(name, '\r');
  return name;
}

}  // namespace messagerules
