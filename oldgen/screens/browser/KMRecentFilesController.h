// The old frequently-used tab's screen: the documents opened on this device
// in the last thirty days, in five sections by age (an empty one keeps its
// place without a title), newest first. A tap opens the document as the
// browser would; the rows have no action button.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "common/store/RecentFileManager.h"
#include "oldgen/screens/browser/KMTableViewController.h"
#include "oldgen/screens/browser/yvCategoryCell.h"
#include "platform/uikit/TableView.h"

class KMNavigationBar;

class KMRecentFilesController : public KMTableViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate,
                                public yvCategoryCellDelegate {
 public:
  static constexpr double kRowHeight = 68;
  static constexpr double kPadWidth = 321;

  static std::shared_ptr<KMRecentFilesController> init() { return std::make_shared<KMRecentFilesController>(); }
  std::string className() const override { return "KMRecentFilesController"; }

  void viewDidLoad() override;
  // The groups are read afresh and the list reloads.
  void viewWillAppear(bool animated) override;

  std::int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
  std::int64_t tableView_numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
  double tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }
  std::optional<std::string> tableView_titleForHeaderInSection(ui::TableView& tableView, std::int64_t section) override;
  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) override;
  void tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  // Opens the row's document with the category "recents" and its group.
  void didSelectTableViewCellInNormalMode_RowAtIndexPath(const std::shared_ptr<ui::TableView>& tableView,
                                                         const ui::IndexPath& indexPath);
  void refreshSubControllerThumbnailOfCell(const std::shared_ptr<DocRelation>& docRelation) override;

  const RecentFiles::Groups& recentFiles() const { return recentFiles_; }
  std::shared_ptr<ui::TableView> tableView() const { return tableView_; }
  std::shared_ptr<KMNavigationBar> navigationBar() const { return navigationBar_; }

 private:
  std::shared_ptr<History> recordAt(const ui::IndexPath& indexPath) const;

  RecentFiles::Groups recentFiles_{};
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<KMNavigationBar> navigationBar_;
};
