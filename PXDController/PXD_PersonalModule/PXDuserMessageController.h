// The "个人信息" screen: the signed-in user's record, fetched afresh as the
// screen opens and kept in the data store, shown read-only (avatar, account,
// display name, user type; direct department; mail). A failed fetch shows the
// record held from before, or an empty table.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/PXDNavigationBar.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/ViewController.h"

class PXDuserMessageController : public ui::ViewController,
                                 public ui::TableViewDelegate,
                                 public ui::TableViewDataSource {
 public:
  static constexpr double kRowHeight = 50;
  static constexpr double kSectionGap = 15;
  static constexpr const char* kRequestFlag = "userMessageController";

  // One row: [label text, value text].
  using Row = std::vector<std::string>;

  static std::shared_ptr<PXDuserMessageController> init() { return std::make_shared<PXDuserMessageController>(); }
  std::string className() const override { return "PXDuserMessageController"; }

  std::shared_ptr<PXDNavigationBar> navigationBar() const { return navigationBar_; }
  std::shared_ptr<ui::TableView> tableView() const { return tableView_; }
  const std::vector<std::vector<Row>>& messageArr() const { return messageArr_; }

  void viewDidLoad() override;
  void backOriginalController(const std::shared_ptr<ui::Button>& sender = nullptr);

  std::int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
  std::int64_t tableView_numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) override;
  double tableView_heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double tableView_heightForHeaderInSection(ui::TableView& tableView, std::int64_t section) override;
  std::shared_ptr<ui::View> tableView_viewForHeaderInSection(ui::TableView& tableView, std::int64_t section) override;
  void tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

 private:
  std::shared_ptr<PXDNavigationBar> navigationBar_;
  std::shared_ptr<ui::TableView> tableView_;
  std::vector<std::vector<Row>> messageArr_;
};
