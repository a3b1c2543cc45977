// The recycle-bin screen: one level of the signed-in user's bin. The top
// level (no parent) lists the libraries that have a bin, in one answer; a
// library's level lists what was deleted from it, 20 entries a page, sorted
// by deletion time or by name, as a list or a grid. From it entries are
// restored, deleted for good, a bin is emptied, and properties are shown
// (the runs of PXDRecycleActionRuns). Deleted folders are never opened.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PXDController/PXD_DocumentModule/PXDCategoryCell.h"
#include "PXDController/PXD_DocumentModule/PXDCollectionViewCell.h"
#include "PXDController/PXD_DocumentModule/PXDfileFunctionView.h"
#include "PXDController/PXD_DocumentModule/PXDpullDownNavView.h"
#include "PXDController/PXD_PersonalModule/PXDRecycle/PXDRecycleActionRuns.h"
#include "common/views/openSwipeTableViewCell.h"
#include "platform/foundation/Error.h"
#include "platform/uikit/CollectionView.h"
#include "platform/uikit/GestureRecognizer.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/ViewController.h"

// Forward declarations are enough here because these types appear only inside shared_ptr. A source
// file that calls into one of them, or creates one, needs its full header.
class DocRecycle;
class PXDNavigationBar;
class PXDRefreshHeader;
class PXDCustomToolBar;
namespace kit {
class RefreshAutoStateFooter;
}

