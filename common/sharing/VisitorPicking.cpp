/*
 * Turns tree rows and search answers into records of one shape and keeps the chosen ones in a list
 * without duplicates. Users and departments both carry their id under "depid", so one comparison
 * serves for choosing, unchoosing and lookup. Search answers become display rows first, and a
 * picked row is then cut down to a chosen record.
 */
#include "common/sharing/VisitorPicking.h"

#include <algorithm>

namespace VisitorPicking {

namespace {

// Compares the id's text alone; "type" takes no part.
bool isRecordOf(const ns::Value& record, const std::string& depid) { return record["depid"].stringValue() == depid; }

void appendRows(ns::Array& rows, const ns::Value& answer, bool departments, const std::string& departmentWord) {
  const char* idKey = departments ? "depid" : "userid";
  const ns::Value& list = answer[departments ? "depinfos" : "userinfos"];
  if (!list.isArray()) return;
  for (const ns::Value& element : list.array()) {
    const ns::Value& id = element[idKey];
    const ns::Value& name = element["name"];
    const ns::Value& account = element["account"];
    // The id, name and account must be real strings: an element with a numeric id is skipped, not
    // converted. Departments need no account, since theirs is filled with departmentWord. A user
    // with "userid" "u7" becomes a row with "depid" "u7" and "type" "user".
    if (!id.isString() || !name.isString() || (!departments && !account.isString())) continue;
    rows.push_back(ns::Value(ns::Dictionary{{"depid", id.string()},
                                            {"name", name.string()},
                                            {"account", departments ? departmentWord : account.string()},
                                            {"type", departments ? "department" : "user"}}));
  }
}

}  // namespace

ns::Dictionary chosenFromUser(const ns::Value& user) {
  return ns::Dictionary{{"depid", user["userid"].stringValue()}, {"name", user["name"].stringValue()}, {"type", "user"}};
}

ns::Dictionary chosenFromDepartment(const ns::Value& department) {
  return ns::Dictionary{{"depid", department["depid"].stringValue()},
                        {"name", department["name"].stringValue()},
                        {"type", "department"}};
}

ns::Dictionary chosenFromSearchRow(const ns::Value& row) {
  // The account is left behind, while the row's own type is copied, so this serves users and
  // departments alike.
  return ns::Dictionary{
      {"depid", row["depid"].stringValue()}, {"name", row["name"].stringValue()}, {"type", row["type"].stringValue()}};
}

ns::Array searchRows(const std::optional<ns::Value>& answer, const std::string& departmentWord) {
  ns::Array rows;
  if (!answer || !answer->isDictionary()) return rows;
  appendRows(rows, *answer, true, departmentWord);
  appendRows(rows, *answer, false, departmentWord);
  return rows;
}

std::string searchRowText(const std::string& name, const std::string& account) {
  if (!name.empty() && !account.empty()) return name + "(" + account + ")";
  return name.empty() ? account : name;
}

bool ChosenVisitors::isChosen(const std::string& depid) const {
  return list_ && std::any_of(list_->begin(), list_->end(), [&depid](const ns::Value& v) { return isRecordOf(v, depid); });
}

bool ChosenVisitors::choose(const ns::Dictionary& visitor) {
  if (isChosen(visitor["depid"].stringValue())) return false;
  // The list comes into being with the first record, which keeps "nothing chosen yet" apart from
  // an empty list.
  if (!list_) list_ = ns::Array{};
  list_->push_back(ns::Value(visitor));
  return true;
}

void ChosenVisitors::unchoose(const std::string& depid) {
  if (!list_) return;
  // Removing one record is enough because choose() admits no second one with the same id. The
  // others keep their order, and a list emptied this way stays present with a count of 0.
  auto at = std::find_if(list_->begin(), list_->end(), [&depid](const ns::Value& v) { return isRecordOf(v, depid); });
  if (at != list_->end()) list_->erase(at);
}

}  // namespace VisitorPicking
