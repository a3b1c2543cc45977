// What the running-uploads and running-downloads screens share: the custom
// bar with its back / multi-select / cancel / select-all buttons, the clear
// button at the bottom in multi-select, the shortened table, the empty view
// and the selection kept on the list screen below. The two screens supply
// their records, their selection and what a row and a tap do.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "PXDController/PXD_DocumentModule/PXDCategoryCell.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/ViewController.h"

namespace cd {
class ManagedObject;
}
class PXDNavigationBar;

class PXDRunningListController : public ui::ViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate,
                                 public PXDCategoryCellControlDelegate {
 public:
  using Records = std::vector<std::shared_ptr<cd::ManagedObject>>;

  static constexpr double kRowHeight = 68;
  static constexpr double kHeaderHeight = 30;
  static constexpr double kPadWidth = 321;

  ~PXDRunningListController() override;

  void viewDidLoad() override;
  void initAllView();

  // ---- the list (refreshDataView redraws it)
  virtual void refreshDataView() = 0;
  // Lays the table out with h points left free at the bottom.
  void setTableViewBottomHeight(double h);

  // ---- multi-select
  bool isMultiSelectMode() const { return isMultiSelectMode_; }
  void setIsMultiSelectMode(bool on);
  void checkNavigationBarItem();
  void setDeleteButtonTitle(std::int64_t count);
  void multiSelectButtonItemTapped(const std::shared_ptr<ui::Button>& button = nullptr);
  void cancelButtonItemTapped(const std::shared_ptr<ui::Button>& button = nullptr);
  void selectAllButtonItemTapped(const std::shared_ptr<ui::Button>& button = nullptr);
  void selectAllNoButtonItemTapped(const std::shared_ptr<ui::Button>& button = nullptr);
  void backOriginalController(const std::shared_ptr<ui::Button>& button = nullptr);
  // The clear button: the hub asks and clears the selection of the shown
  // list, then ends this screen's multi-select.
  void deleteList(const std::shared_ptr<ui::Button>& button = nullptr);
  // Passes pause-all / start-all on to the list below.
  virtual void allHandle(const std::shared_ptr<ui::Button>& button) = 0;

  // ---- table
  std::int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
  std::int64_t tableView_numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
  double tableView_heightForHeaderInSection(ui::TableView& tableView, std::int64_t section) override;
  std::shared_ptr<ui::View> tableView_viewForHeaderInSection(ui::TableView& tableView, std::int64_t section) override;
  bool tableView_canEditRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  ui::TableViewCellEditingStyle tableView_editingStyleForRowAtIndexPath(ui::TableView& tableView,
                                                                        const ui::IndexPath& indexPath) override;
  std::string tableView_titleForDeleteConfirmationButtonForRowAtIndexPath(ui::TableView& tableView,
                                                                          const ui::IndexPath& indexPath) override;
  void tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void tableView_didDeselectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  // getHeaderViewWithSection: the list's running-section header.
  std::shared_ptr<ui::View> getHeaderViewWithSection(std::int64_t section);

  // ---- fields
  std::shared_ptr<PXDNavigationBar> navigationBar() const { return navigationBar_; }
  std::shared_ptr<ui::Button> backButton() const { return backButton_; }
  std::shared_ptr<ui::Button> selectMenuButton() const { return selectMenuButton_; }
  std::shared_ptr<ui::Button> listCancelButton() const { return listCancelButton_; }
  std::shared_ptr<ui::Button> selectAllButton() const { return selectAllButton_; }
  std::shared_ptr<ui::Button> selectAllNoButton() const { return selectAllNoButton_; }
  std::shared_ptr<ui::Button> deleteButton() const { return deleteButton_; }
  std::shared_ptr<ui::TableView> tableView() const { return tableView_; }
  std::shared_ptr<PXDCategoryCell> currentCell() const { return currentCell_; }
  void setCurrentCell(std::shared_ptr<PXDCategoryCell> cell) { currentCell_ = std::move(cell); }
  std::shared_ptr<ui::View> emptyView() const { return emptyView_; }

 protected:
  PXDRunningListController() = default;

  // ---- what each screen supplies
  // The title key ("正在上传", "正在下载").
  virtual std::string titleKey() const = 0;
  // The list's unfinished records (its array's first section; empty when
  // the section is missing).
  virtual Records runningRecords() const = 0;
  // Whether the list has its sections at all.
  virtual bool hasSections() const = 0;
  // The list's header of the running section (type 2).
  virtual std::shared_ptr<ui::View> listHeaderView(std::int64_t section) = 0;
  // The list's selection array.
  virtual Records selectedRecords() const = 0;
  virtual void setSelectedRecords(Records records) = 0;

  // Shows the empty view (built once, added on top at every call).
  void showEmptyView(const std::string& imageName, const std::string& textKey);
  // The empty view by the records (only when the list has its sections, if
  // asked), then a reload and the bar's check.
  void refreshList(const std::string& emptyImage, const std::string& emptyTextKey, bool emptyViewNeedsSections);
  // The record of a row of the running section; null past its end.
  std::shared_ptr<cd::ManagedObject> recordAt(std::int64_t row) const;
  // The row's common look: no option button, the progress view shown, the
  // second line grey.
  static void prepareRunningRow(PXDCategoryCell& cell);
  // The selected-background and selection of a row while editing.
  void applySelection(ui::TableView& tableView, PXDCategoryCell& cell, const ui::IndexPath& indexPath,
                      const std::shared_ptr<cd::ManagedObject>& record);
  double tabBarAllowance() const;
  double barsHeight() const;
  // The OEM main colour, red 221/51/51 without one.
  static ui::Color mainColor();

  std::shared_ptr<PXDNavigationBar> navigationBar_;
  std::shared_ptr<ui::Button> backButton_;
  std::shared_ptr<ui::Button> selectMenuButton_;
  std::shared_ptr<ui::Button> listCancelButton_;
  std::shared_ptr<ui::Button> selectAllButton_;
  std::shared_ptr<ui::Button> selectAllNoButton_;
  std::shared_ptr<ui::Button> deleteButton_;
  bool isMultiSelectMode_ = false;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<PXDCategoryCell> currentCell_;
  std::shared_ptr<ui::View> emptyView_;
};
