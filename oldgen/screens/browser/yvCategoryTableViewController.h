// The old document browser: one level of the old server's document tree,
// the top level (the library roots, in groups by kind that fold and unfold)
// or one folder's entries, as a list or a grid. It shows the cached rows,
// lists the level from the server (full refresh under the overlay,
// pull-down refresh), shows the no-network view when a failed listing
// leaves nothing to show, and pushes a browser for every folder tapped.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/browser/TouchShield.h"
#include "common/browser/FolderPresentation.h"
#include "common/browser/FolderRows.h"
#include "common/browser/KMEntryBatchDelegates.h"
#include "common/views/MyDefineRenameView.h"
#include "common/views/MyDefineView.h"
#include "oldgen/screens/panels/DestinationNavigationController.h"
#include "oldgen/browser/pullDownNavView.h"
#include "oldgen/screens/browser/KMTableViewController.h"
#include "oldgen/screens/browser/yvCategoryCell.h"
#include "oldgen/screens/panels/MyHaveSameNameAlertView.h"
#include "oldgen/screens/panels/fileFunctionView.h"
#include "oldgen/screens/pickers/openAssetsPickerController.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/kits/hud/ProgressHUD.h"
#include "platform/uikit/AlertView.h"
#include "platform/uikit/CollectionView.h"
#include "platform/uikit/GestureRecognizer.h"
#include "platform/uikit/ImagePickerController.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/TextField.h"

class DocDownload;
class DocPhotoAutoUpload;
class DocRelation;
class KMCustomToolBar;
class DocUpload;
class KMGetExtAppInfoRequest;
class KMNavigationBar;
class MyDefineView;
class KMRefreshHeader;
namespace kit {
class Reachability;
}
namespace browser {
class FolderListingHost;
template <class Screen, class Traits>
class ScreenListingHost;
class MultiSelectHost;
template <class Screen, class Store, class ToolBar>
class ScreenMultiSelectHost;
class SortAndViewHost;
template <class Screen, class PullDownHeader>
class ScreenSortHost;
class RowUpdatesHost;
template <class Screen, class Store>
class ScreenRowUpdatesHost;
struct DispatchedAction;
}

