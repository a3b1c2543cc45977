// A table screen of one tall row with the client's fixed version text
// "当前版本号:1.0", the same in every language. Nothing opens it.
#pragma once

#include <memory>
#include <string>

#include "platform/uikit/TableViewController.h"

class yvVersionInfoController : public ui::TableViewController {
 public:
  static constexpr const char* kVersion = "1.0";
  static constexpr double kRowHeight = 300;

  using ui::TableViewController::TableViewController;
  static std::shared_ptr<yvVersionInfoController> initWithStyle(ui::TableViewStyle style) {
    return std::make_shared<yvVersionInfoController>(style);
  }
  std::string className() const override { return "yvVersionInfoController"; }

  std::int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
  std::int64_t tableView_numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
  double tableView_heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) override;
  // Nothing: the row stays selected.
  void tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
};
