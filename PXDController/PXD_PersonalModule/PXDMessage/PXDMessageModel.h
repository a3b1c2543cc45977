// One message of the message centre: a share given or withdrawn, or an
// expiry reminder, with every value as the server sent it (absent when the
// entry lacks its key), the days left of a reminder, and the cell's
// thumbnail state.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

class PXDMessageModel : public ns::Object {
 public:
  static std::shared_ptr<PXDMessageModel> msgModelWithDict(const ns::Dictionary& dict);
  void initWithDict(const ns::Dictionary& dict);
  std::string className() const override { return "PXDMessageModel"; }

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

  // The thumbnail state the cell keeps (its fetch may write from another
  // queue): the saved file's path, "" until then; 2 once the server said the
  // document is gone or not readable.
  std::string cachePath() const;
  void setCachePath(std::string path);
  std::int64_t cacheStatus() const;
  void setCacheStatus(std::int64_t status);

  // Days left by the shared rule, stored in duedays.
  std::int64_t getDuedays();
  float getModelHeight() const;
  // "isread" present and 0.
  bool isUnread() const;

 private:
  mutable std::mutex cacheMutex_;
  std::string cachePath_;
  std::int64_t cacheStatus_ = 0;
};
