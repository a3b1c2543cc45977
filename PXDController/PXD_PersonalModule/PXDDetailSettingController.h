// "设置": the device's own settings: clearing the file cache (with its size),
// transfers on Wi-Fi only, the gesture or biometric lock, the album backup
// and the interface language. Made anew each time it opens; the table is
// reloaded on every appearance so the lock state and the cache size are
// current after a sub-screen.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/uikit/Button.h"
#include "platform/uikit/Switch.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/ViewController.h"

class PXDNavigationBar;

class PXDDetailSettingController : public ui::ViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate {
 public:
  // The table is reloaded this long after the cache was cleared.
  static constexpr double kReloadAfterClearing = 1;

  PXDDetailSettingController() = default;
  static std::shared_ptr<PXDDetailSettingController> init() { return std::make_shared<PXDDetailSettingController>(); }
  std::string className() const override { return "PXDDetailSettingController"; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void backOriginalController(const std::shared_ptr<ui::Button>& sender = nullptr);

  std::int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
  std::int64_t tableView_numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) override;
  double tableView_heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double tableView_heightForHeaderInSection(ui::TableView& tableView, std::int64_t section) override;
  std::shared_ptr<ui::View> tableView_viewForHeaderInSection(ui::TableView& tableView, std::int64_t section) override;
  void tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  // The switch's value changes: on at once; off only after the user agrees
  // to transfers on the mobile network.
  void setIsWifiOnly(const std::shared_ptr<ui::Switch>& sender = nullptr);
  // The document lists of the documents tab reload from the local store,
  // in stack order.
  void removeGouForDownloadedFile();

  // "0B"; "<n> B" up to 1023 bytes; the 1024-based byte-count text above.
  static std::string cacheSizeText(std::uint64_t bytes);

  std::shared_ptr<ui::Switch> isWifiOnlySwitch() const { return isWifiOnlySwitch_; }
  bool lastWifiIsOn() const { return lastWifiIsOn_; }
  std::shared_ptr<ui::TableView> tableView() const { return tableView_; }
  std::shared_ptr<PXDNavigationBar> navigationBar() const { return navigationBar_; }
  const std::vector<std::vector<std::string>>& arrayGroup() const { return arrayGroup_; }

 private:
  void confirmClearingTheCache();
  void clearTheCache();
  void push(const std::shared_ptr<ui::ViewController>& screen);
  // The screens of the lock and backup rows.
  void openPassCodeSettings();
  void openBackupSettings();

  std::shared_ptr<ui::Switch> isWifiOnlySwitch_;
  bool lastWifiIsOn_ = true;
  std::shared_ptr<PXDNavigationBar> navigationBar_;
  std::shared_ptr<ui::TableView> tableView_;
  std::vector<std::vector<std::string>> arrayGroup_;
};
