// The "帮助" screen: "快速入门" and "在线帮助", each opening its page of the
// help site (in the manual's language, for this version) in the web page
// screen: pushed on a phone, in place of the detail pane on a pad.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/views/PXDNavigationBar.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/ViewController.h"

class PXDHelpViewController : public ui::ViewController, public ui::TableViewDelegate, public ui::TableViewDataSource {
 public:
  static constexpr double kRowHeight = 50;
  static constexpr double kHeaderHeight = 8;

  static std::shared_ptr<PXDHelpViewController> init() { return std::make_shared<PXDHelpViewController>(); }
  std::string className() const override { return "PXDHelpViewController"; }

  std::shared_ptr<PXDNavigationBar> navigationBar() const { return navigationBar_; }
  std::shared_ptr<ui::TableView> tableView() const { return tableView_; }
  const std::vector<std::string>& nameArray() const { return nameArray_; }
  // "zh-cn", "zh-hant" or "en-us", chosen as the screen is built.
  const std::string& currentLanguage() const { return currentLanguage_; }

  void viewDidLoad() override;
  void backOriginalController(const std::shared_ptr<ui::Button>& sender = nullptr);

  std::int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
  std::int64_t tableView_numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) override;
  double tableView_heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double tableView_heightForHeaderInSection(ui::TableView& tableView, std::int64_t section) override;
  void tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

 private:
  std::shared_ptr<PXDNavigationBar> navigationBar_;
  std::shared_ptr<ui::TableView> tableView_;
  std::vector<std::string> nameArray_;
  std::string currentLanguage_;
};
