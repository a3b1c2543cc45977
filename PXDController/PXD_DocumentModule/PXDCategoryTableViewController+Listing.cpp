// The folder screen's listing: the cached rows first, then the server's
// answer merged into the tree and read back; pull-to-refresh; the end of
// every listing; the network page.
#include "PXDController/PXD_DocumentModule/PXDCategoryTableViewController.h"

#include <algorithm>

#include "PXDController/PXD_DocumentModule/PXDDocumentTexts.h"
#include "common/PXDNavigationBar.h"
#include "common/PXDRefreshHeader.h"
#include "common/browser/LibraryGroups.h"
#include "common/errors/ErrorMapping.h"
#include "common/model/FolderStructEntities.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/requests/entry/PXDListDocumentRootRequest.h"
#include "newgen/requests/entry/PXDListDocumentRootRequestConverter.h"
#include "newgen/requests/entry/PXDListRequest.h"
#include "newgen/requests/entry/PXDListRequestConverter.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/kits/reachability/Reachability.h"

namespace {

int folderReachability() {
  return static_cast<int>(kit::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus());
}

bool folderIsReachable() { return folderReachability() != 0; }

void onFolderMain(std::function<void()> block) { ns::DispatchQueue::main()->async(std::move(block)); }

}  // namespace

// ---------------------------------------------------------------- kinds, rows and buttons

PXDCategoryTableViewController::FolderKind PXDCategoryTableViewController::folderKind() const {
  if (browser::isFakeCategory(parentDoc_)) return FolderKind::FakeCategory;
  const std::optional<std::string> id = parentDoc_ ? parentDoc_->docID() : std::nullopt;
  if (id == std::optional<std::string>("/")) return FolderKind::TopLevel;
  if (id) return FolderKind::Folder;
  return FolderKind::NoDocID;
}

void PXDCategoryTableViewController::fetchRows(bool groupsToo) {
  TreeFetch::FolderContents contents =
      PXDData::getFetchedResultsControllerWithFetchName_withFetchVariables_withDocRelation({}, std::nullopt, parentDoc_);
  if (isTopMostFloor_) {
    rows_.isTopLevel = true;
    if (!contents.lists.empty()) rows_.groups = contents.lists;
    if (groupsToo && contents.isTopLevel) topMostFloorGroupMessageArray_ = contents.descriptors;
    return;
  }
  rows_.entries = contents.lists.empty() ? FolderRows::Entries{} : contents.lists.front();
}

void PXDCategoryTableViewController::setRightItems(bool withMoreButton) {
  if (!navigationBar_) return;
  std::vector<std::shared_ptr<ui::View>> items{selectMenuButton_};
  if (withMoreButton) items.push_back(listMenuButton_);
  navigationBar_->setRightBarButtonItems(items);
}

void PXDCategoryTableViewController::clearRightItems() {
  if (navigationBar_) navigationBar_->setRightBarButtonItems({});
}

bool PXDCategoryTableViewController::isRefreshing() const { return refreshHeader_ && refreshHeader_->isRefreshing(); }

void PXDCategoryTableViewController::clearNetworkPage() {
  noNetwork_ = false;
  removeEmptyView();
}

// ---------------------------------------------------------------- refresh

void PXDCategoryTableViewController::refreshTriggered(const std::shared_ptr<ns::Object>&) {
  isEnterNewFolder_ = true;
  isNotRefresh_ = false;
  auto self = sharedAs<PXDCategoryTableViewController>();
  onFolderMain([self] { self->setIsMultiSelectMode(false); });
  makeHud(pxddocument::localized("加载中..."));
  onFolderMain([self] { self->refreshCurrentPath(); });
  PXDData::sharedInstance()->checkChaoGiBiaoGe([](bool) {});
}

void PXDCategoryTableViewController::listUnlessOfflineAndEmpty(bool nothingCached,
                                                               void (PXDCategoryTableViewController::*listing)(bool)) {
  // Offline with nothing cached, no request is sent.
  if (nothingCached && !folderIsReachable()) {
    getEmptyView("网络连接失败");
    reloadCurrentViewWithRequestData();
    return;
  }
  (this->*listing)(false);
}

