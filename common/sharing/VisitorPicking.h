// The visitor picking both generations' internal-link screens share: the
// records the department tree and the search hand on, the search answer's
// rows, when an answer still belongs on the screen, and the chosen list kept
// by "depid".
#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace VisitorPicking {

// The chosen record of a tree row: {"depid", "name", "type"}, a user's id
// under "depid" as well, so that every list compares on that one key.
ns::Dictionary chosenFromUser(const ns::Value& user);
ns::Dictionary chosenFromDepartment(const ns::Value& department);
// The chosen record of a search row: its "depid", "name" and "type".
ns::Dictionary chosenFromSearchRow(const ns::Value& row);

// The rows of a search answer: its departments, then its users, each in the
// answer's order, as {"depid", "name", "account", "type"} (a department's
// account the localised word for department). An element lacking its id,
// name or (for a user) account gives no row; an answer that is no object
// gives none.
ns::Array searchRows(const std::optional<ns::Value>& answer, const std::string& departmentWord);
// A row's text: "name(account)", or whichever of the two is not empty.
std::string searchRowText(const std::string& name, const std::string& account);
// Only the answer for the text the field still holds reaches the screen; an
// answer to an earlier text is dropped.
inline bool searchAnswerApplies(const std::string& fieldText, const std::string& sentText) {
  return fieldText == sentText;
}

// The chosen visitors in the order chosen, one record per "depid"; absent
// before the first choice and after clear.
class ChosenVisitors {
 public:
  bool isChosen(const std::string& depid) const;
  // Appends the record unless its "depid" is listed; answers whether it did.
  bool choose(const ns::Dictionary& visitor);
  // Takes off the first record of that "depid", if any.
  void unchoose(const std::string& depid);
  std::size_t count() const { return list_ ? list_->size() : 0; }
  void clear() { list_.reset(); }
  const std::optional<ns::Array>& list() const { return list_; }

 private:
  std::optional<ns::Array> list_;
};

}  // namespace VisitorPicking
