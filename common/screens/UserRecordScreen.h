// The "个人信息" screen both generations share (PXDuserMessageController,
// userMessageController): the signed-in user's record, fetched afresh as the
// screen opens and kept in the data store, shown read-only (avatar, account,
// display name, user type; direct department; mail). A failed fetch shows the
// record held from before, or an empty table. A generation gives its store,
// bar and request.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/views/PXDNavigationBar.h"
#include "platform/foundation/Value.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/ViewController.h"

class DataStoreCore;

class UserRecordScreen : public ui::ViewController, public ui::TableViewDelegate, public ui::TableViewDataSource {
 public:
  static constexpr double kRowHeight = 50;
  static constexpr double kSectionGap = 15;
  static constexpr const char* kRequestFlag = "userMessageController";

  // One row: [label text, value text].
  using Row = std::vector<std::string>;

  std::shared_ptr<NavigationBarCore> navigationBar() const { return navigationBar_; }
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

 protected:
  // ---- the generation
  virtual DataStoreCore& store() const = 0;
  virtual std::shared_ptr<NavigationBarCore> makeNavigationBar(double width) const = 0;
  // The record asked with the flag kRequestFlag; nothing after a failure.
  virtual std::optional<ns::Dictionary> fetchRecord() const = 0;

 private:
  std::string lookedUp(std::string_view key) const;

  std::shared_ptr<NavigationBarCore> navigationBar_;
  std::shared_ptr<ui::TableView> tableView_;
  std::vector<std::vector<Row>> messageArr_;
};
