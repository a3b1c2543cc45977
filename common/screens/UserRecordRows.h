// The rows of the personal information screens of both generations, read
// from the user's record: avatar, account, display name and user type; the
// direct department; the mail.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"

namespace userrecord {

struct Row {
  std::string labelKey;  // the looked-up label's key
  std::string value;     // shown as it is ("" for the avatar row)
};
using Sections = std::vector<std::vector<Row>>;
using Lookup = std::function<std::string(std::string_view key)>;

// The user-type key of "usertype" (a number or numeric text): 1 "本地用户",
// 2 "域用户", 3 "第三方认证用户"; "" for anything else.
std::string userTypeKey(const ns::Value& usertype);
// The first direct department's "name", or a single blank.
std::string departmentText(const ns::Value& directdepinfos);
// The three sections; a missing or non-text "account", "name" or "mail", or an
// unknown user type, gives an empty value.
Sections sectionsOf(const ns::Dictionary& record, const Lookup& lookup);

}  // namespace userrecord