class yvCategoryTableViewController : public KMTableViewController,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate,
                                      public ui::CollectionViewDataSource,
                                      public ui::CollectionViewDelegateFlowLayout,
                                      public ui::TextFieldDelegate,
                                      public kit::ProgressHUDDelegate,
                                      public yvCategoryCellDelegate,
                                      public fileFunctionViewDelegate,
                                      public MyDefinePullDownMenuDelegate,
                                      public openAssetsPickerControllerDelegate,
                                      public ui::ImagePickerControllerDelegate,
                                      public ui::NavigationControllerDelegate,
                                      public pullDownNavViewDelegate,
                                      public ui::GestureRecognizerDelegate,
                                      public MyDefineRenameViewDelegate,
                                      public KMDeleteRequestDelegate,
                                      public KMMoveRequestDelegate,
                                      public KMCopyRequestDelegate,
                                      public myHaveSameNameAlertViewDelegate,
                                      public yvTableViewMoveDelegate {
 public:
  static constexpr double kRowHeight = 68;
  static constexpr std::int64_t kGroupHeaderTagBase = 500;
  static constexpr double kPadWidth = 321;

  yvCategoryTableViewController();
  // The parent record (a DocRelation, or a router record holding one), its
  // library kind, the handle type and the document id of a file to bring
  // into view (or none). Nothing is listed before the view loads.
  yvCategoryTableViewController(std::shared_ptr<ns::Object> doc, std::int32_t rootFolderType, std::string handleType,
                                std::optional<std::string> internalFile);
  static std::shared_ptr<yvCategoryTableViewController> init();
  static std::shared_ptr<yvCategoryTableViewController> initWithDoc_rootFolderType_withHandleType_withInternalFile(
      std::shared_ptr<ns::Object> doc, std::int32_t rootFolderType, const std::string& handleType,
      std::optional<std::string> internalFile);

  // ---- the creator's values
  const std::shared_ptr<ns::Object>& doc() const { return doc_; }
  std::int32_t rootFolderType() const { return rootFolderType_; }
  const std::string& handleType() const { return handleType_; }
  const std::optional<std::string>& internalFile() const { return internalFileDocID_; }
  const std::shared_ptr<DocRelation>& parentDoc() const { return parentDoc_; }
  bool isTopMostFloor() const { return isTopMostFloor_; }

  // ---- life cycle
  void viewDidLoad() override;
  // Re-lists a folder marked for it, redisplays one marked by a transfer,
  // and otherwise follows the shared view and sort settings from the cache.
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void creatSortButtonAndSearchBar();
  void backOriginalController(const std::shared_ptr<ui::Button>& sender);
  // The calling application's "%@://a=1", through the allowed schemes.
  void backToOriginalApp(const std::shared_ptr<ui::Button>& sender);

  // ---- listing and refresh
  void refreshTriggered(const std::shared_ptr<ns::Object>& sender = nullptr);
  void downRefreshTriggered(const std::shared_ptr<ns::Object>& sender = nullptr);
  void refreshCurrentPath();
  void downRefresh();
  // The refresh that ends a move or a copy, whose own failure was told: a
  // listing the runner answers offline tells nothing more.
  void downRefreshAfterMoveOrCopy();
  void getFakeCategoryEntryRequest(bool isPullDown);
  void listRequest(bool isPullDown);
  void getEmptyView(const std::string& key);
  void addNetWorkExceptionNotice(const ns::ErrorPtr& error);
  // The end of every listing: the overlay goes, the default groups unfold
  // on the first one, the view reloads, and 0.6 s later the internal file
  // is scrolled to.
  void reloadCurrentViewWithRequestData();
  // The rows again from the cache, without a request.
  void reloadDataWithoutNet();
  // YES: the view by user defaults "viewMode"; NO: by currentViewMode.
  void reloadDataCurrentViewWithStorageMode(bool storageMode);
  void hudWasHidden(kit::ProgressHUD& hud) override;

  // ---- root groups
  std::shared_ptr<ui::View> getHeaderViewWithSection(std::int64_t section);
  void clickStretch(const std::shared_ptr<ui::Button>& button);

  // ---- multi-select mode
  // On a level without entries nothing happens; leaving keeps the selection.
  void setIsMultiSelectMode(bool on);
  bool isMultiSelectMode() const { return isMultiSelectMode_; }
  // The folder's name, "文档" at the top level; in multi-select mode the
  // count of the selection.
  void setNavigationTitle();
  // The photo backup folder first in the personal library's root.
  void changeSortWhenAutoSaveOpen();
  // The list (0) or the grid (any other) in the view with a new refresh
  // header in it (on the main queue); reloaded with `isRefresh`.
  void changeCurrentViewFormMode_isRefresh(std::int64_t mode, bool isRefresh);

  // ---- sort order and view mode (the pull-down menu's choices)
  // "sortMethod" applied from the tree, without a request.
  void sortList() override;
  // "viewMode" applied: the list or the grid, reloaded.
  void switchDocumentsViewMode() override;
  // The menu has closed: the title button is no longer selected.
  void unSelectBtn() override;
  // The title without line breaks, its arrow to its right in the OEM colour.
  std::shared_ptr<ui::Button> leftTitleRightImageButtonWithTitle(const std::string& title);
  // Opens the pull-down menu, or closes it when open.
  void clickBtn(const std::shared_ptr<ui::Button>& button);
  std::shared_ptr<ui::Button> navTitleBtn() const { return navTitleBtn_; }
  // The back swipe begins while the navigation controller holds a screen.
  bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override;

  // ---- the entry panel and its dispatch
  // The entry shown at an index path of the view in use (the grid's top
  // level one section down), or none.
  std::shared_ptr<DocRelation> getDocRelationFromFetchedResultsArray(const ui::IndexPath& indexPath) const;
  // A row's option button: opens the panel for that row when the button is
  // selected.
  void didSelectedBtnToDoSomethingWithBtn_withCell(const std::shared_ptr<ui::Button>& button,
                                                   yvCategoryCell& cell) override;
  // The panel has closed: its button is no longer selected, nothing opens.
  void didSelectedBtnToDoSomethingWithBtn_withCell(const std::shared_ptr<ui::Button>& button,
                                                   const std::shared_ptr<yvCategoryCell>& cell) override;
  // The panel's chosen item, for the entry it was opened for or the
  // multi-select mode selection.
  void didSelectedAtIndexPath_withBtn(std::int64_t index, const std::shared_ptr<ui::Button>& button) override;
  // A tap on a row outside multi-select mode: a folder's browser is pushed.
  void didSelectTableViewCellInNormalMode_RowAtIndexPath(const std::shared_ptr<ui::TableView>& tableView,
                                                         const ui::IndexPath& indexPath);
  const std::optional<ui::IndexPath>& singleSelectIndex() const { return singleSelectIndex_; }
  const std::vector<ui::IndexPath>& selectedIndexPath() const { return selectedIndexPath_; }
  void setSelectedIndexPath(std::vector<ui::IndexPath> paths) { selectedIndexPath_ = std::move(paths); }

  // ---- the entry actions the panel starts (their flows are their own)
  // The download of the multi-selection (yvCategoryTableViewController+Download.cpp).
  virtual void loadButtonItemTapped();
  // The internal-link screen after the account, switch and owner checks
  // (yvCategoryTableViewController+Links.cpp).
  virtual void copyInternalSharedLink(const std::shared_ptr<DocRelation>& entry);
  // The external-link screen after the switch, with the link's details and
  // the template (yvCategoryTableViewController+Links.cpp).
  virtual void linkButtonTapped_button(const std::shared_ptr<DocRelation>& entry,
                                       const std::shared_ptr<ui::Button>& button);
  void externalLinkSharePage_linkInfo(const std::shared_ptr<DocRelation>& entry, const ns::Value& linkInfo);
  std::shared_ptr<ui::ViewController> shareViewController() const { return shareViewController_; }
  // Move and copy (yvCategoryTableViewController+MoveCopy.cpp).
  virtual void copyFileAndFolderToDestination();
  virtual void copyButtonItemTapped();
  virtual void moveFileAndFolderToDestination();
  virtual void moveButtonItemTapped();
  void showDestinationView(const std::shared_ptr<ns::Object>& sender);
  // The destination chooser with this browser as its delegate.
  void presentDestinationChooser();
  // The chooser's answers: the chosen folder's document id.
  void moveFileToDelegate(const std::string& destination) override;
  void copyFileToDelegate(const std::string& destination) override;
  void moveFilesToDelegate(const std::string& destination) override;
  void copyFilesToDelegate(const std::string& destination) override;
  void moves() override;
  void copys() override;
  void secondRequest(const std::string& ondup) override;
  void secondCopyRequest(const std::string& ondup) override;
  void showHaveSameNameAlertView() override;
  void dismissHudAfterMoveOrCopy() override;
  void addDocidToArrayAfterMoveOrCopy(const std::string& destination);
  const ns::Array& moveSelectArr() const { return moveSelectArr_; }
  // Rename (yvCategoryTableViewController+Rename.cpp).
  virtual void renameButtonTapped(const std::shared_ptr<DocRelation>& entry);
  void setCursor_isFile(const std::string& name, bool isFile);
  void renameButton() override;
  // The failure toast, 0.6 s later.
  static void alertMessageShow(const std::string& key);
  std::shared_ptr<MyDefineRenameView> renameView() const { return renameView_; }
  bool isRenaming() const { return isRenaming_; }
  // Delete (yvCategoryTableViewController+Delete.cpp).
  // One entry's delete; without an entry, the one at singleSelectIndex.
  virtual void deleteButtonTapped(const std::shared_ptr<DocRelation>& entry);
  void deleteItem();
  virtual void deleteButtonItemTapped();
  void multiDelete_Progress();
  void deleteItems();
  void deleteItemOneByOne() override;
  void deleteFinishHandle(const ns::Array& remaining);
  // Comments (yvCategoryTableViewController+Comment.cpp).
  virtual void clickFileComment();
  void sendGetConfigRequest();
  void delayClickComment();
  bool getConfigSucceed() const { return getConfigSucceed_; }
  bool enable_comment() const { return enable_comment_; }

  // ---- state others read
  bool isNotRefresh() const { return isNotRefresh_; }
  bool isEnterNewFolder() const { return isEnterNewFolder_; }
  bool noNetwork() const { return noNetwork_; }
  bool listingFailed() const { return listingFailed_; }
  bool isFirstLoad() const { return isFirstLoad_; }
  std::int64_t currentViewMode() const { return currentViewMode_; }
  const std::optional<std::string>& currentSortMode() const { return currentSortMode_; }
  const FolderRows& fetchedResultsArray() const { return rows_; }
  const std::vector<ns::Dictionary>& topMostFloorGroupMessageArray() const { return topMostFloorGroupMessageArray_; }
  const std::vector<ns::Dictionary>& stretchGorupArray() const { return stretchGorupArray_; }
  const std::optional<ui::IndexPath>& searchedFileIndexPath() const { return searchedFileIndexPath_; }
  std::shared_ptr<KMNavigationBar> navigationbar() const { return navigationbar_; }
  std::shared_ptr<ui::TableView> tableView() const { return tableView_; }
  std::shared_ptr<ui::CollectionView> collectionView() const { return collectionView_; }
  std::shared_ptr<ui::CollectionViewFlowLayout> flowLayout() const { return flowLayout_; }
  std::shared_ptr<KMRefreshHeader> refreshHeader() const { return refreshHeader_; }
  std::shared_ptr<ui::TextField> searchTableBar() const { return searchTableBar_; }
  std::shared_ptr<ui::TextField> searchCollectionBar() const { return searchCollectionBar_; }
  std::shared_ptr<ui::View> emptyView() const { return emptyView_; }
  std::shared_ptr<ui::Button> selectMenuButton() const { return selectMenuButton_; }
  std::shared_ptr<ui::Button> listMenuButton() const { return listMenuButton_; }
  std::shared_ptr<ui::Button> backButton() const { return backButton_; }

  // ---- the list
  std::int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
  std::int64_t tableView_numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) override;
  double tableView_heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double tableView_heightForHeaderInSection(ui::TableView& tableView, std::int64_t section) override;
  std::shared_ptr<ui::View> tableView_viewForHeaderInSection(ui::TableView& tableView, std::int64_t section) override;
  void tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  // ---- the grid (section 0 of the top level holds the search field)
  std::int64_t numberOfSectionsInCollectionView(ui::CollectionView& collectionView) override;
  std::int64_t collectionView_numberOfItemsInSection(ui::CollectionView& collectionView, std::int64_t section) override;
  std::shared_ptr<ui::CollectionViewCell> collectionView_cellForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                               const ui::IndexPath& indexPath) override;
  void collectionView_didSelectItemAtIndexPath(ui::CollectionView& collectionView, const ui::IndexPath& indexPath) override;

  // ---- table and grid presentation
  // A folder item is square, a file's and the empty level's placeholder 40
  // points taller: w = (screen width - 60) / 3 - 1 on a phone, 86 elsewhere.
  static ui::Size gridItemSize(bool folder);
  double tableView_estimatedHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  bool tableView_canEditRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  // Delete and insert together: the selection circle while the list edits.
  ui::TableViewCellEditingStyle tableView_editingStyleForRowAtIndexPath(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) override;
  // The top level's row leaves its group (the server and the tree are not
  // told); a folder level's rows stay.
  void tableView_commitEditingStyle_forRowAtIndexPath(ui::TableView& tableView, ui::TableViewCellEditingStyle style,
                                                      const ui::IndexPath& indexPath) override;
  void tableView_didDeselectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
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
  void collectionView_didDeselectItemAtIndexPath(ui::CollectionView& collectionView,
                                                 const ui::IndexPath& indexPath) override;
  void didSelectTableViewCellInMultiSelectMode_RowAtIndexPath(const std::shared_ptr<ui::TableView>& tableView,
                                                              const ui::IndexPath& indexPath);
  // Outside multi-select mode, a press of 1 s on an entry starts the mode
  // with that entry ticked.
  void collectionViewCellLongPressedHandle(const std::shared_ptr<ui::GestureRecognizer>& recognizer);
  // The open decision of a tapped file, with the level's rows.
  void openFileWithDownloadDocRelation_withCategoryType_WithCategoryArray(const std::shared_ptr<DocRelation>& entry,
                                                                          const std::string& categoryType,
                                                                          const FolderRows::Entries& entries);
  // A finished download of the entry's revision whose file is there.
  static bool countsAsDownloaded(const std::shared_ptr<DocRelation>& entry);

  // ---- row updates from transfers (only on an idle level; without network
  // the level is listed again instead)
  // The row or item of the download's entry, in place.
  void reloadOneSingleRowWithDownload(const std::shared_ptr<DocDownload>& download);
  // A new entry as the first row, unless one of its name and size is listed.
  void addOneCellRowWithDocRelation(const std::shared_ptr<DocRelation>& docRelation);
  // A backed-up photo's or an uploaded file's entry at its sorted place; the
  // row is shown later on the main queue.
  void addOneCellRowForPaUpload(const std::shared_ptr<DocPhotoAutoUpload>& paUpload);
  void addOneCellRowForUploadedFile(const std::shared_ptr<DocUpload>& docUpload);

  // ---- going off screen
  // The touch shield and the delete flag go, the outside-application
  // request is cancelled, and 0.1 s later the more menu and the sort
  // chooser close.
  void viewWillDisappear(bool animated) override;
  std::shared_ptr<ui::View> clearView() const { return clearView_.view(); }
  void setClearView(std::shared_ptr<ui::View> view) { clearView_.set(std::move(view)); }
  std::shared_ptr<KMGetExtAppInfoRequest> getExtAppInfoRequest() const { return getExtAppInfoRequest_; }
  void setGetExtAppInfoRequest(std::shared_ptr<KMGetExtAppInfoRequest> request) {
    getExtAppInfoRequest_ = std::move(request);
  }
  std::shared_ptr<MyDefineView> myDefineMenuView() const { return myDefineMenuView_; }
  void setMyDefineMenuView(std::shared_ptr<MyDefineView> menu) { myDefineMenuView_ = std::move(menu); }

  // The search fields open the search screen instead of editing.
  bool textFieldShouldBeginEditing(ui::TextField& textField) override;

  std::string className() const override { return "yvCategoryTableViewController"; }

  // ---- multi-select mode: its buttons, the tool bar and the 0.6-s guard
  void multiSelectButtonItemTapped(const std::shared_ptr<ui::Button>& sender);
  void cancelButtonItemTapped(const std::shared_ptr<ui::Button>& sender);
  void selectAllButtonItemTapped(const std::shared_ptr<ui::Button>& sender);
  void selectAllNoButtonItemTapped(const std::shared_ptr<ui::Button>& sender);
  void resetIsSelected();
  // The panel for the selection: with one entry that entry and its cell.
  void moreHandle(const std::shared_ptr<ui::Button>& sender);
  bool isSelected() const { return isSelected_; }
  std::shared_ptr<ui::Button> listCancelButton() const { return listCancelButton_; }
  std::shared_ptr<ui::Button> selectAllButton() const { return selectAllButton_; }
  std::shared_ptr<ui::Button> selectAllNoButton() const { return selectAllNoButton_; }
  std::shared_ptr<ui::Button> moreButton() const { return moreButton_; }
  std::shared_ptr<KMCustomToolBar> myToolBar() const { return myToolBar_; }
  // ---- downloads (yvCategoryTableViewController+Download.cpp; one file's
  // is the base's)
  // Queues one pass over the entries, in order, on the download list's
  // "addToLoad.queue"; returns at once.
  void loadFileFromArray_openReachability(const std::vector<std::shared_ptr<DocRelation>>& entries,
                                          const std::shared_ptr<kit::Reachability>& reachability);
  // ---- the more menu and the uploads from the album and the camera
  // Opens the menu, or closes it when it is open (ignored during a delete).
  void moreButtonItemTapped(const std::shared_ptr<ui::Button>& sender);
  void didSelectedButtonMenuItemAtIndex_withBtn(std::int64_t index, const std::shared_ptr<ui::Button>& btn) override;
  // The outside spreadsheet's address fetched and opened; runs on the
  // overlay's worker thread and returns when its request has ended.
  void selectedDirozorododu();
  void showCamera();
  void showAlbum();
  // While the album picker shows, the status bar shows, dark on iOS 13 on.
  void navigationController_willShowViewController_animated(ui::NavigationController& navigationController,
                                                            const ui::ViewControllerPtr& viewController,
                                                            bool animated) override;
  // The uploads: one record per picked asset, or the shot saved into the
  // album "Corvane" first; then the upload queue starts.
  void assetsPickerController_didFinishPickingAssets(openAssetsPickerController& picker,
                                                     const std::vector<ph::LibraryAssetPtr>& assets) override;
  void imagePickerController_didFinishPickingMediaWithInfo(ui::ImagePickerController& picker,
                                                           const ui::ImagePickerMediaInfo& info) override;
  // The saved shot's upload; the record takes the asset's own file name,
  // not the given one.
  void uploadWithShoot_ALAsset(const std::string& name, const ph::LibraryAssetPtr& asset);

 private:
  void newFolderChosen(const std::shared_ptr<ui::AlertView>& alert, std::int64_t index);
  void createFolderNamed(const std::string& name);
  // The create permission on the folder shown; a refusal has been told.
  bool mayUploadHere();
  // The start of both upload roads: NO (the picker gone, the user told)
  // without a network.
  bool startUploadRoad(ui::ViewController& picker);
  // Runs go after the mobile-data prompt's answer, or at once when none is
  // due.
  void decideOnMobileData(std::function<void()> go);
  static void queueUploadsAndConfirm();
  // The first number of the system's version.
  static int systemMajorVersion();
  void saveShotIntoAlbum(ns::Data jpeg);

 private:
  friend class yvCategoryListingHost;
  template <class Screen, class Traits>
  friend class browser::ScreenListingHost;
  friend class yvCategoryLongPressHost;
  friend class yvCategoryRowUpdatesHost;
  template <class Screen, class Store>
  friend class browser::ScreenRowUpdatesHost;
  std::shared_ptr<browser::RowUpdatesHost> rowUpdatesHost();
  browser::LevelShape levelShape() const;
  std::shared_ptr<ui::LongPressGestureRecognizer> makeLongPress();
  // After a tick or an untick: "全不选" once every entry is ticked, else
  // "全选", and the title.
  void selectionChanged(bool allSelected);
  std::shared_ptr<browser::FolderListingHost> listingHost();
  bool isGridMode() const { return currentViewMode_ != 0; }
  double screenWidth() const;
  ui::Rect listFrame() const;
  void fetchRows(bool groupsToo);
  void setRightItems(bool withMoreButton);
  void clearRightItems();
  void clearNetworkPage();
  bool isExpanded(std::int64_t group) const;
  std::shared_ptr<kit::ProgressHUD> makeHud(const std::string& text);
  std::shared_ptr<ui::TextField> makeSearchField(double width, bool platformGreyPlaceholder);
  // The entry of an index path of the list or (grid) the grid.
  std::shared_ptr<DocRelation> entryAt(const ui::IndexPath& indexPath, bool grid) const;
  void actOnOneEntry(std::int64_t index, const std::shared_ptr<ui::Button>& button, bool fromSelectionOfOne);
  void runEntryAction(const browser::DispatchedAction& chosen, const std::shared_ptr<DocRelation>& entry,
                      const std::shared_ptr<ui::Button>& button);

  std::shared_ptr<ns::Object> doc_;
  std::shared_ptr<DocRelation> parentDoc_;
  std::int32_t rootFolderType_ = 0;
  std::string handleType_;
  std::optional<std::string> internalFileDocID_;
  std::optional<ui::IndexPath> searchedFileIndexPath_;
  bool isTopMostFloor_ = false;

  FolderRows rows_;
  std::vector<ns::Dictionary> topMostFloorGroupMessageArray_;
  std::vector<ns::Dictionary> stretchGorupArray_;
  bool isFirstLoad_ = false;
  bool noNetwork_ = false;
  // The last listing failed: an empty level is not told to be an empty folder.
  bool listingFailed_ = false;
  bool isNotRefresh_ = false;
  bool isEnterNewFolder_ = false;
  bool isMultiSelectMode_ = false;
  std::vector<ui::IndexPath> selectedIndexPath_;
  std::optional<ui::IndexPath> singleSelectIndex_;
  std::int64_t currentViewMode_ = 0;
  std::optional<std::string> currentSortMode_;

  std::shared_ptr<KMNavigationBar> navigationbar_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::CollectionView> collectionView_;
  std::shared_ptr<ui::CollectionViewFlowLayout> flowLayout_;
  std::shared_ptr<KMRefreshHeader> refreshHeader_;
  std::shared_ptr<ui::TextField> searchTableBar_;
  std::shared_ptr<ui::View> searchCollectionView_;
  std::shared_ptr<ui::TextField> searchCollectionBar_;
  std::shared_ptr<ui::View> emptyView_;
  std::shared_ptr<kit::ProgressHUD> hud_;
  std::shared_ptr<ui::Button> backButton_;
  std::shared_ptr<ui::Button> listMenuButton_;
  std::shared_ptr<ui::Button> selectMenuButton_;
  std::shared_ptr<ui::Button> listCancelButton_;
  std::shared_ptr<ui::Button> selectAllButton_;
  std::shared_ptr<ui::Button> selectAllNoButton_;

  // ---- sort order and view mode
  friend class yvCategorySortHost;
  template <class Screen, class PullDownHeader>
  friend class browser::ScreenSortHost;
  std::shared_ptr<browser::SortAndViewHost> sortHost();
  // Outside multi-select mode: navTitleBtn, made for the title, is the
  // bar's title view.
  void showNavTitleButton();
  std::shared_ptr<ui::Button> navTitleBtn_;

  // ---- multi-select mode
  friend class yvCategoryMultiSelectHost;
  template <class Screen, class Store, class ToolBar>
  friend class browser::ScreenMultiSelectHost;
  std::shared_ptr<browser::MultiSelectHost> multiSelectHost();
  bool isSelected_ = false;
  std::shared_ptr<ui::Button> moreButton_;
  std::shared_ptr<KMCustomToolBar> myToolBar_;
  // ---- what going off screen closes
  browser::TouchShield clearView_;
  std::shared_ptr<KMGetExtAppInfoRequest> getExtAppInfoRequest_;
  std::shared_ptr<MyDefineView> myDefineMenuView_;

  // ---- the entry actions' state
  friend class yvCategoryDeleteHost;
  friend class yvCategoryMoveCopyHost;
  void raiseClearView();
  void dropClearView();
  std::vector<std::shared_ptr<DocRelation>> selectedEntries() const;
  void renameEnded(const std::shared_ptr<DocRelation>& entry, const std::string& newName, bool keep);
  void deleteOneEntry(const std::shared_ptr<DocRelation>& entry);
  // The picture the list or the grid shows for the panel's entry; none off screen.
  ui::ImagePtr shownImageOfSelectedEntry() const;
  void sendSingleDelete(const std::shared_ptr<DocRelation>& entry);
  std::shared_ptr<MyDefineRenameView> renameView_;
  std::shared_ptr<DocRelation> renameEntry_;
  bool isRenaming_ = false;
  bool isOpenCommentView_ = false;
  bool getConfigSucceed_ = false;
  bool enable_comment_ = false;
  ns::Array moveSelectArr_;
  std::shared_ptr<ui::ViewController> shareViewController_;

 public:
  // ---- thumbnails of the rows
  // Puts the entry's new thumbnail into its visible row or grid item, found
  // by the row's or item's number among the level's entries.
  void refreshSubControllerThumbnailOfCell(const std::shared_ptr<DocRelation>& docRelation) override;
};
