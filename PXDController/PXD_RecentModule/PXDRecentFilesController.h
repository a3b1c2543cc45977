// The "最近" page of the frequently-used tab: the documents the user opened
// in the last thirty days, newest first, in sections by age, as a list or a
// grid by the shared "viewMode" setting. It only reads the recent-file
// records; a tap opens the document through the base's open routine.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "PXDController/PXD_CommomModule/PXDTableViewController.h"
#include "common/store/RecentFileManager.h"
#include "platform/uikit/CollectionView.h"
#include "platform/uikit/TableView.h"

class History;

class PXDRecentFilesController : public PXDTableViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate,
                                 public ui::CollectionViewDataSource,
                                 public ui::CollectionViewDelegateFlowLayout {
 public:
  using Group = RecentFiles::Records;

  static constexpr double kRowHeight = 68;
  static constexpr double kListHeaderHeight = 30;
  static constexpr double kFirstGridHeaderHeight = 38;
  static constexpr double kGridHeaderHeight = 46;
  static constexpr double kPadWidth = 321;

  PXDRecentFilesController() = default;
  static std::shared_ptr<PXDRecentFilesController> init();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  // The reload the tab asks for each time it comes on screen.
  void reloadWhenViewAppear();
  // groupingArray and isShowEmptyView from recentFiles.
  void isShowEmptyViewInView();
  // With records: the presentation "viewMode" picks is shown and reloads, on
  // the main queue after the current work.
  void refreshPage();
  // Without records the shown presentation reloads and carries the empty
  // view; with records the empty view goes.
  void showEmptyView();
  std::shared_ptr<ui::View> emptyView();
  void refreshSubControllerThumbnailOfCell(const std::shared_ptr<DocRelation>& docRelation) override;
  void didSelectTableViewCellInNormalMode_RowAtIndexPath(const std::shared_ptr<ui::View>& listView,
                                                         const ui::IndexPath& indexPath);

  // ---- list
  std::int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
  std::int64_t tableView_numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
  double tableView_heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double tableView_heightForHeaderInSection(ui::TableView& tableView, std::int64_t section) override;
  std::shared_ptr<ui::View> tableView_viewForHeaderInSection(ui::TableView& tableView, std::int64_t section) override;
  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) override;
  void tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  // ---- grid
  std::int64_t numberOfSectionsInCollectionView(ui::CollectionView& collectionView) override;
  std::int64_t collectionView_numberOfItemsInSection(ui::CollectionView& collectionView, std::int64_t section) override;
  ui::Size collectionView_layout_sizeForItemAtIndexPath(ui::CollectionView& collectionView,
                                                        ui::CollectionViewLayout& layout,
                                                        const ui::IndexPath& indexPath) override;
  ui::Size collectionView_layout_referenceSizeForHeaderInSection(ui::CollectionView& collectionView,
                                                                 ui::CollectionViewLayout& layout,
                                                                 std::int64_t section) override;
  std::shared_ptr<ui::CollectionReusableView> collectionView_viewForSupplementaryElementOfKind_atIndexPath(
      ui::CollectionView& collectionView, const std::string& kind, const ui::IndexPath& indexPath) override;
  void collectionView_willDisplaySupplementaryView_forElementKind_atIndexPath(ui::CollectionView& collectionView,
                                                                              ui::CollectionReusableView& view,
                                                                              const std::string& kind,
                                                                              const ui::IndexPath& indexPath) override;
  std::shared_ptr<ui::CollectionViewCell> collectionView_cellForItemAtIndexPath(
      ui::CollectionView& collectionView, const ui::IndexPath& indexPath) override;
  void collectionView_didSelectItemAtIndexPath(ui::CollectionView& collectionView, const ui::IndexPath& p) override;

  // ---- fields
  const RecentFiles::Groups& recentFiles() const { return recentFiles_; }
  const std::vector<Group>& groupingArray() const { return groupingArray_; }
  bool isShowEmptyView() const { return isShowEmptyView_; }
  std::int64_t currentViewMode() const { return currentViewMode_; }
  std::shared_ptr<ui::TableView> tableView() const { return tableView_; }
  std::shared_ptr<ui::CollectionView> collectionView() const { return collectionView_; }
  std::shared_ptr<ui::CollectionViewFlowLayout> flowLayout() const { return flowLayout_; }
  double cellWidth() const { return cellWidth_; }
  // The header title's key of a shown section ("今天" ... "最近30天").
  std::string sectionTitleKey(std::int64_t section) const;

  // The page's frame under the status bar, a 44-point bar and the 44-point
  // switch bar, above the tab bar.
  static ui::Rect pageFrame();
  static double pageWidth();

  std::string className() const override { return "PXDRecentFilesController"; }

 private:
  std::shared_ptr<History> recordAt(const ui::IndexPath& indexPath) const;
  std::shared_ptr<ui::ScrollView> presentation(std::int64_t mode) const;
  // The header label both presentations use.
  static std::shared_ptr<ui::View> headerLabel(const std::string& title, double y);
  void openRecord(const std::shared_ptr<History>& record, const ui::ImagePtr& thumbnail);

  RecentFiles::Groups recentFiles_{};
  std::vector<Group> groupingArray_;
  // The age group of each shown section.
  std::vector<std::size_t> sectionGroups_;
  bool isShowEmptyView_ = false;
  std::int64_t currentViewMode_ = 0;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::CollectionView> collectionView_;
  std::shared_ptr<ui::CollectionViewFlowLayout> flowLayout_;
  std::shared_ptr<ui::View> emptyView_;
  double cellWidth_ = 0;
};
