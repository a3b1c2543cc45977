#include "common/sharing/InternalLinkRules.h"

#include <cmath>

#include "common/model/FolderStructEntities.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Text.h"

namespace InternalLinkRules {

namespace {

constexpr std::int64_t kCopy = 64;

// "Between 5 and 32": create, modify or delete, before which copy stands.
bool isWriteBit(std::int64_t bit) { return bit > 4 && bit <= 32; }

void placeCopy(std::vector<std::int64_t>& bits) {
  auto at = std::find_if(bits.begin(), bits.end(), isWriteBit);
  bits.insert(at, kCopy);
}

std::vector<std::string> split(const std::string& text, std::string_view separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + separator.size())
    parts.push_back(text.substr(start, at - start));
  parts.push_back(text.substr(start));
  return parts;
}

std::string join(const std::vector<std::string>& parts, std::size_t count, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < count && i < parts.size(); ++i) {
    if (i) out += separator;
    out += parts[i];
  }
  return out;
}

// The text after the first n UTF-16 units.
std::string afterUnits(const std::string& text, std::size_t n) {
  const std::size_t length = ns::utf16Length(text);
  return n >= length ? std::string() : ns::substringWithUTF16Range(text, n, length - n);
}

}  // namespace

std::vector<std::int64_t> splitPermValue(std::int64_t value) {
  std::vector<std::int64_t> bits;
  bool copy = false;
  std::int64_t rest = value;
  if (value >= 127) {
    bits.push_back(value);
    copy = true;
    rest = 63;
  } else if (value == kCopy) {
    return {kCopy};
  } else if (value > kCopy) {
    copy = true;
    rest = value - kCopy;
  }
  for (std::int64_t bit : {32, 16, 8, 4, 2, 1}) {
    if (rest >= bit) {
      bits.insert(bits.begin(), bit);
      rest -= bit;
    }
  }
  if (copy) placeCopy(bits);
  return bits;
}

std::vector<std::int64_t> mergePermLists(const std::vector<std::int64_t>& a, const std::vector<std::int64_t>& b) {
  if (b.empty()) return a;
  std::vector<std::int64_t> merged = b;
  for (std::int64_t bit : a)
    if (std::find(merged.begin(), merged.end(), bit) == merged.end()) merged.push_back(bit);
  std::sort(merged.begin(), merged.end());
  if (merged.size() >= 2) {
    if (auto at = std::find(merged.begin(), merged.end(), kCopy); at != merged.end()) {
      merged.erase(at);
      placeCopy(merged);
    }
  }
  return merged;
}

std::optional<std::string> permNameKey(std::int64_t value) {
  switch (value) {
    case 1: return "显示";
    case 2: return "预览";
    case 4: return "下载";
    case 8: return "新建";
    case 16: return "修改";
    case 32: return "删除";
    case 64: return "复制";
    case 127: return "所有者";
    default: return std::nullopt;
  }
}

std::optional<std::string> permNameString(std::int64_t value, const Localise& localise) {
  const std::string owner = localise("所有者");
  std::optional<std::string> joined;
  for (std::int64_t bit : splitPermValue(value)) {
    auto key = permNameKey(bit);
    if (!key) continue;
    std::string name = localise(*key);
    if (name == owner) continue;
    joined = joined ? *joined + "/" + name : name;
  }
  return joined;
}

ns::Dictionary fallbackTemplate() {
  return ns::Dictionary{{"allowexpiredays", -1}, {"allowowner", 1},   {"allowperm", 127},
                        {"defaultowner", 0},     {"defaultperm", 71}, {"limitexpiredays", 0}};
}

ns::Dictionary archiveAdjusted(ns::Dictionary linkTemplate) {
  std::int64_t perm = linkTemplate["defaultperm"].integerValue();
  const auto bits = splitPermValue(perm);
  if (bits.size() >= 6 && bits[5] == 16) perm -= 16;
  if (bits.size() >= 7 && bits[6] == 32) perm -= 32;
  linkTemplate.set("defaultperm", perm);
  return linkTemplate;
}

std::string permErrorString(const ns::Dictionary& linkTemplate, const Localise& localise) {
  const std::int64_t allowed = linkTemplate["allowperm"].integerValue();
  std::string names = permNameString(allowed, localise).value_or("");
  if (allowed != 127 && linkTemplate["allowowner"].boolValue()) names += "/" + localise("所有者");
  return names;
}