// One controller serves a table and a collection view, and holds a single vector of records,
// fetchedResultsArray_, next to both. Paging, sort order, view mode and multi-select state also
// exist once per screen, so a change made for one presentation is seen by the other. The bases
// bring in the callbacks of both lists, of their cells, of the drop-down menu and of the panel,
// while PXDRecycleActionRuns reaches back through the protected hooks below.
class PXDRecyclePlatformController : public ui::ViewController,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate,
                                     public PXDPullDownNavViewDelegate,
                                     public PXDCategoryCellDelegate,
                                     public PXDCollectionViewCellDelegate,
                                     public openSwipeTableViewCellDelegate,
                                     public ui::TextFieldDelegate,
                                     public PXDfileFunctionViewDelegate,
                                     public PXDRecycleActionRuns,
                                     public ui::CollectionViewDelegateFlowLayout,
                                     public ui::CollectionViewDataSource {
 public:
  static constexpr double kRowHeight = 68;
  static constexpr double kPadWidth = 321;
  static constexpr std::int64_t kPageLimit = 20;

  // A controller built this way is already a consistent top level: docRecycleParent_ is null and
  // isTopMostFloor_ is true.
  PXDRecyclePlatformController() = default;
  // A library's record, or none for the top level.
  static std::shared_ptr<PXDRecyclePlatformController> initWithDocRecycleParent(std::shared_ptr<DocRecycle> parent);

  void viewDidLoad() override;
  std::string className() const override { return "PXDRecyclePlatformController"; }

  // ---- loading
  void refreshData(const std::shared_ptr<ns::Object>& sender = nullptr);
  void recoverInitRequestMessage();
  void refreshCurrentDataByRequest();
  void entryRecycleRequest();
  // The sort order comes in as text, the same form in which currentSortWay_ and willSortWay_ hold
  // it.
  void listRecycleRequest(const std::string& sortWay);
  void loadMoreData(const std::shared_ptr<ns::Object>& sender = nullptr);
  void endReuestAndRefreshView();
  void addNetWorkExceptionNotice(const ns::ErrorPtr& error);
  void getEmptyView(const std::string& key);
  void creatSearchBar();

  // ---- bar and multi-select mode
  void setIsMultiSelectMode(bool on);
  void setNavigationTitle();
  void backOriginalController(const std::shared_ptr<ui::Button>& sender);
  void multiSelectButtonItemTapped(const std::shared_ptr<ui::Button>& sender);
  void cancelButtonItemTapped(const std::shared_ptr<ui::Button>& sender);
  void clearAllButtonItemTapped(const std::shared_ptr<ui::Button>& sender);
  void selectAllButtonItemTapped(const std::shared_ptr<ui::Button>& sender);
  void selectAllNoButtonItemTapped(const std::shared_ptr<ui::Button>& sender);
  void resetIsSelected();
  void moreHandle(const std::shared_ptr<ui::Button>& sender);
  // A long press is a continuous gesture in UIKit: its action fires when the press begins, again
  // as the finger moves and once more at the end. The recognizer's state tells these calls apart,
  // so work meant to happen once per press depends on it.
  void collectionViewCellLongPressedHandle(const std::shared_ptr<ui::GestureRecognizer>& recognizer);
  // An index path is only a position, so the answer depends on what fetchedResultsArray_ holds at
  // the moment of the call.
  std::shared_ptr<DocRecycle> getSingleDocRecycleFromIndexPath(const ui::IndexPath& indexPath) const;

  // ---- list
  std::int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
  // The table remembers this count until it is reloaded. When fetchedResultsArray_ changes without
  // a reload, the table can still ask for rows by the old count, and a path past the end of the
  // vector follows.
  std::int64_t tableView_numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
  double tableView_heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  // UIKit uses the estimate to size content it has not laid out yet. An estimate far from the
  // height given by tableView_heightForRowAtIndexPath makes the scroll position jump as rows
  // appear.
  double tableView_estimatedHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) override;
  bool tableView_canEditRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  ui::TableViewCellEditingStyle tableView_editingStyleForRowAtIndexPath(ui::TableView& tableView,
                                                                        const ui::IndexPath& indexPath) override;
  void tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  // In a list that allows several selections, picking and unpicking arrive as separate callbacks.
  // Both have to be handled for selectedIndexPathArray_ to match what is highlighted; the grid has
  // the same pair.
  void tableView_didDeselectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  // ---- grid
  std::int64_t numberOfSectionsInCollectionView(ui::CollectionView& collectionView) override;
  std::int64_t collectionView_numberOfItemsInSection(ui::CollectionView& collectionView, std::int64_t section) override;
  // A flow layout asks for a header view only when this size is not zero along the scrolling
  // direction, so the size decides whether the supplementary-view methods below are called at all.
  ui::Size collectionView_layout_referenceSizeForHeaderInSection(ui::CollectionView& collectionView,
                                                                 ui::CollectionViewLayout& layout,
                                                                 std::int64_t section) override;
  ui::Size collectionView_layout_sizeForItemAtIndexPath(ui::CollectionView& collectionView,
                                                        ui::CollectionViewLayout& layout,
                                                        const ui::IndexPath& indexPath) override;
  std::shared_ptr<ui::CollectionReusableView> collectionView_viewForSupplementaryElementOfKind_atIndexPath(
      ui::CollectionView& collectionView, const std::string& kind, const ui::IndexPath& indexPath) override;
  void collectionView_willDisplaySupplementaryView_forElementKind_atIndexPath(ui::CollectionView& collectionView,
                                                                            ui::CollectionReusableView& view,
                                                                            const std::string& kind,
                                                                            const ui::IndexPath& indexPath) override;
  std::shared_ptr<ui::CollectionViewCell> collectionView_cellForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                               const ui::IndexPath& indexPath) override;
  void collectionView_didSelectItemAtIndexPath(ui::CollectionView& collectionView, const ui::IndexPath& p) override;
  void collectionView_didDeselectItemAtIndexPath(ui::CollectionView& collectionView, const ui::IndexPath& p) override;

  // ---- option buttons and the panel
  void didSelectedBtnToDoSomethingWithBtn_withCell(const std::shared_ptr<ui::Button>& button,
                                                   PXDCategoryCell& cell) override;
  void didSelectedBtnToDoSomethingWithBtn_withCollectionViewCell(const std::shared_ptr<ui::Button>& button,
                                                                 PXDCollectionViewCell& cell) override;
  void didSelectedAtIndexPath_withBtn_lockType(std::int64_t index, const std::shared_ptr<ui::Button>& button,
                                               std::uint64_t lockType) override;
  // This overload takes the cell as a shared pointer, the one above as a reference; neither
  // converts to the other, so the argument's form picks the method. Declaring the name in this
  // class hides the overloads inherited from the bases, and the using line that follows makes
  // those of openSwipeTableViewCellDelegate visible again.
  void didSelectedBtnToDoSomethingWithBtn_withCell(const std::shared_ptr<ui::Button>& button,
                                                   const std::shared_ptr<PXDCategoryCell>& cell) override;
  using openSwipeTableViewCellDelegate::didSelectedBtnToDoSomethingWithBtn_withCell;

  // ---- sort and view mode
  void recycleSortList(std::int64_t sortWay) override;
  // Modes 0 and 1 mean the list, 2 and above the grid, as isGrid decides.
  void switchDocumentsViewMode(std::int64_t mode) override;
  void unSelectBtn() override;
  void changeCurrentViewFormMode_isRefresh(std::int64_t mode, bool isRefresh);
  // The title button's own toggle of the menu.
  void clickBtn(const std::shared_ptr<ui::Button>& button);

  // UIKit asks this before the field takes the keyboard; an answer of false keeps editing from
  // starting, though the tap has still been reported here.
  bool textFieldShouldBeginEditing(ui::TextField& textField) override;
  void FinishHandleRefreshPage(bool refresh) override;

  // ---- state
  std::shared_ptr<DocRecycle> docRecycleParent() const { return docRecycleParent_; }
  bool isTopMostFloor() const { return isTopMostFloor_; }
  // Returned by reference: the caller sees later changes, and references to elements or iterators
  // can become invalid when the listing changes. Copy the vector to keep a snapshot.
  const std::vector<std::shared_ptr<DocRecycle>>& fetchedResultsArray() const { return fetchedResultsArray_; }
  const std::string& currentSortWay() const { return currentSortWay_; }
  const std::string& willSortWay() const { return willSortWay_; }
  std::int64_t currentViewMode() const { return currentViewMode_; }
  std::int64_t pageStart() const { return pageStart_; }
  std::int64_t pageLimit() const { return pageLimit_; }
  bool hasMore() const { return hasMore_; }
  bool isInit() const { return isInit_; }
  bool isMultiSelectMode() const { return isMultiSelectMode_; }
  const std::vector<ui::IndexPath>& selectedIndexPathArray() const { return selectedIndexPathArray_; }
  ns::ErrorPtr failError() const { return failError_; }
  std::shared_ptr<ui::TableView> tableView() const { return tableView_; }
  std::shared_ptr<ui::CollectionView> collectionView() const { return collectionView_; }
  std::shared_ptr<PXDNavigationBar> navigationBar() const { return navigationBar_; }
  std::shared_ptr<PXDRefreshHeader> refreshHeader() const { return refreshHeader_; }
  std::shared_ptr<kit::RefreshAutoStateFooter> refreshFooter() const { return refreshFooter_; }
  std::shared_ptr<ui::View> emptyView() const { return emptyView_; }
  std::shared_ptr<PXDCustomToolBar> myToolBar() const { return myToolBar_; }
  std::shared_ptr<ui::Button> moreButton() const { return moreButton_; }
  std::shared_ptr<ui::TextField> searchTableBar() const { return searchTableBar_; }
  std::shared_ptr<ui::TextField> searchCollectionBar() const { return searchCollectionBar_; }

 protected:
  // The result shares ownership, so the controller itself has to be owned by a shared_ptr, as it
  // is when it comes from initWithDocRecycleParent.
  std::shared_ptr<PXDRecycleActionRuns> runsSelf() override;
  std::shared_ptr<ui::View> runsView() override { return view(); }
  std::shared_ptr<ui::TabBar> runsTabBar() override;
  void runWillStart() override;
  bool runsAtTopLevel() const override { return isTopMostFloor_; }
  // Null at the top level, where no single library's bin is on screen; runsAtTopLevel tells the
  // two cases apart.
  std::shared_ptr<DocRecycle> binToEmpty() const override { return docRecycleParent_; }
  double confirmationDelay() const override { return 0.6; }

 private:
  // Mode 1 still gives false and mode 2 is the first to give true. The initial mode 0 therefore
  // starts the screen as a list.
  bool isGrid() const { return currentViewMode_ > 1; }
  double width() const;
  ui::Rect listFrame(bool withToolBar) const;
  // Returned as the common scroll-view base, so code that works for both presentations need not
  // know which one is showing.
  std::shared_ptr<ui::ScrollView> shownList() const;
  // The table and the grid each keep a field of their own, since a view can have only one
  // superview at a time.
  std::shared_ptr<ui::TextField> makeSearchField(double width, bool systemGreyPlaceholder);
  // The member-pointer type admits only handlers that take a button, such as
  // cancelButtonItemTapped; refreshData, whose sender is a plain object, does not fit. A title
  // that is absent is distinct from an empty one.
  std::shared_ptr<ui::Button> barButton(const std::optional<std::string>& title, const char* image, bool isLeft,
                                        void (PXDRecyclePlatformController::*action)(const std::shared_ptr<ui::Button>&),
                                        std::int64_t index, const char* selector);
  void setRightButtonsOfLevel();
  // A listing's answer came back (main queue).
  void listingEnded(const PXDRequestOutcome& outcome, const std::shared_ptr<class PXDRecycleListRequest>& request,
                    const std::optional<ns::Value>& records);
  // Counterpart of listingEnded for the library list; it is handed no separate records argument.
  void entryEnded(const PXDRequestOutcome& outcome, const std::shared_ptr<class PXDRecycleEntryRequest>& request);
  // The tap on an entry that cannot be opened: the offer to restore it.
  void offerRestore(const std::shared_ptr<DocRecycle>& record);
  // Row and cell are both pointers because the panel can be opened from either presentation, and
  // the one that does not apply can be null.
  void openPanelFor(const std::shared_ptr<DocRecycle>& record, const std::shared_ptr<ui::Button>& button,
                    const std::shared_ptr<PXDCategoryCell>& row, const std::shared_ptr<PXDCollectionViewCell>& cell);
  void selectionChanged();

  std::shared_ptr<DocRecycle> docRecycleParent_;
  // Has to agree with docRecycleParent_: the action runs read this flag through runsAtTopLevel and
  // the parent through binToEmpty, so setting one without the other would give them contradictory
  // answers.
  bool isTopMostFloor_ = true;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::CollectionView> collectionView_;
  std::shared_ptr<ui::CollectionViewFlowLayout> flowLayout_;
  std::shared_ptr<PXDNavigationBar> navigationBar_;
  std::shared_ptr<PXDRefreshHeader> refreshHeader_;
  std::shared_ptr<kit::RefreshAutoStateFooter> refreshFooter_;
  std::vector<std::shared_ptr<DocRecycle>> fetchedResultsArray_;
  std::string currentSortWay_ = "time";
  // Held apart from currentSortWay_, so a requested order and the current one can differ for a
  // while. Both start as "time".
  std::string willSortWay_ = "time";
  std::int64_t currentViewMode_ = 0;
  // Moves ahead of lastPageStart_ while a further page is being fetched. With 20 entries a page, a
  // failed request for the page at 20 returns this to 0, so the next try asks for 20 again and
  // skips nothing.
  std::int64_t pageStart_ = 0;
  // The start of the last page that came back; a further page that fails
  // goes back to it.
  std::int64_t lastPageStart_ = 0;
  std::int64_t pageLimit_ = kPageLimit;
  // False until an answer says otherwise, so a fresh screen does not claim a further page.
  bool hasMore_ = false;
  bool isInit_ = false;
  bool isMultiSelectMode_ = false;
  // Holds positions, not records. If the record at row 1 is removed, a stored path to row 3 points
  // at what used to be row 4, so the selection does not survive a change of the listing.
  std::vector<ui::IndexPath> selectedIndexPathArray_;
  bool isSelected_ = false;
  std::shared_ptr<PXDCustomToolBar> myToolBar_;
  std::shared_ptr<ui::TextField> searchTableBar_;
  std::shared_ptr<ui::TextField> searchCollectionBar_;
  std::shared_ptr<ui::View> searchCollectionView_;
  std::shared_ptr<ui::View> emptyView_;
  std::shared_ptr<ui::Label> emptyViewLabel_;
  ns::ErrorPtr failError_;

  std::shared_ptr<ui::Button> backButton_;
  std::shared_ptr<ui::Button> multiSelectButton_;
  std::shared_ptr<ui::Button> clearAllButton_;
  std::shared_ptr<ui::Button> selectCancelButton_;
  std::shared_ptr<ui::Button> selectAllButton_;
  std::shared_ptr<ui::Button> selectAllNoButton_;
  std::shared_ptr<ui::Button> moreButton_;
};
