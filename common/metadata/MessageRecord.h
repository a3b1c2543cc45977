// One message of either generation's message centre: a share given or
// withdrawn, or an expiry reminder, with every value as the server sent it
// (absent when the entry lacks its key), the days left of a reminder, and
// the cell's thumbnail state. Each generation's record class is a thin
// subclass naming itself.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

class MessageRecord : public ns::Object {
 public:
  void initWithDict(const ns::Dictionary& dict);

  ns::Value accessorName;
  ns::Value accessorType;
  ns::Value csf;
  ns::Value msgID;
  ns::Value isdir;
  ns::Value isread;
  ns::Value allowValue;
  ns::Value denyValue;
  ns::Value sender;
  ns::Value type;
  ns::Value url;
  ns::Value time;
  ns::Value end;
  ns::Value duedate;
  ns::Value duecontent;
  ns::Value duedays;
  ns::Value nums;

  // The thumbnail state the cell keeps (read on the thumbnail queue): the
  // saved file's path, "" until then; 2 once the server said the document
  // is gone or not readable.
  std::string cachePath() const;
  void setCachePath(std::string path);
  std::int64_t cacheStatus() const;
  void setCacheStatus(std::int64_t status);

  // Days left by the shared rule, stored in duedays.
  std::int64_t getDuedays();
  float getModelHeight() const;
  // "isread" present and 0.
  bool isUnread() const;
  // The id as text, "" when absent.
  std::string idText() const;

 private:
  mutable std::mutex cacheMutex_;
  std::string cachePath_;
  std::int64_t cacheStatus_ = 0;
};

namespace messagerules {

// The row that now holds the message with that id; nothing when it is gone.
// A read answer marks this row, never the one remembered when the request
// went out: a reload in between may have moved the message.
template <class Record>
std::optional<std::size_t> rowOfMessage(const std::vector<std::shared_ptr<Record>>& records, const std::string& msgid) {
  for (std::size_t row = 0; row < records.size(); ++row)
    if (records[row] && records[row]->idText() == msgid) return row;
  return std::nullopt;
}

// A list row's height for the record: a reminder's days template (as looked
// up) filled with its days, -1 included, measured against the device's limit.
double listRowHeightOf(const MessageRecord& record, std::string_view daysTemplate, bool isPhone, double screenWidth);
// The file name a message shows: its name path's last component without
// line breaks.
std::string messageFileName(const ns::Value& url);

}  // namespace messagerules