void VisitorFields::takeDictionary(const ns::Dictionary& dict) {
  isOwner = dict["isOwner"];
  name = dict["name"];
  time = dict["time"];
  inheritpath = dict["inheritpath"];
  accessorid = dict["accessorid"];
  accessortype = dict.contains("accessortype") ? dict["accessortype"] : ns::Value("");
  parentDocid = dict["parentDocid"];
  createTime = dict["createTime"];
  modifyTime = dict["modifyTime"];
  inheritdocid = dict["inheritdocid"];
  isOpenPath = 0;
  isNewAdded = 0;
}

float VisitorFields::modelHeight(const std::optional<std::string>& userID) const {
  const bool inherited = !inheritpath.stringValue().empty();
  if (isOwner.integerValue() == 1)
    return userID && accessorid.isString() && accessorid.string() == *userID && !inherited ? 146.0f : 176.0f;
  const bool allows = allowPerm.integerValue() > 0, denies = prohibitPerm.integerValue() > 0;
  if (allows && denies) return 206.0f;
  if (allows || denies || inherited) return 176.0f;
  return 0.0f;
}

std::string VisitorFields::inheritedLinkPath(const std::string& linkText, const std::string& prefix,
                                             NameJoin nameJoin) const {
  const std::string inherit = inheritpath.stringValue();
  const std::size_t textLength = ns::utf16Length(linkText);
  if (textLength < ns::utf16Length(prefix) || ns::utf16Length(inherit) < 6 || textLength < 6) return "";
  const auto names = split(afterUnits(linkText, ns::utf16Length(prefix)), "/");
  const auto ids = split(afterUnits(parentDocid.stringValue(), 6), "/");
  const auto inheritedIds = split(afterUnits(inherit, 6), "/");
  if (ids.size() < 2) return "";
  std::size_t same = 0;
  while (same < ids.size() && same < inheritedIds.size() && ids[same] == inheritedIds[same]) ++same;
  if (nameJoin == NameJoin::Plain) return prefix + join(names, same, "/");
  std::string path;
  for (std::size_t i = 0; i < same && i < names.size(); ++i) path += (path.empty() ? "" : "/") + names[i];
  return prefix + path;
}

double keptInEndSpan(double seconds) { return std::clamp(seconds, kEarliestEndSeconds, kLatestEndSeconds); }

std::int64_t newVisitorExpiry(const ns::Dictionary& linkTemplate, ns::Date now,
                              const std::optional<std::string>& dayFormat) {
  const std::int64_t days = linkTemplate["allowexpiredays"].integerValue();
  double seconds = now.timeIntervalSince1970();
  if (linkTemplate["limitexpiredays"].boolValue()) {
    seconds += static_cast<double>(days >= 31 ? 30 : days) * 86400.0;
  } else if (days == -1) {
    return -1;
  } else {
    seconds += static_cast<double>(days) * 86400.0;
  }
  const double end = keptInEndSpan(std::trunc(seconds));
  return static_cast<std::int64_t>(keptInEndSpan(dayFormat ? lastMinuteRule(end, *dayFormat) : end) * 1000000.0);
}

double lastMinuteRule(double seconds, const std::string& dayFormat) {
  ns::DateFormatter formatter;
  formatter.setDateFormat(dayFormat);
  if (formatter.stringFromDate(ns::Date::dateWithTimeIntervalSince1970(seconds)).find("23:59") != std::string::npos)
    return seconds;
  const std::string dayBefore = formatter.stringFromDate(ns::Date::dateWithTimeIntervalSince1970(seconds - 86400.0));
  const std::string day = dayBefore.substr(0, dayBefore.find(' '));
  if (auto parsed = formatter.dateFromString(day + " 23:59")) return parsed->timeIntervalSince1970();
  return seconds;
}

double settingsDefaultExpiry(const ns::Dictionary& linkTemplate, ns::Date now,
                             const std::optional<std::string>& dayFormat) {
  const std::int64_t days = linkTemplate["allowexpiredays"].integerValue();
  double offset;
  if (linkTemplate["limitexpiredays"].boolValue())
    offset = days >= 31 ? 2592000.0 : static_cast<double>(days) * 86400.0;
  else
    offset = days == -1 ? 2592000.0 : static_cast<double>(days) * 86400.0;
  const double end = keptInEndSpan(std::trunc(now.timeIntervalSince1970() + offset));
  return dayFormat ? lastMinuteRule(end, *dayFormat) : end;
}

std::vector<std::int64_t> permNeeds(std::int64_t bit) {
  switch (bit) {
    case 2: case 8: case 32: return {1};
    case 4: return {1, 2};
    case 16: case 64: return {1, 2, 4};
    default: return {};
  }
}

