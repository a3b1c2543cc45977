// The "常用 " page of the frequently-used tab: the documents and folders the
// user marked as favourites on the server, newest mark first, as a list or a
// grid by the shared "viewMode" setting. Each answer of the favourites list
// becomes document records of the tree (flagged isFavorite 1) and replaces
// the shown list whole. The entry panel offers what the browser offers
// outside a folder; move, rename and delete are not among it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PXDController/PXD_CommomModule/PXDTableViewController.h"
#include "PXDController/PXD_DocumentModule/PXDCategoryCell.h"
#include "PXDController/PXD_DocumentModule/PXDCollectionViewCell.h"
#include "PXDController/PXD_DocumentModule/PXDDestinationNavigationController.h"
#include "PXDController/PXD_DocumentModule/PXDMyHaveSameNameAlertView.h"
#include "PXDController/PXD_DocumentModule/PXDfileFunctionView.h"
#include "common/browser/KMEntryBatchDelegates.h"
#include "platform/foundation/Value.h"
#include "platform/kits/hud/ProgressHUD.h"
#include "platform/uikit/CollectionView.h"
#include "platform/uikit/GestureRecognizer.h"
#include "platform/uikit/IndexPath.h"
#include "platform/uikit/RefreshControl.h"
#include "platform/uikit/TableView.h"

class DocRelation;

