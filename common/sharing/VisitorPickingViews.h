// The views both generations' visitor picking draws alike: a search
// result's row, the search's no-result view, and a department tree row with
// its check button.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/TableViewCell.h"

namespace VisitorPickingViews {

// A search row ({"depid", "name", "account", "type"}) 50 high: the
// department picture when its account is the department word, else the
// person's, and its text, in a view as wide as width.
std::shared_ptr<ui::TableViewCell> searchResultCell(const ns::Value& row, const std::string& departmentWord,
                                                    double width);
// The no-result view in the table: the picture and the text under it,
// 320 wide on the pad, else the table's width.
std::shared_ptr<ui::View> noResultView(ui::TableView& table, const std::string& text);

// A tree row: the check button (tag: the row; ticked when chosen; off for a
// department that may not be chosen) whose tap goes to the action, the
// picture ("个人图片", "公司图片" at the top level, else "部门图片") and the
// name, in a view as wide as width.
struct TreeRow {
  std::int64_t row = 0;
  const ns::Value* entry = nullptr;
  bool user = false;
  bool topLevel = false;
  bool chosen = false;
  double width = 0;
};
std::shared_ptr<ui::TableViewCell> treeCell(const TreeRow& row,
                                            std::function<void(const std::shared_ptr<ui::Button>&)> tapped);

}  // namespace VisitorPickingViews