std::vector<std::int64_t> permNeededBy(std::int64_t bit) {
  switch (bit) {
    case 1: return {2, 4, 8, 16, 32, 64};
    case 2: return {4, 16, 64};
    case 4: return {16, 64};
    default: return {};
  }
}

void cascadePermSwitch(const PermSwitches& switches, std::int64_t bit, bool deny, bool on) {
  if (!on) {
    for (std::int64_t other : deny ? permNeeds(bit) : permNeededBy(bit)) switches.set(other, deny, false);
    return;
  }
  switches.set(bit, !deny, false);
  switches.setOwner(false);
  for (std::int64_t other : deny ? permNeededBy(bit) : permNeeds(bit)) {
    switches.set(other, deny, true);
    switches.set(other, !deny, false);
  }
}

OfferedRowsInput offeredRowsInput(const VisitorFields& visitor, const ns::Dictionary& linkTemplate, bool isMyDocument,
                                  bool secretMode) {
  OfferedRowsInput offered;
  offered.templateAllowPerm = linkTemplate["allowperm"].integerValue();
  offered.templateAllowsOwner = linkTemplate["allowowner"].boolValue();
  offered.allowPerm = visitor.allowPerm.integerValue();
  offered.prohibitPerm = visitor.prohibitPerm.integerValue();
  offered.isOwner = visitor.isOwner.boolValue();
  offered.isMyDocument = isMyDocument;
  offered.isDepartment = visitor.accessortype.stringValue() == "department";
  offered.secretMode = secretMode;
  return offered;
}

std::vector<std::int64_t> offeredPermRows(const OfferedRowsInput& input) {
  constexpr std::int64_t kOwner = 127, kDelete = 32;
  const std::vector<std::int64_t> own = mergePermLists(splitPermValue(input.allowPerm), splitPermValue(input.prohibitPerm));
  std::vector<std::int64_t> rows = mergePermLists(splitPermValue(input.templateAllowPerm), own);
  auto holds = [](const std::vector<std::int64_t>& list, std::int64_t bit) {
    return std::find(list.begin(), list.end(), bit) != list.end();
  };
  if ((input.templateAllowsOwner || input.isOwner) && !holds(rows, kOwner)) rows.push_back(kOwner);
  if (input.isMyDocument || input.isDepartment) std::erase(rows, kOwner);
  if (input.secretMode) {
    if (!holds(own, kDelete)) std::erase(rows, kDelete);
    if (!holds(own, kOwner)) std::erase(rows, kOwner);
  }
  return rows;
}

void VisitorFields::takeValuesForCopy(const VisitorFields& other) {
  *this = VisitorFields{};
  isOwner = other.isOwner;
  name = other.name;
  time = other.time;
  allowPerm = other.allowPerm;
  prohibitPerm = other.prohibitPerm;
  inheritpath = other.inheritpath;
  accessorid = other.accessorid;
  accessortype = other.accessortype;
  parentDocid = other.parentDocid;
}

void takeSwitches(VisitorFields& edited, bool owner, const std::function<bool(std::int64_t bit, bool deny)>& isOn) {
  edited.isOwner = owner ? 1 : 0;
  std::int64_t allow = 0, deny = 0;
  if (!owner) {
    for (std::int64_t bit : {1, 2, 4, 8, 16, 32, 64}) {
      if (isOn(bit, false)) allow += bit;
      if (isOn(bit, true)) deny += bit;
    }
  }
  edited.allowPerm = allow;
  edited.prohibitPerm = deny;
}

bool leavesNoRight(const VisitorFields& edited) {
  return edited.allowPerm.integerValue() + edited.prohibitPerm.integerValue() < 1 && !edited.isOwner.boolValue();
}

void writeBack(VisitorFields& listed, const VisitorFields& edited) {
  listed.isOwner = edited.isOwner;
  listed.name = edited.name;
  listed.time = edited.time.isNil() ? ns::Value(-1) : edited.time;
  listed.allowPerm = edited.allowPerm;
  listed.prohibitPerm = edited.prohibitPerm;
  listed.inheritpath = edited.inheritpath;
  listed.accessorid = edited.accessorid;
  listed.accessortype = edited.accessortype;
}

bool ownerRecordIsComplete(const ns::Dictionary& record) {
  return record["userid"].isString() && record["name"].isString() && record["inheritpath"].isString();
}

