// The folder screen: one level of the user's document tree, either the top
// level (the libraries, in groups by kind) or one folder's entries, as a
// table or a grid. It shows the cached entries at once and refreshes them
// from the server (pull-to-refresh too), opens entries (folders push a new
// screen, files go through the base list screen's open decision), starts
// multi-select mode by a long press, and shows the feature guide. Made
// through the module router's document target.
//
// The actions on entries (the action panel, move, copy, delete, rename,
// links, the more menu, favourites) come with their own screens' work.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PXDController/PXD_CommomModule/PXDTableViewController.h"
#include "PXDController/PXD_DocumentModule/PXDCategoryCell.h"
#include "PXDController/PXD_DocumentModule/PXDCollectionViewCell.h"
#include "PXDController/PXD_DocumentModule/PXDpullDownNavView.h"
#include "common/browser/TouchShield.h"
#include "common/browser/FolderPresentation.h"
#include "common/browser/FolderRows.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/uikit/CollectionView.h"
#include "platform/uikit/GestureRecognizer.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/TextField.h"

#include "platform/kits/hud/ProgressHUD.h"
// delete, move and copy: the chooser's, the requests' and the dialog's delegates
#include "PXDController/PXD_DocumentModule/PXDDestinationNavigationController.h"
#include "PXDController/PXD_DocumentModule/PXDMyHaveSameNameAlertView.h"
#include "common/browser/KMEntryBatchDelegates.h"
#include "common/store/LockedValue.h"
#include "newgen/requests/entry/PXDMoveToRequest.h"

// Multi-select tool bar, action panel dispatch and row updates from transfers.
#include "PXDController/PXD_DocumentModule/PXDfileFunctionView.h"
#include "common/browser/EntryActions.h"
#include "common/router/PXDDocumentListScreen.h"
// the more menu, new folder, camera and album
#include "PXDController/PXD_CommomModule/PXD_AssetsPickerModule/PXDopenAssetsPickerController.h"
#include "common/views/MyDefineView.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/uikit/ImagePickerController.h"
class DocUpload;
class PXDGetExtAppInfoRequest;
class DocPhotoAutoUpload;

class PXDNavigationBar;
class PXDRefreshHeader;
class PXDMyDefineView;
class PXDCustomToolBar;
class PXDBaseRequest;
class PXDMyDefineRenameView;
class PXDMyDefineRenameViewDelegate;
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
}
namespace kit {
class Reachability;
}