class PXDFavoriteController : public PXDTableViewController,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public ui::CollectionViewDataSource,
                              public ui::CollectionViewDelegateFlowLayout,
                              public ui::GestureRecognizerDelegate,
                              public kit::ProgressHUDDelegate,
                              public PXDCategoryCellDelegate,
                              public PXDCollectionViewCellDelegate,
                              public PXDfileFunctionViewDelegate,
                              public PXDyvTableViewMoveDelegate,
                              public KMCopyRequestDelegate,
                              public PXDmyHaveSameNameAlertViewDelegate {
 public:
  static constexpr double kRowHeight = 68;
  static constexpr double kPadWidth = 321;
  static constexpr double kSwitchBarHeight = 44;
  // The prevent view stays this long after the list's answer.
  static constexpr double kPreventViewDelay = 0.2;

  PXDFavoriteController() = default;
  static std::shared_ptr<PXDFavoriteController> init();

  // ---- life cycle
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void didReceiveMemoryWarning() override;
  // The back swipe only above the stack's first screen.
  bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override;

  // ---- refreshing (main queue unless said)
  // The module router's reload: as refreshFavoriteFile.
  void localRefreshFile();
  // The view mode read again, then the list asked behind the prevent view.
  void refreshFavoriteFile();
  // The pull-to-refresh control's action.
  void downRefreshFavoriteFile();
  // The view "viewMode" picks is shown with a new refresh control, reloaded.
  void refreshPage();
  // Starts the list request (any thread); with preventView the window is
  // covered until 0.2 s after the answer.
  void sendListFavoriteRequestWithPreventView(bool preventView);
  // The parsed list answer (request queue): the shown entries, in reverse
  // order, as document records flagged favourite.
  void makeDataSourceWithDictionary(const std::optional<ns::Value>& answer);
  void showPreventViewOnMainView();
  void removePreventViewFromMainViewWithTime(double seconds);
  void showEmptyView(bool show);
  void hudWasHidden(kit::ProgressHUD& hud) override;

  // ---- geometry
  static double pageWidth();
  // The screen's view: under the status bar, the navigation bar and the
  // tab's 44-point switch strip, above the tab bar.
  static ui::Rect pageFrame();
  // The list's and the grid's frame in that view.
  static ui::Rect listFrame();

  // ---- fields
  // The entries the running panel action works on (one, in practice).
  std::vector<ui::IndexPath>& selectedIndexPath() { return selectedIndexPath_; }
  // The entries whose properties are being gathered, and what was gathered.
  std::vector<std::shared_ptr<DocRelation>>& selectedDocumentArray() { return selectedDocumentArray_; }
  ns::Dictionary& propertyDic() { return propertyDic_; }
  std::shared_ptr<ui::CollectionViewFlowLayout> flowLayout() const { return flowLayout_; }
  // 0 list, any other value grid.
  std::int64_t currentViewMode() const { return currentViewMode_; }
  void setCurrentViewMode(std::int64_t mode) { currentViewMode_ = mode; }
  // The entry whose row or cell action button was tapped.
  const ui::IndexPath& singleSelectIndex() const { return singleSelectIndex_; }
  void setSingleSelectIndex(const ui::IndexPath& indexPath) { singleSelectIndex_ = indexPath; }
  // The overlay of the running long action (copy, tags, properties).
  std::shared_ptr<kit::ProgressHUD> hud() const { return hud_; }
  void setHud(std::shared_ptr<kit::ProgressHUD> hud) { hud_ = std::move(hud); }
  // The favourites in display order.
  const std::vector<std::shared_ptr<DocRelation>>& filsArray() const { return filsArray_; }
  void setFilsArray(std::vector<std::shared_ptr<DocRelation>> entries) { filsArray_ = std::move(entries); }
  // The entry at a row or item number; null beyond the list.
  std::shared_ptr<DocRelation> entryAt(std::int64_t row) const;
  // The empty page, made on first use.
  std::shared_ptr<ui::View> emptyView();
  std::shared_ptr<ui::TableView> tableView() const { return tableView_; }
  std::shared_ptr<ui::RefreshControl> refreshControl() const { return refreshControl_; }
  std::shared_ptr<ui::CollectionView> collectionView() const { return collectionView_; }
  std::shared_ptr<ui::View> preventView() const { return preventView_; }
  bool isPviewAppear() const { return isPviewAppear_; }
  bool isFirstEnter() const { return isFirstEnter_; }
  // getConfigSucceed and enable_comment are the base's (sendGetConfigRequest).
  // The next download this screen queues may use mobile data although
  // transfers are limited to Wi-Fi.
  bool isNoWiFiLimit() const { return isNoWiFiLimit_; }
  void setIsNoWiFiLimit(bool v) { isNoWiFiLimit_ = v; }
  // The view on screen: the grid or the list by currentViewMode.
  std::shared_ptr<ui::ScrollView> shownView() const;

  // ---- rows and grid cells
  std::int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
  std::int64_t tableView_numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
  double tableView_heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) override;
  void tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::int64_t numberOfSectionsInCollectionView(ui::CollectionView& collectionView) override;
  std::int64_t collectionView_numberOfItemsInSection(ui::CollectionView& collectionView, std::int64_t section) override;
  ui::Size collectionView_layout_sizeForItemAtIndexPath(ui::CollectionView& collectionView,
                                                        ui::CollectionViewLayout& layout,
                                                        const ui::IndexPath& indexPath) override;
  std::shared_ptr<ui::CollectionViewCell> collectionView_cellForItemAtIndexPath(
      ui::CollectionView& collectionView, const ui::IndexPath& indexPath) override;
  void collectionView_didSelectItemAtIndexPath(ui::CollectionView& collectionView,
                                               const ui::IndexPath& indexPath) override;

  // ---- opening and downloading
  // The folder's place on the server, then a browser screen there.
  void openFolderWithDocRelation(const std::shared_ptr<DocRelation>& docRelation);
  // The mobile-data prompt's continue: the panel entry's download.
  void transPointViewSelectContinue() override;
  // The waiting record with an answer to the Wi-Fi question recorded first
  // (button 0 Wi-Fi only on, 1 off); the record is reused whatever its state.
  void loadFileAndSaveData_buttonIndex_updateDic_isSetWifiPromptAppearedFlag_isLoadSingle(
      const std::shared_ptr<DocRelation>& docRelation, std::int64_t buttonIndex, const ns::Dictionary& updateDic,
      bool isSetWifiPromptAppearedFlag, bool isLoadSingle);

  // ---- thumbnails: the base's queue, without revisions; only the list's
  // visible row is redrawn when a step ends (the grid at its next build)
  void refreshSubControllerThumbnailOfCell(const std::shared_ptr<DocRelation>& docRelation) override;
  // Favourites need no place in the tree: any ended step redraws while the
  // user is signed in.
  void showThumbnailAndStartNext(const std::shared_ptr<DocRelation>& docRelation) override;
  ThumbnailQueue::Revision thumbnailRevision() const override { return ThumbnailQueue::Revision::Ignored; }

  // ---- the entry panel, links, copy, comments, tags, removal, properties
  // A row's or a cell's action button: the entry panel for its entry.
  void didSelectedBtnToDoSomethingWithBtn_withCell(const std::shared_ptr<ui::Button>& button,
                                                   PXDCategoryCell& cell) override;
  void didSelectedBtnToDoSomethingWithBtn_withCollectionViewCell(const std::shared_ptr<ui::Button>& button,
                                                                 PXDCollectionViewCell& cell) override;
  // The panel's choice and its closing.
  void didSelectedAtIndexPath_withBtn_lockType(std::int64_t index, const std::shared_ptr<ui::Button>& button,
                                               std::uint64_t lockType) override;
  void didSelectedBtnToDoSomethingWithBtn_withCell(const std::shared_ptr<ui::Button>& button,
                                                   const std::shared_ptr<PXDCategoryCell>& cell) override;
  using openSwipeTableViewCellDelegate::didSelectedBtnToDoSomethingWithBtn_withCell;
  // The folder chooser's answer (only copying one entry is offered).
  void moveFileToDelegate(const std::string& destination) override;
  void moveFilesToDelegate(const std::string& destination) override;
  void copyFileToDelegate(const std::string& destination) override;
  void copyFilesToDelegate(const std::string& destination) override;
  // The copy request's and the same-name dialog's turns.
  void copys() override;
  void showHaveSameNameAlertView() override;
  void secondCopyRequest(const std::string& ondup) override;
  void dismissHudAfterMoveOrCopy() override;

  std::string className() const override { return "PXDFavoriteController"; }

 protected:
  bool takeNoWifiLimit() override;

 private:
  // Where a refresh first lands: the toast and no request without network.
  static bool offline();
  void openEntry(const std::shared_ptr<DocRelation>& entry, const ui::ImagePtr& shownImage);
  std::shared_ptr<ui::RefreshControl> makeRefreshControl();
  void reloadShownView();

  std::vector<ui::IndexPath> selectedIndexPath_;
  std::vector<std::shared_ptr<DocRelation>> selectedDocumentArray_;
  ns::Dictionary propertyDic_;
  std::shared_ptr<ui::CollectionViewFlowLayout> flowLayout_;
  std::int64_t currentViewMode_ = 0;
  ui::IndexPath singleSelectIndex_;
  std::shared_ptr<kit::ProgressHUD> hud_;
  std::vector<std::shared_ptr<DocRelation>> filsArray_;
  std::shared_ptr<ui::View> emptyView_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::RefreshControl> refreshControl_;
  std::shared_ptr<ui::CollectionView> collectionView_;
  std::shared_ptr<ui::View> preventView_;
  bool isPviewAppear_ = false;
  bool isFirstEnter_ = false;
  bool isNoWiFiLimit_ = false;

  // ---- the entry panel and locks, links, copy, comments, tags, removal and
  // properties
 public:
  // The panel for the favourite at the index path, from its row or its cell.
  void showPanelForEntryAt(const std::optional<ui::IndexPath>& indexPath, const std::shared_ptr<ui::Button>& button,
                           const std::shared_ptr<PXDCategoryCell>& row,
                           const std::shared_ptr<PXDCollectionViewCell>& item);
  // A lock state counts only for the panel still open on its favourite.
  bool wantsLockStateFor(const std::shared_ptr<DocRelation>& entry) const override;
  // The internal link: the account checked, then the owner check and the
  // internal-link screen with the favourite's link text.
  void setInternalSharedLink(const std::shared_ptr<DocRelation>& docRelation);
  // The external link: the link detail, the template and its screen; the
  // button is not used.
  void linkButtonTapped_button(const std::shared_ptr<DocRelation>& docRelation,
                               const std::shared_ptr<ui::Button>& button);
  ui::ImagePtr externalLinkThumbnail() const override;
  // Copies the favourite into a folder the chooser gives.
  void copyFileWithDocRelation(const std::shared_ptr<DocRelation>& docRelation);
  void showDestinationView(const std::shared_ptr<ns::Object>& sender);
  // The comments screen once the server's switch and the display right allow.
  void writeCommentWithDocRelation(const std::shared_ptr<DocRelation>& docRelation);
  // Removes the favourite on the server, then lists the favourites again.
  void cancelFavoriteFileWithDocRelation(const std::shared_ptr<DocRelation>& docRelation);
  void sendCancelFavoriteRequestWithDocRelation(const std::shared_ptr<DocRelation>& docRelation);
  void reloadAfterFavoriteChange() override;
  void favoriteChangeFailed() override;
  // The tags screen of the panel's favourite, with its attributes.
  void addDocumentsTags();
  void checkDocumentAttributiesTags(const std::shared_ptr<DocRelation>& docRelation);
  // The favourite at a row of section 0; null elsewhere.
  std::shared_ptr<DocRelation> getDocRelationFromFetchedResultsArray(const ui::IndexPath& indexPath) const;
  // Not offered here: each only writes a log line.
  void moveFileWithDocRelation(const std::shared_ptr<DocRelation>& docRelation);
  void renameFileWithDocRelation(const std::shared_ptr<DocRelation>& docRelation);
  void deleteFileWithDocRelation(const std::shared_ptr<DocRelation>& docRelation);
  // The properties of the panel's favourite: a chain of requests gathered in
  // propertyDic, then the properties screen.
  void checkDocumentsProperties();
  void checkDocumentAttributies(const std::shared_ptr<DocRelation>& docRelation);
  void checkDocumenteflevelMessage(const std::shared_ptr<DocRelation>& docRelation);
  void checkDocumentLockMessage(const std::shared_ptr<DocRelation>& docRelation);
  void checkDocumentsMetadata(const std::shared_ptr<DocRelation>& docRelation);
  void checkDocumentSizeOneByOne();
  void updateTotalSizeMessage_dic(ns::Dictionary& properties, const ns::Dictionary& dic);
  void checkDocumentPropertiesIsSuccess(bool isSuccess);
  // Empties the entries still to measure and hides the overlay.
  void FinishHandleRefreshPage(bool refresh);
  // The overlay of a long action with the text over the view, kept as hud
  // (main queue); and hidden again.
  void showHudOn(const std::shared_ptr<ui::View>& view, const std::string& text);
  void hideHud();
};