bool permRecordIsComplete(const ns::Dictionary& record) {
  return record["accessorid"].isString() && record["accessorname"].isString() && record["endtime"].isNumber() &&
         record["inheritpath"].isString();
}

namespace detail {

ns::Dictionary ownerRowDict(const ns::Dictionary& record, const std::string& docID) {
  return ns::Dictionary{{"isOwner", 1},
                        {"name", record["name"]},
                        {"accessorid", record["userid"]},
                        {"inheritpath", record["inheritpath"]},
                        {"accessortype", "user"},
                        {"parentDocid", docID}};
}

ns::Dictionary permRowDict(const ns::Dictionary& record, const std::string& docID) {
  return ns::Dictionary{{"isOwner", 0},
                        {"name", record["accessorname"]},
                        {"time", record["endtime"]},
                        {"inheritpath", record["inheritpath"]},
                        {"accessorid", record["accessorid"]},
                        {"accessortype", record["accessortype"]},
                        {"parentDocid", docID}};
}

void applyPermRecord(VisitorFields& entry, const ns::Dictionary& record, bool isNewPort, bool found) {
  if (isNewPort) {
    entry.allowPerm = record["allowvalue"];
    entry.prohibitPerm = record["denyvalue"];
  } else if (record["isallowed"].integerValue() == 1) {
    entry.allowPerm = record["permvalue"];
  } else {
    entry.prohibitPerm = record["permvalue"];
  }
  if (found) {
    entry.name = record["accessorname"];
    entry.time = record["endtime"];
    entry.accessortype = record["accessortype"];
  }
}

ns::Dictionary chosenRowDict(const ns::Dictionary& record, std::int64_t expiry, const std::string& docID) {
  return ns::Dictionary{{"isOwner", 0},
                        {"name", record["name"]},
                        {"time", expiry},
                        {"accessorid", record["depid"]},
                        {"accessortype", record["type"]},
                        {"inheritpath", ""},
                        {"parentDocid", docID}};
}

bool chosenIsSkipped(const ns::Dictionary& record, const std::vector<const VisitorFields*>& shown,
                     const std::optional<std::string>& userID) {
  const std::string depid = record["depid"].stringValue();
  for (const VisitorFields* row : shown)
    if (row->accessorid.stringValue() == depid && row->inheritpath.stringValue().empty()) return true;
  if (userID && depid == *userID)
    for (const VisitorFields* row : shown)
      if (row->isOwner.integerValue() == 1) return true;
  return false;
}

}  // namespace detail

SavedEntries savedEntries(std::vector<VisitorFields*> visitors, bool isNewPort) {
  SavedEntries saved;
  for (VisitorFields* visitor : visitors) {
    if (visitor->isOwner.integerValue() == 1) {
      saved.owners.push_back(ns::Dictionary{{"userid", visitor->accessorid}, {"inheritpath", visitor->inheritpath}});
      continue;
    }
    if (!visitor->inheritpath.isString() || visitor->inheritpath.string().empty()) visitor->inheritpath = "";
    auto entry = [&](std::initializer_list<ns::Dictionary::Entry> bits) {
      ns::Dictionary dict(bits);
      dict.set("accessorid", visitor->accessorid);
      dict.set("accessortype", visitor->accessortype);
      dict.set("endtime", visitor->time);
      dict.set("inheritpath", visitor->inheritpath);
      return dict;
    };
    if (isNewPort) {
      saved.permissions.push_back(entry({{"allowvalue", visitor->allowPerm}, {"denyvalue", visitor->prohibitPerm}}));
      continue;
    }
    if (visitor->allowPerm.integerValue() > 0)
      saved.permissions.push_back(entry({{"isallowed", true}, {"permvalue", visitor->allowPerm}}));
    if (visitor->prohibitPerm.integerValue() >= 1)
      saved.permissions.push_back(entry({{"isallowed", false}, {"permvalue", visitor->prohibitPerm}}));
  }
  return saved;
}

std::string conflictNames(const std::vector<const VisitorFields*>& visitors, const ns::Array& accessorids) {
  std::string text;
  std::vector<std::string> named;
  for (const VisitorFields* visitor : visitors) {
    const bool listed = std::any_of(accessorids.begin(), accessorids.end(),
                                    [&](const ns::Value& id) { return id == visitor->accessorid; });
    if (!listed) continue;
    const auto parts = split(visitor->name.stringValue(), "/");
    const std::string& shown = parts.back();
    if (std::find(named.begin(), named.end(), shown) == named.end()) {
      text += text.empty() ? shown : "、" + shown;
      named.push_back(shown);
    }
    if (ns::utf16Length(text) > 10) break;
  }
  if (ns::utf16Length(text) > 10) text = ns::substringWithUTF16Range(text, 0, 10) + "...";
  return text;
}