class PXDCategoryTableViewController : public PXDTableViewController,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate,
                                       public ui::CollectionViewDataSource,
                                       public ui::CollectionViewDelegateFlowLayout,
                                       public ui::GestureRecognizerDelegate,
                                       public ui::TextFieldDelegate,
                                       public PXDPullDownNavViewDelegate,
                                       public PXDCategoryCellDelegate,
                                       public PXDCollectionViewCellDelegate,
                                       // delete, move and copy
                                       public PXDyvTableViewMoveDelegate,
                                       public PXDMoveRequestDelegate,
                                       public KMCopyRequestDelegate,
                                       public KMDeleteRequestDelegate,
                                       public PXDmyHaveSameNameAlertViewDelegate,
                                       public kit::ProgressHUDDelegate,
                                       public PXDfileFunctionViewDelegate,
                                       // the more menu, camera and album
                                       public PXDMyDefinePullDownMenuDelegate,
                                       public ui::ImagePickerControllerDelegate,
                                       public PXDopenAssetsPickerControllerDelegate,
                                       public PXDDocumentListScreen {
 public:
  static constexpr double kRowHeight = 68;
  static constexpr std::int64_t kGroupHeaderTagBase = 500;
  static constexpr double kLongPressDuration = 1.0;
  static constexpr double kPadListWidth = 321;

  PXDCategoryTableViewController();
  // init: the selection and property holders made empty.
  static std::shared_ptr<PXDCategoryTableViewController> init();
  // The folder, its library kind, the handle type ("normalDocument",
  // "searchDocument") and a document to mark (none or empty: none).
  static std::shared_ptr<PXDCategoryTableViewController> initWithDoc_rootFolderType_withHandleType_withInternalFile(
      const std::shared_ptr<DocRelation>& doc, std::int32_t rootFolderType, const std::string& handleType,
      const std::optional<std::string>& internalFile);

  // ---- life cycle
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // ---- building (from viewDidLoad)
  void initAllView();
  void initPartUI();
  void creatSortButtonAndSearchBar();
  // The title: the folder's name or "文档"; in multi-select mode the count.
  void setNavigationTitle();
  // The header of one library group, and its expand / collapse.
  std::shared_ptr<ui::View> getHeaderViewWithSection(std::int64_t section);
  void clickStretch(const std::shared_ptr<ui::Button>& button);
  // The empty page with the message (network failures; an empty folder in
  // grid mode).
  void getEmptyView(const std::string& key);
  void resetIsSelected();
  void backOriginalController(const std::shared_ptr<ui::Button>& button);
  void backToOriginalApp(const std::shared_ptr<ui::Button>& button);
  void TapGuidePrevertClick(const std::shared_ptr<ui::GestureRecognizer>& recognizer);

  // ---- listing and refresh
  // Full refresh under the loading overlay (creation, and when the store
  // asks for it).
  void refreshTriggered(const std::shared_ptr<ns::Object>& sender = nullptr);
  // The pull-to-refresh header's action, and its listing.
  void downRefreshTriggered(const std::shared_ptr<ns::Object>& sender = nullptr);
  void downRefresh();
  // The refresh that ends a move or a copy, whose failure was told: an
  // answer the runner makes up offline tells nothing more.
  void downRefreshAfterMoveOrCopy();
  // The cached rows, then the server listing.
  void refreshCurrentPath();
  void getFakeCategoryEntryRequest(bool isRefresh);
  void listRequest(bool isRefresh);
  // Ends every listing.
  void reloadCurrentViewWithRequestData();
  void reloadDataCurrentViewWithStorageMode(bool storageMode);
  // The rows again from the store, without a request.
  void reloadDataWithoutNet();
  void addNetWorkExceptionNotice(const ns::ErrorPtr& error);
  void refreshSubControllerThumbnailOfCell(const std::shared_ptr<DocRelation>& docRelation) override;

  // ---- rows and selection
  std::shared_ptr<DocRelation> getDocRelationFromFetchedResultsArray(const ui::IndexPath& indexPath) const;
  // Opens the entry: a folder is pushed, a file goes to the open decision.
  void didSelectTableViewCellInNormalMode_RowAtIndexPath(const std::shared_ptr<ui::View>& listView,
                                                         const ui::IndexPath& indexPath);
  void didSelectTableViewCellInMultiSelectMode_RowAtIndexPath(const std::shared_ptr<ui::View>& listView,
                                                              const ui::IndexPath& indexPath);
  void collectionViewCellLongPressedHandle(const std::shared_ptr<ui::GestureRecognizer>& recognizer);

  // ---- multi-select mode (so far its start and end, select all and none;
  // the tool bar and its actions come with the entry actions)
  void setIsMultiSelectMode(bool on);
  void multiSelectButtonItemTapped(const std::shared_ptr<ui::Button>& button);
  void cancelButtonItemTapped(const std::shared_ptr<ui::Button>& button);
  void selectAllButtonItemTapped(const std::shared_ptr<ui::Button>& button);
  void selectAllNoButtonItemTapped(const std::shared_ptr<ui::Button>& button);
  // The progress overlay with the text on the screen's view, kept as hud.
  std::shared_ptr<kit::ProgressHUD> makeHud(const std::string& text);
  void hudDismiss();

  // ---- sort and view mode (the title menu's choices)
  void sortList() override;
  void switchDocumentsViewMode(std::int64_t mode) override;
  void unSelectBtn() override;
  // Puts the table (0, 1) or the grid (2) on screen and stores the folder's
  // mode; with refresh the shown list reloads.
  void changeCurrentViewFormMode_isRefresh(std::int64_t mode, bool isRefresh);
  // In the personal library's root the album backup's folder "我的相册"
  // comes first.
  void changeSortWhenAutoSaveOpen();
  // The more menu of the folder: opens it, or closes it when open.
  void moreButtonItemTapped(const std::shared_ptr<ui::Button>& button);
  // The menu's choice: new folder, camera, album, the online spreadsheet
  // (10: a tap outside it).
  void didSelectedButtonMenuItemAtIndex_withBtn(std::int64_t index, const std::shared_ptr<ui::Button>& btn) override;
  // Asks the server for the online spreadsheet's address and opens it.
  void selectedDirozorododu();
  std::shared_ptr<PXDMyDefineView> myDefineMenuView() const { return myDefineMenuView_; }
  std::shared_ptr<PXDGetExtAppInfoRequest> getExtAppInfoRequest() const { return getExtAppInfoRequest_; }

  // ---- upload from the camera and the album into the folder shown
  void showCamera();
  void showAlbum();
  void imagePickerController_didFinishPickingMediaWithInfo(ui::ImagePickerController& picker,
                                                           const ui::ImagePickerMediaInfo& info) override;
  void assetsPickerController_didFinishPickingAssets(PXDopenAssetsPickerController& picker,
                                                     const std::vector<ph::Asset>& assets) override;
  void navigationController_willShowViewController_animated(ui::NavigationController& navigationController,
                                                            const ui::ViewControllerPtr& viewController,
                                                            bool animated) override;
  // Closes the picker, checks the upload right and writes the records.
  void startUploadAssetPickerWithController_Assets(const std::shared_ptr<PXDopenAssetsPickerController>& picker,
                                                   const std::vector<ph::Asset>& assets);
  // The network decision for a photo just taken, then its record.
  void startUploadWithPHAsset(const ph::Asset& asset);
  void uploadWithPHAsset(const ph::Asset& asset);
  // The mobile-data prompt: "continue" takes the parked upload first, then
  // the downloads; closing the prompt or going to the settings drops the
  // parked upload.
  void transPointViewSelectContinue() override;
  void transPointViewSelectCancel() override;
  void transPointViewSelectNetSetting() override;
  // The upload parked while the prompt is open: an album pick or a photo.
  std::shared_ptr<PXDopenAssetsPickerController> albumPick() const { return albumPick_; }
  const std::vector<ph::Asset>& albumAssets() const { return albumAssets_; }
  const std::optional<ph::Asset>& camreaAssets() const { return camreaAssets_; }

  // ---- external link and favourites of one entry
  // The library's outside-link switch (personal and group libraries), then
  // the external-link screen.
  void linkButtonTapped_button(const std::shared_ptr<DocRelation>& docRelation,
                               const std::shared_ptr<ui::Button>& button);
  ui::ImagePtr externalLinkThumbnail() const override;
  void reloadAfterFavoriteChange() override;
  void favoriteCheckEnded() override;

  // ---- entry actions (what the action panel and the tool bar start)
  // Download: one entry (the base's loadSingleFile under this list's
  // rules), or the selection.
  SingleDownloadRules singleDownloadRules() const override { return {true, true, true}; }
  void loadButtonItemTapped();

  // Delete the entries of the selection (one or several).
  void deleteButtonItemTapped();

  // Move and copy: one entry, or the selection.
  void moveFileAndFolderToDestination();
  void copyFileAndFolderToDestination();
  void moveButtonItemTapped();
  void copyButtonItemTapped();

  // Rename one entry.
  void renameButtonTapped(const std::shared_ptr<DocRelation>& docRelation);

  // Internal sharing of one entry: the account must not be frozen and, for
  // personal and group libraries, the server's sharing switch on; then the
  // owner check and the internal-link screen. Touches are blocked meanwhile.
  void copyInternalSharedLink(const std::shared_ptr<DocRelation>& docRelation);

  // Tags of the selection: one entry's screen comes with its attributes.
  void addDocumentsTags();
  void checkDocumentAttributiesTags(const std::shared_ptr<DocRelation>& docRelation);
  // The watermark of the one selected entry.
  void setWaterMark();
  // The comments of the first selected entry.
  void clickFileComment();

  // Properties of the selection: a chain of requests (attributes, the
  // classification levels once, the lock holder, the metadata, the sizes)
  // collected in propertyDic, then the properties screen.
  void checkDocumentsProperties();
  void checkDocumentAttributies(const std::shared_ptr<DocRelation>& docRelation);
  void checkDocumenteflevelMessage(const std::shared_ptr<DocRelation>& docRelation);
  void checkDocumentLockMessage(const std::shared_ptr<DocRelation>& docRelation);
  void checkDocumentsMetadata(const std::shared_ptr<DocRelation>& docRelation);
  void checkDocumentSizeOneByOne();
  void updateTotalSizeMessage_dic(ns::Dictionary& properties, const ns::Dictionary& dic);
  void checkDocumentPropertiesIsSuccess(bool isSuccess);
  // Ends a flow of this screen: the entries still to measure go, then the
  // overlay and multi-select mode. Every flow passes NO.
  void FinishHandleRefreshPage(bool refresh);

  // -- download of a selection (the mobile-data prompt's continue re-enters
  // at startSingleDownload or startMutiDownload)
  void startMutiDownload();
  void loadFileFromArray_openReachability(const std::vector<std::shared_ptr<DocRelation>>& entries,
                                          const std::shared_ptr<kit::Reachability>& reachability);
  // The user let the pending transfer use mobile data while Wi-Fi only is on.
  bool isNoWiFiLimit() const { return isNoWiFiLimit_; }
  void setIsNoWiFiLimit(bool v) { isNoWiFiLimit_ = v; }
  // A selection of two or more entries is being queued.
  bool isMutiDownOrUpLoad() const { return isMutiDownOrUpLoad_; }

  // -- rename: the dialog, its caret, its confirm and the late failure toast
  std::shared_ptr<PXDMyDefineRenameView> renameView() const { return renameView_; }
  void setCursor_isFile(const std::string& name, bool isFile);
  void renameButton();
  void alertMessageShow(const std::string& key);
  // A confirmed rename waits for the server; a second confirm is refused.
  bool isRenaming() const { return isRenaming_; }

 private:
  // The mobile-data permission lasts through a selection's pass.
  bool takeNoWifiLimit() override;
  // "continue" is the download's now: an upload parked earlier goes.
  void downloadPromptWillShow() override { dropParkedUpload(); }
  void singleDownloadStarted() override { setIsMultiSelectMode(false); }
  void renameEnded(const std::shared_ptr<DocRelation>& entry, const std::string& newName, bool keep);
  std::atomic<bool> isNoWiFiLimit_{false};
  std::atomic<bool> isMutiDownOrUpLoad_{false};
  std::shared_ptr<PXDMyDefineRenameView> renameView_;
  std::shared_ptr<PXDMyDefineRenameViewDelegate> renameDelegate_;
  std::shared_ptr<DocRelation> renameEntry_;
  bool isRenaming_ = false;
  // the more menu, new folder, camera and album
  void newFolderChosen(const std::shared_ptr<ui::AlertView>& alert, std::int64_t index);
  void createFolderNamed(const std::string& name);
  // The upload right on the folder shown; a refusal is told here, a failed
  // check by the check itself.
  bool mayUploadHere();
  void dropParkedUpload();
  // The toast, the uploader's start on the upload queue and the badge.
  void uploadsAdded();
  std::shared_ptr<PXDMyDefineView> myDefineMenuView_;
  std::shared_ptr<PXDGetExtAppInfoRequest> getExtAppInfoRequest_;
  std::shared_ptr<PXDopenAssetsPickerController> albumPick_;
  std::vector<ph::Asset> albumAssets_;
  std::optional<ph::Asset> camreaAssets_;
  std::shared_ptr<ui::ImagePickerController> cameraPicker_;

 public:

  // ---- delete, move and copy: the steps (the chain and the passes are
  // shared with the old browser)
  void multiDelete_Progress();
  void deleteItems();
  void deleteItemOneByOne() override;
  void deleteFinishHandle(const ns::Array& array);
  void hudWasHidden(kit::ProgressHUD& hud) override;
  void showDestinationView(const std::shared_ptr<ns::Object>& sender);
  void moveFileToDelegate(const std::string& destination) override;
  void moveFilesToDelegate(const std::string& destination) override;
  void copyFileToDelegate(const std::string& destination) override;
  void copyFilesToDelegate(const std::string& destination) override;
  void moves() override;
  void copys() override;
  void secondRequest(const std::string& ondup) override;
  void secondCopyRequest(const std::string& ondup) override;
  void showHaveSameNameAlertView() override;
  void dismissHudAfterMoveOrCopy() override;
  void addDocidToArrayAfterMoveOrCopy(const std::string& folderID);
  bool isSelectedMultiple() const { return isSelectedMultiple_; }
  // The selection's entries still to move or copy (one dictionary each).
  ns::Array moveSelectArr() const { return moveSelectArr_.get(); }
  void setMoveSelectArr(ns::Array items) { moveSelectArr_.set(std::move(items)); }

  // ---- table
  std::int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
  std::int64_t tableView_numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) override;
  double tableView_heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double tableView_estimatedHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double tableView_heightForHeaderInSection(ui::TableView& tableView, std::int64_t section) override;
  std::shared_ptr<ui::View> tableView_viewForHeaderInSection(ui::TableView& tableView, std::int64_t section) override;
  bool tableView_canEditRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  ui::TableViewCellEditingStyle tableView_editingStyleForRowAtIndexPath(ui::TableView& tableView,
                                                                        const ui::IndexPath& indexPath) override;
  void tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void tableView_didDeselectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;

  // ---- grid
  std::int64_t numberOfSectionsInCollectionView(ui::CollectionView& collectionView) override;
  std::int64_t collectionView_numberOfItemsInSection(ui::CollectionView& collectionView, std::int64_t section) override;
  std::shared_ptr<ui::CollectionViewCell> collectionView_cellForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                               const ui::IndexPath& indexPath) override;
  std::shared_ptr<ui::CollectionReusableView> collectionView_viewForSupplementaryElementOfKind_atIndexPath(
      ui::CollectionView& collectionView, const std::string& kind, const ui::IndexPath& indexPath) override;
  ui::Size collectionView_layout_referenceSizeForHeaderInSection(ui::CollectionView& collectionView,
                                                                 ui::CollectionViewLayout& layout,
                                                                 std::int64_t section) override;
  ui::Size collectionView_layout_sizeForItemAtIndexPath(ui::CollectionView& collectionView,
                                                        ui::CollectionViewLayout& layout,
                                                        const ui::IndexPath& indexPath) override;
  void collectionView_willDisplaySupplementaryView_forElementKind_atIndexPath(ui::CollectionView& collectionView,
                                                                             ui::CollectionReusableView& view,
                                                                             const std::string& kind,
                                                                             const ui::IndexPath& indexPath) override;
  void collectionView_didSelectItemAtIndexPath(ui::CollectionView& collectionView, const ui::IndexPath& p) override;
  void collectionView_didDeselectItemAtIndexPath(ui::CollectionView& collectionView, const ui::IndexPath& p) override;

  // ---- the back swipe and the search fields
  bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override;
  bool textFieldShouldBeginEditing(ui::TextField& textField) override;

  // ---- fields
  std::shared_ptr<DocRelation> parentDoc() const { return parentDoc_; }
  std::int32_t rootFolderType() const { return rootFolderType_; }
  const std::string& handleType() const { return handleType_; }
  const std::optional<std::string>& internalFileDocID() const { return internalFileDocID_; }
  bool isTopMostFloor() const { return isTopMostFloor_; }
  // Below the top level: the folder's entries; at the top level one list
  // per group (rows().groups).
  const FolderRows& rows() const { return rows_; }
  const std::vector<std::shared_ptr<DocRelation>>& fetchedResultsArray() const { return rows_.entries; }
  const std::vector<ns::Dictionary>& topMostFloorGroupMessageArray() const { return topMostFloorGroupMessageArray_; }
  const std::vector<ns::Dictionary>& stretchGorupArray() const { return stretchGorupArray_; }
  bool isFirstLoad() const { return isFirstLoad_; }
  std::int64_t currentViewMode() const { return currentViewMode_; }
  const std::optional<std::string>& currentSortMode() const { return currentSortMode_; }
  bool isNotRefresh() const override { return isNotRefresh_; }
  bool isEnterNewFolder() const { return isEnterNewFolder_; }
  bool noNetwork() const { return noNetwork_; }
  bool listingFailed() const { return listingFailed_; }
  const std::optional<ui::IndexPath>& searchedFileIndexPath() const { return searchedFileIndexPath_; }
  bool isSelected() const { return isSelected_; }
  bool isMultiSelectMode() const { return isMultiSelectMode_; }
  const std::vector<ui::IndexPath>& selectedIndexPath() const { return selectedIndexPath_; }
  const ns::Array& selectedDocumentArray() const { return selectedDocumentArray_; }
  const ns::Dictionary& propertyDic() const { return propertyDic_; }
  std::shared_ptr<kit::ProgressHUD> hud() const { return hud_; }
  std::shared_ptr<PXDNavigationBar> navigationBar() const { return navigationBar_; }
  std::shared_ptr<ui::TableView> tableView() const { return tableView_; }
  std::shared_ptr<ui::CollectionView> collectionView() const { return collectionView_; }
  std::shared_ptr<ui::CollectionViewFlowLayout> flowLayout() const { return flowLayout_; }
  std::shared_ptr<PXDRefreshHeader> refreshHeader() const { return refreshHeader_; }
  std::shared_ptr<ui::TextField> searchTableBar() const { return searchTableBar_; }
  std::shared_ptr<ui::View> searchCollectionView() const { return searchCollectionView_; }
  std::shared_ptr<ui::TextField> searchCollectionBar() const { return searchCollectionBar_; }
  std::shared_ptr<ui::View> emptyView() const { return emptyView_; }
  std::shared_ptr<ui::View> guidePrevertView() const { return guidePrevertView_; }
  std::shared_ptr<PXDMyDefineView> myDefineView() const { return myDefineView_; }
  std::shared_ptr<ui::Button> selectMenuButton() const { return selectMenuButton_; }
  std::shared_ptr<ui::Button> listMenuButton() const { return listMenuButton_; }
  std::shared_ptr<ui::Button> backButton() const { return backButton_; }
  std::shared_ptr<ui::Button> listCancelButton() const { return listCancelButton_; }
  std::shared_ptr<ui::Button> selectAllButton() const { return selectAllButton_; }
  std::shared_ptr<ui::Button> selectAllNoButton() const { return selectAllNoButton_; }
  std::shared_ptr<ui::Button> moreButton() const { return moreButton_; }
  std::shared_ptr<ui::View> clearView() const { return clearView_.view(); }

  // ---- multi-select tool bar, the action panel and its dispatch
  // The tool bar's "更多操作...": the panel for the selection.
  void moreHandle(const std::shared_ptr<ui::Button>& button);
  // A row's or an item's option button: the panel for that one entry.
  void didSelectedBtnToDoSomethingWithBtn_withCell(const std::shared_ptr<ui::Button>& button,
                                                   PXDCategoryCell& cell) override;
  void didSelectedBtnToDoSomethingWithBtn_withCollectionViewCell(const std::shared_ptr<ui::Button>& button,
                                                                 PXDCollectionViewCell& cell) override;
  // The panel: the chosen row, and its closing (nothing to do then).
  void didSelectedAtIndexPath_withBtn_lockType(std::int64_t index, const std::shared_ptr<ui::Button>& button,
                                               std::uint64_t lockType) override;
  void didSelectedBtnToDoSomethingWithBtn_withCell(const std::shared_ptr<ui::Button>& button,
                                                   const std::shared_ptr<PXDCategoryCell>& cell) override;
  using openSwipeTableViewCellDelegate::didSelectedBtnToDoSomethingWithBtn_withCell;
  std::shared_ptr<PXDCustomToolBar> myToolBar() const { return myToolBar_; }

  // ---- row updates from transfers
  std::optional<std::string> parentDocID() const override;
  // The row (or grid item) of the download's entry, in place.
  void reloadOneSingleRowWithDownload(const std::shared_ptr<cd::ManagedObject>& docDownload) override;
  // A new entry as the first row.
  void addOneCellRowWithDocRelation(const std::shared_ptr<DocRelation>& docRelation);
  // A finished upload's entry at its sorted place (any thread).
  void addOneCellRowForUploadedFile(const std::shared_ptr<DocUpload>& docUpload);
  void addOneCellRowForPaUpload(const std::shared_ptr<DocPhotoAutoUpload>& paUpload);

  std::string className() const override { return "PXDCategoryTableViewController"; }

 private:
  bool isGridMode() const { return currentViewMode_ > 1; }
  // The store's rows of the folder (and at the top level the groups).
  void fetchRows(bool groupsToo);
  void setRightItems(bool withMoreButton);
  void clearRightItems();
  // The shared listing flow's host over this screen.
  std::shared_ptr<browser::FolderListingHost> listingHost();
  friend class PXDCategoryListingHost;
  template <class Screen, class Traits>
  friend class browser::ScreenListingHost;
  // A listing that went through clears the error page.
  void clearNetworkPage();
  void showFeatureGuide();
  double listWidth() const;
  ui::Rect listFrame() const;
  bool isExpanded(std::int64_t group) const;
  bool isRefreshing() const;
  // What the list's and the grid's counts read.
  browser::LevelShape levelShape() const;
  friend class PXDCategoryLongPressHost;
  void removeEmptyView();
  void selectionChanged(bool allSelected);
  std::shared_ptr<ui::TextField> makeSearchField(double width, bool platformGreyPlaceholder);
  std::shared_ptr<ui::LongPressGestureRecognizer> makeLongPress();
  void pushFolder(const std::shared_ptr<DocRelation>& entry, std::int64_t type);

  std::shared_ptr<DocRelation> parentDoc_;
  std::int32_t rootFolderType_ = 1;
  std::string handleType_;
  std::optional<std::string> internalFileDocID_;
  bool isTopMostFloor_ = false;

  FolderRows rows_;
  std::vector<ns::Dictionary> topMostFloorGroupMessageArray_;
  std::vector<ns::Dictionary> stretchGorupArray_;
  bool isFirstLoad_ = false;
  std::int64_t currentViewMode_ = 0;
  std::optional<std::string> currentSortMode_;
  bool isNotRefresh_ = false;
  bool isEnterNewFolder_ = false;
  bool noNetwork_ = false;
  // The last listing failed: an empty level is not told to be an empty folder.
  bool listingFailed_ = false;
  std::optional<ui::IndexPath> searchedFileIndexPath_;
  bool isSelected_ = false;

  bool isMultiSelectMode_ = false;
  std::vector<ui::IndexPath> selectedIndexPath_;
  ns::Array selectedDocumentArray_;
  ns::Dictionary propertyDic_;
  std::shared_ptr<kit::ProgressHUD> hud_;
  browser::TouchShield clearView_;
  // delete, move and copy
  bool isSelectedMultiple_ = false;
  LockedValue<ns::Array> moveSelectArr_;
  std::vector<std::shared_ptr<DocRelation>> selectedEntries() const;
  void raiseClearView();
  void dropClearView();
  // delete, move and copy: the network state, its toast and the locked-folder question they share
  static int currentReachability();
  static void showNoNetworkToast();
  static void askLockedFolderQuestion(const std::string& message,
                                      std::function<void(bool ticked, bool proceed)> answer);
  friend class PXDCategoryDeleteHost;
  friend class PXDCategoryMoveCopyHost;

  std::shared_ptr<PXDNavigationBar> navigationBar_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::CollectionView> collectionView_;
  std::shared_ptr<ui::CollectionViewFlowLayout> flowLayout_;
  std::shared_ptr<PXDRefreshHeader> refreshHeader_;
  std::shared_ptr<ui::TextField> searchTableBar_;
  std::shared_ptr<ui::View> searchCollectionView_;
  std::shared_ptr<ui::TextField> searchCollectionBar_;
  std::shared_ptr<ui::View> emptyView_;
  std::shared_ptr<ui::View> guidePrevertView_;
  std::shared_ptr<PXDMyDefineView> myDefineView_;
  std::shared_ptr<ui::Button> selectMenuButton_;
  std::shared_ptr<ui::Button> listMenuButton_;
  std::shared_ptr<ui::Button> backButton_;
  std::shared_ptr<ui::Button> listCancelButton_;
  std::shared_ptr<ui::Button> selectAllButton_;
  std::shared_ptr<ui::Button> selectAllNoButton_;
  std::shared_ptr<ui::Button> moreButton_;

  // ---- multi-select tool bar, the action panel and its dispatch
  std::shared_ptr<PXDCustomToolBar> myToolBar_;
  // The shared multi-select flow's host over this screen.
  std::shared_ptr<browser::MultiSelectHost> multiSelectHost();
  friend class PXDCategoryMultiSelectHost;
  template <class Screen, class Store, class ToolBar>
  friend class browser::ScreenMultiSelectHost;
  // The shared sort and view-mode flow's host over this screen.
  std::shared_ptr<browser::SortAndViewHost> sortHost();
  friend class PXDCategorySortHost;
  template <class Screen, class PullDownHeader>
  friend class browser::ScreenSortHost;
  // The title button with its pull-down menu over the title.
  void showTitleButton();
  void showFunctionViewForEntryAt(const ui::IndexPath& indexPath, const std::shared_ptr<ui::Button>& button,
                                  const std::shared_ptr<PXDCategoryCell>& row,
                                  const std::shared_ptr<PXDCollectionViewCell>& item);
  // Calls the handler of one dispatched action (none for a selection's).
  void runEntryAction(browser::EntryAction action, const std::shared_ptr<DocRelation>& entry, const std::shared_ptr<ui::Button>& button,
                      std::uint64_t lockType);

  // ---- tags and properties
  // The entry of a selected index path, as selectedDocumentArray keeps it.
  std::shared_ptr<DocRelation> measuredEntryAt(std::size_t index) const;

  // ---- row updates from transfers
  // The shared row-update flow's host over this screen.
  std::shared_ptr<browser::RowUpdatesHost> rowUpdatesHost();
  friend class PXDCategoryRowUpdatesHost;
  template <class Screen, class Store>
  friend class browser::ScreenRowUpdatesHost;
};