void PXDCategoryTableViewController::refreshCurrentPath() {
  auto self = sharedAs<PXDCategoryTableViewController>();
  switch (folderKind()) {
    case FolderKind::FakeCategory:
      onFolderMain([self] { self->clearRightItems(); });
      fetchRows(false);
      changeSortWhenAutoSaveOpen();
      listUnlessOfflineAndEmpty(rows_.entries.empty(), &PXDCategoryTableViewController::getFakeCategoryEntryRequest);
      onFolderMain([self] { self->setRightItems(true); });
      return;
    case FolderKind::TopLevel:
      onFolderMain([self] { self->setRightItems(false); });
      fetchRows(true);
      changeSortWhenAutoSaveOpen();
      listUnlessOfflineAndEmpty(rows_.isEmpty() && topMostFloorGroupMessageArray_.empty(),
                                &PXDCategoryTableViewController::getFakeCategoryEntryRequest);
      return;
    case FolderKind::Folder:
      fetchRows(false);
      changeSortWhenAutoSaveOpen();
      listUnlessOfflineAndEmpty(rows_.entries.empty(), &PXDCategoryTableViewController::listRequest);
      onFolderMain([self] { self->setRightItems(true); });
      return;
    case FolderKind::NoDocID:
      clearRightItems();
      reloadCurrentViewWithRequestData();
      return;
  }
}

void PXDCategoryTableViewController::downRefreshTriggered(const std::shared_ptr<ns::Object>&) {
  isNotRefresh_ = false;
  auto self = sharedAs<PXDCategoryTableViewController>();
  onFolderMain([self] {
    self->setIsMultiSelectMode(false);
    self->setNavigationTitle();
  });
  if (folderIsReachable()) {
    makeHud(pxddocument::localized("加载中..."));
    onFolderMain([self] { self->downRefresh(); });
    return;
  }
  downRefresh();
  if (isRefreshing()) refreshHeader_->endRefreshing();
  onFolderMain([self] { self->hudDismiss(); });
}

void PXDCategoryTableViewController::downRefresh() {
  auto self = sharedAs<PXDCategoryTableViewController>();
  switch (folderKind()) {
    case FolderKind::FakeCategory:
      getFakeCategoryEntryRequest(true);
      onFolderMain([self] { self->setRightItems(true); });
      return;
    case FolderKind::TopLevel:
      onFolderMain([self] { self->setRightItems(false); });
      getFakeCategoryEntryRequest(true);
      return;
    case FolderKind::Folder:
      listRequest(true);
      onFolderMain([self] { self->setRightItems(true); });
      return;
    case FolderKind::NoDocID:
      onFolderMain([self] {
        self->rows_.entries.clear();
        self->clearRightItems();
        self->reloadCurrentViewWithRequestData();
      });
      return;
  }
}

// ---------------------------------------------------------------- the root listing

void PXDCategoryTableViewController::sendListing(const std::shared_ptr<PXDBaseRequest>& request, bool isRefresh,
                                                 ListingEnd ended) {
  isNotRefresh_ = false;
  auto built = request->sendRequestNativeSync();
  if (!built) return reloadCurrentViewWithRequestData();
  auto self = sharedAs<PXDCategoryTableViewController>();
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::string(isRefresh ? "isRefreshOpenCategory" : "OpenCategory"), std::string("0"),
      [self, request, isRefresh, ended](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        ListingAnswer answer{std::move(data), std::move(response), std::move(error)};
        onFolderMain([self, request, isRefresh, answer, ended] { ((*self).*ended)(isRefresh, answer, request); });
      });
}

void PXDCategoryTableViewController::getFakeCategoryEntryRequest(bool isRefresh) {
  sendListing(std::make_shared<PXDListDocumentRootRequest>(), isRefresh, &PXDCategoryTableViewController::rootListingEnded);
}