ns::Array conflictAccessorIds(const ns::Value& answer) {
  const ns::Value& ids = answer["detail"]["conflicts"]["accessorids"];
  return ids.isArray() ? ids.array() : ns::Array{};
}

std::string linkPath(const std::shared_ptr<DocRelation>& relation) {
  if (!relation) return "";
  std::string path;
  for (auto node = relation; node && node->parent(); node = node->parent()) {
    const std::string name = node->docDetail() ? node->docDetail()->docName().value_or("") : "";
    path = path.empty() ? name : name + "/" + path;
  }
  const auto levels = split(afterUnits(relation->docID().value_or(""), 6), "/").size();
  auto detail = relation->docDetail();
  if (split(path, "/").size() != levels && detail) {
    if (auto search = detail->searchDocDetail()) {
      const auto pieces = split(search->parentpath().value_or(""), "//");
      if (pieces.size() >= 2) path = pieces[1] + "/" + detail->docName().value_or("");
    }
  }
  if (split(path, "/").size() != levels && detail) {
    const auto pieces = split(detail->path().value_or(""), "://");
    if (pieces.size() >= 2) path = pieces[1];
  }
  return path;
}

std::string linkText(const std::shared_ptr<DocRelation>& relation, const std::string& prefix) {
  return prefix + linkPath(relation);
}

std::string panelLinkText(const std::shared_ptr<DocRelation>& relation, const std::string& prefix) {
  if (!relation) return prefix;
  // An absent text has no pieces, an empty one 1.
  auto pieces = [](const std::optional<std::string>& text) -> std::size_t {
    return text ? split(*text, "/").size() : 0;
  };
  // A path with a name after it: an absent path stays absent, an absent
  // name leaves the path.
  auto joined = [](const std::optional<std::string>& path, const std::optional<std::string>& name)
      -> std::optional<std::string> {
    if (!path) return std::nullopt;
    if (!name) return path;
    return path->empty() ? *name : *path + "/" + *name;
  };
  std::optional<std::string> path;
  std::shared_ptr<DocRelation> top = relation;
  // Each name goes in front; while the path is absent a name starts it.
  for (auto node = relation; node->parent(); node = node->parent()) {
    path = joined(node->docDetail() ? node->docDetail()->docName() : std::nullopt, path);
    top = node->parent();
  }
  std::string topID = top->docID().value_or("");
  for (std::size_t at; (at = topID.find("gns://")) != std::string::npos;) topID.erase(at, 6);
  const std::size_t levels = split(topID, "/").size();
  auto detail = top->docDetail();
  if (pieces(path) != levels) {
    if (detail && detail->searchDocDetail()) {
      const auto parts = split(detail->searchDocDetail()->parentpath().value_or(""), "//");
      if (parts.size() >= 2) path = parts[1];
    }
    path = joined(path, detail ? detail->docName() : std::nullopt);
  }
  if (pieces(path) != levels && detail) {
    const auto parts = split(detail->path().value_or(""), "://");
    if (parts.size() >= 2) path = parts[1];
  }
  return prefix + path.value_or("");
}

std::string oldScreenLinkText(const std::shared_ptr<DocRelation>& relation, const std::string& prefix) {
  if (!relation) return prefix;
  std::vector<std::string> names;
  std::shared_ptr<DocRelation> top = relation;
  for (auto node = relation; node->parent(); node = node->parent()) {
    names.insert(names.begin(), node->docDetail() ? node->docDetail()->docName().value_or("") : "");
    top = node->parent();
  }
  // An entry without a parent has a path of no parts at all.
  std::string path = join(names, names.size(), "/");
  std::string topID = top->docID().value_or("");
  for (std::size_t at; (at = topID.find("gns://")) != std::string::npos;) topID.erase(at, 6);
  auto detail = top->docDetail();
  if (names.size() != split(topID, "/").size() && detail) {
    if (auto search = detail->searchDocDetail()) {
      const auto parts = split(search->parentpath().value_or(""), "//");
      if (parts.size() >= 2) path = parts[1];
    }
    if (auto name = detail->docName(); name && !name->empty()) path = path.empty() ? *name : path + "/" + *name;
  }
  return prefix + path;
}

}  // namespace InternalLinkRules
