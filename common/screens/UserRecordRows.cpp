#include "common/screens/UserRecordRows.h"

namespace userrecord {

namespace {

std::string textOf(const ns::Dictionary& record, std::string_view key) {
  const ns::Value& v = record.get(key);
  return v.isString() ? v.string() : std::string();
}

}  // namespace

std::string userTypeKey(const ns::Value& usertype) {
  if (!usertype.isNumber() && !usertype.isString()) return {};
  switch (usertype.integerValue()) {
    case 1: return "本地用户";
    case 2: return "域用户";
    case 3: return "第三方认证用户";
    default: return {};
  }
}

std::string departmentText(const ns::Value& directdepinfos) {
  if (directdepinfos.isArray() && !directdepinfos.array().empty()) {
    const ns::Value& name = directdepinfos.array().front()["name"];
    if (name.isString()) return name.string();
  }
  return " ";
}

Sections sectionsOf(const ns::Dictionary& record, const Lookup& lookup) {
  const std::string typeKey = userTypeKey(record.get("usertype"));
  return {
      {{"头像", ""},
       {"用户名", textOf(record, "account")},
       {"显示名", textOf(record, "name")},
       {"用户类型", typeKey.empty() ? std::string() : lookup(typeKey)}},
      {{"直属部门", departmentText(record.get("directdepinfos"))}},
      {{"邮箱", textOf(record, "mail")}},
  };
}

}  // namespace userrecord