void PXDCategoryTableViewController::rootListingEnded(bool isRefresh, const ListingAnswer& answer,
                                                      const std::shared_ptr<PXDBaseRequest>& request) {
  PXDRequestOutcome outcome{answer.data, answer.response, answer.error};
  if (!outcome.isSuccess()) {
    auto root = std::dynamic_pointer_cast<PXDListDocumentRootRequest>(request);
    if (isRefresh || isTopMostFloor_)
      root->refreshCheckDataException_withResponse_withError(answer.data, answer.response, answer.error);
    else
      root->checkDataException_withResponse_withError(answer.data, answer.response, answer.error);
    if (!isRefresh) addNetWorkExceptionNotice(answer.error);
    reloadCurrentViewWithRequestData();
    return;
  }
  // A level that listed fine shows its rows, whichever way it was started.
  clearNetworkPage();
  std::optional<ns::Value> entries = PXDListDocumentRootRequestConverter::convert(answer.data);
  if (entries && entries->isArray() && folderIsReachable()) {
    auto old = PXDData::getFetchResultWithFetchName_withFetchVariables("FETCH_ROOTFOLDERDETAIL_ALL", std::nullopt);
    PXDData::updateEntryDocDataFromNewArray_withParentDoc_withOldArray_deleteOldRelation(entries->array(), parentDoc_,
                                                                                         old, isTopMostFloor_);
  }
  const std::optional<std::string> id = parentDoc_ ? parentDoc_->docID() : std::nullopt;
  if (!browser::isFakeCategory(parentDoc_) && id && *id != "/" && parentDoc_->parent()) {
    listRequest(false);
    return;
  }
  if (id != std::optional<std::string>("/") && parentDoc_ && !parentDoc_->parent()) {
    // The folder may no longer be seen: its rows go and the user is told.
    PXDData::showNoticeCategoryNotPermissionAndUpdateDocRelation(rows_.entries);
  }
  fetchRows(true);
  changeSortWhenAutoSaveOpen();
  // The favourites check ends the listing.
  checkFavoriteFileWithArray(rows_.isTopLevel ? rows_.groups : std::vector<FolderRows::Entries>{rows_.entries});
}

// ---------------------------------------------------------------- the folder listing

void PXDCategoryTableViewController::listRequest(bool isRefresh) {
  sendListing(PXDListRequest::initWithGNS(parentDoc_ ? parentDoc_->docID() : std::nullopt), isRefresh,
              &PXDCategoryTableViewController::folderListingEnded);
}

void PXDCategoryTableViewController::folderListingEnded(bool isRefresh, const ListingAnswer& answer,
                                                        const std::shared_ptr<PXDBaseRequest>& request) {
  PXDRequestOutcome outcome{answer.data, answer.response, answer.error};
  auto list = std::dynamic_pointer_cast<PXDListRequest>(request);
  if (outcome.isSuccess()) {
    clearNetworkPage();
    std::optional<ns::Value> entries = PXDListRequestConverter::convert(answer.data);
    const std::string id = parentDoc_ ? parentDoc_->docID().value_or("") : "";
    if (!id.empty()) {
      if (entries && entries->isArray() && folderIsReachable()) {
        auto old = PXDData::getFetchResultWithFetchName_withFetchVariables("FETCH_CHILD_BY_PARENT",
                                                                           ns::Dictionary{{"DOCID", id}});
        PXDData::updateListDocDataFromNewArray_withParentDoc_withOldArray_deleteOldRelation(entries->array(),
                                                                                            parentDoc_, old, true);
      }
      fetchRows(false);
      changeSortWhenAutoSaveOpen();
      // The favourites check ends the listing.
      checkFavoriteFileWithArray({rows_.entries});
      return;
    }
    // The overlay goes whatever the answer held.
    reloadCurrentViewWithRequestData();
    return;
  }
  if (answer.data && PXDRequestTableCheck::errcodeOf(answer.data) == std::optional<std::int64_t>(403002)) {
    // No permission for the folder: it leaves the tree, and the library
    // listing tells the user and empties the list.
    parentDoc_->setParent(nullptr);
    PXDData::sharedInstance()->coreDataOperator()->managedObjectContext()->save();
    getFakeCategoryEntryRequest(false);
    return;
  }
  if (isRefresh) {
    list->secRefreshCheckDataException_withResponse_withError(answer.data, answer.response, answer.error);
  } else {
    list->checkDataException_withResponse_withError(answer.data, answer.response, answer.error);
    addNetWorkExceptionNotice(answer.error);
    if (answer.data) {
      fetchRows(false);
      changeSortWhenAutoSaveOpen();
    }
  }
  reloadCurrentViewWithRequestData();
}

// ---------------------------------------------------------------- the end of a listing

void PXDCategoryTableViewController::reloadCurrentViewWithRequestData() {
  isEnterNewFolder_ = false;
  if (isRefreshing()) refreshHeader_->endRefreshing();
  auto self = sharedAs<PXDCategoryTableViewController>();
  onFolderMain([self] {
    if (self->isTopMostFloor_ && self->isFirstLoad_ && !self->topMostFloorGroupMessageArray_.empty()) {
      for (const ns::Dictionary& group : self->topMostFloorGroupMessageArray_)
        if (LibraryGroups::opensOnFirstListing(group)) self->stretchGorupArray_.push_back(group);
      self->isFirstLoad_ = false;
    }
    self->reloadDataCurrentViewWithStorageMode(true);
    self->isNotRefresh_ = true;
    if (self->hud_) self->hud_->hide_animated(true);
    if (self->internalFileDocID_ && !self->rows_.isEmpty()) {
      if (auto row = self->rows_.rowOfDocID(*self->internalFileDocID_)) self->searchedFileIndexPath_ = ui::IndexPath(0, *row);
      if (self->searchedFileIndexPath_) {
        if (self->isGridMode())
          self->collectionView_->scrollToItemAtIndexPath_atScrollPosition_animated(
              *self->searchedFileIndexPath_, ui::CollectionViewScrollPosition::CenteredVertically, true);
        else
          self->tableView_->scrollToRowAtIndexPath_atScrollPosition_animated(
              *self->searchedFileIndexPath_, ui::TableViewScrollPosition::Middle, true);
      }
    }
  });
}

void PXDCategoryTableViewController::reloadDataCurrentViewWithStorageMode(bool) {
  if (isGridMode()) {
    flowLayout_->invalidateLayout();
    collectionView_->layoutIfNeeded();
    collectionView_->reloadData();
  } else {
    tableView_->reloadData();
    tableView_->layoutIfNeeded();
  }
  showFeatureGuide();
}

void PXDCategoryTableViewController::reloadDataWithoutNet() {
  fetchRows(false);
  changeSortWhenAutoSaveOpen();
  if (isGridMode())
    collectionView_->reloadData();
  else
    tableView_->reloadData();
}

void PXDCategoryTableViewController::addNetWorkExceptionNotice(const ns::ErrorPtr& error) {
  if (!error || error->domain() != ns::NSURLErrorDomain) return;
  // Nothing for a listing the system cancelled (a newer one, a screen
  // leaving): it ends quietly.
  auto key = ErrorMapping::transportMessageKey(folderReachability(), error->code());
  if (!key) return;
  if (rows_.isEmpty() && topMostFloorGroupMessageArray_.empty()) {
    auto self = sharedAs<PXDCategoryTableViewController>();
    const std::string text = *key;
    onFolderMain([self, text] { self->getEmptyView(text); });
  }
}

void PXDCategoryTableViewController::refreshSubControllerThumbnailOfCell(const std::shared_ptr<DocRelation>& docRelation) {
  if (!docRelation || rows_.entries.empty()) return;
  const auto matches = [&](std::int64_t row) {
    return row >= 0 && row < static_cast<std::int64_t>(rows_.entries.size()) &&
           rows_.entries[static_cast<std::size_t>(row)]->docID() == docRelation->docID();
  };
  if (isGridMode()) {
    for (const ui::IndexPath& path : collectionView_->indexPathsForVisibleItems()) {
      if (!matches(path.item())) continue;
      PXDData::showThumbnailForCell_CollectionCell_withDocRelation(nullptr, collectionView_->cellForItemAtIndexPath(path),
                                                                   rows_.entries[static_cast<std::size_t>(path.item())]);
      return;
    }
    return;
  }
  for (const ui::IndexPath& path : tableView_->indexPathsForVisibleRows()) {
    if (!matches(path.row())) continue;
    PXDData::showThumbnailForCell_CollectionCell_withDocRelation(tableView_->cellForRowAtIndexPath(path), nullptr,
                                                                 rows_.entries[static_cast<std::size_t>(path.row())]);
    return;
  }
}
