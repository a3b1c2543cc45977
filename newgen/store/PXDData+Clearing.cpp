// Emptying what the store keeps for the signed-in user: the device storage
// (clearCache), everything (clearAllInfo), or one table at a time.
#include "common/model/FolderStructEntities.h"
#include "common/router/ModuleRouter.h"
#include "common/router/PXDTransferScreen.h"
#include "common/store/CacheClearing.h"
#include "common/store/StoreClearingHands.h"
#include "common/store/TableClearing.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "newgen/store/PXDData+Private.h"
#include "newgen/store/PXDUserPathManager.h"
#include "platform/foundation/UserDefaults.h"

namespace {

using pxdstore::treeContext;
using pxdstore::screenParameter;

// Runs forEachRow, when there is one, on the rows of one table in the tree context. By default the
// rows are then removed; keepRows leaves them in place, for callers that only reset a field.
void clearTable(std::string_view entity, const TableClearing::RowAction& forEachRow = nullptr, bool keepRows = false) {
  TableClearing::clearEntity(treeContext(), entity, forEachRow, keepRows);
}

// May be null, so callers test the result before they ask it for a downloader or a view
// controller.
std::shared_ptr<PXDTransferScreen> transferScreen() {
  return ModuleRouter::sharedInstance().PXDTransfer_SharedManager().objectAs<PXDTransferScreen>();
}

}  // namespace

void PXDData::clearHistory() { clearTable(History::kEntityName); }

// Uploads are cancelled before their rows go, and the view is refreshed last, once both the table
// and the router's list have been emptied. Refreshing earlier could show entries that are on their
// way out.
void PXDData::clearDocUpload() {
  auto& router = ModuleRouter::sharedInstance();
  router.PXDUpload_CancelUplaod(ns::Value());
  clearTable(DocUpload::kEntityName, [](const std::shared_ptr<cd::ManagedObject>& row) {
    // Upload tasks are keyed by file URL here, while clearDocDownload uses the document id. The
    // key has to be read while the row still exists, which is why this runs as the row action; a
    // missing URL is passed as an empty string.
    if (auto upload = std::dynamic_pointer_cast<DocUpload>(row)) delNoWifiLimitTask(upload->fileUrl().value_or(""));
  });
  router.PXDUpload_RemoveAllObjects();
  router.PXDUpload_RefreshDataView();
}

void PXDData::clearDocDownload() {
  auto& router = ModuleRouter::sharedInstance();
  // Pausing comes first, then the cancel, which needs the transfer screen's downloader and is left
  // out when there is no screen or no downloader. The rows and the list are cleared either way.
  pauseDownloading();
  if (auto screen = transferScreen(); screen && screen->downloader()) router.PXDDownload_CancelDownload(screen->downloader());
  clearTable(DocDownload::kEntityName, [](const std::shared_ptr<cd::ManagedObject>& row) {
    if (auto download = std::dynamic_pointer_cast<DocDownload>(row)) delNoWifiLimitTask(download->docID().value_or(""));
  });
  router.PXDDownload_RemoveAllObjects();
  router.PXDDownload_RefreshDataView();
}

void PXDData::clearDocPreview() {
  // The preview is paused before the table that holds its record is emptied.
  pausePreview();
  clearTable(DocPreview::kEntityName);
}

void PXDData::clearDocThumbnail() { clearTable(DocThumbnail::kEntityName); }
void PXDData::clearDocDetail() { clearTable(DocDetail::kEntityName); }
void PXDData::clearDocRelation() { clearTable(DocRelation::kEntityName); }
void PXDData::clearSearchDocDetail() { clearTable(SearchDocDetail::kEntityName); }
void PXDData::clearRootFolderDetail() { clearTable(RootFolderDetail::kEntityName); }
void PXDData::clearDocPhotoAutoUpload() { clearTable(DocPhotoAutoUpload::kEntityName); }

// Unlike the other table methods this one deletes nothing: the final true is keepRows, so each
// recycle row stays and only its view mode goes back to 0.
void PXDData::clearDocRecycleViewMode() {
  clearTable(
      DocRecycle::kEntityName,
      [](const std::shared_ptr<cd::ManagedObject>& row) {
        if (auto recycle = std::dynamic_pointer_cast<DocRecycle>(row)) recycle->setViewMode(0);
      },
      true);
}

// The keys are removed rather than set to a default, so a later read finds no stored value. Only
// user defaults are touched, no table.
void PXDData::clearUpdatesSortMode() {
  auto defaults = ns::UserDefaults::standardUserDefaults();
  defaults->removeObjectForKey("viewMode");
  defaults->removeObjectForKey("recycleSortMethod");
}

namespace {

// The new store's tables, screens and folders for the shared clearing.
class PXDClearingHands final : public StoreClearingHands<PXDData, PXDUserPathManager> {
 public:
  std::shared_ptr<cd::ManagedObjectContext> treeContext() override { return pxdstore::treeContext(); }
  // The four checks are independent, so one call can close several previews, and a screen that
  // does not exist is skipped.
  void closePreviews() override {
    auto self = PXDData::sharedInstance();
    auto& router = ModuleRouter::sharedInstance();
    if (auto screen = transferScreen(); screen && screen->viewControllerIPhone())
      router.Action_CloseCurrentPreview_PXDPhoneNewDetailViewController(screenParameter(screen->viewControllerIPhone()));
    if (auto web = self->previewWebViewController())
      router.Action_CloseCurrentPreview_PXDPreviewWebViewController(screenParameter(web));
    if (auto preview = self->previewViewController())
      router.Action_PreviewHide_PXDPreviewViewController(screenParameter(preview));
    if (auto link = self->externalLinkPreviewController())
      router.Action_CloseCurrentPreview_PXDExternalLinkPreviewViewController(screenParameter(link));
  }
  void showTransferFlag() override { ModuleRouter::sharedInstance().PXDTransfer_IsShowFlagOfDownloadAndUpload(); }
  // Empties only the router's two lists; it cancels no transfer and deletes no row, unlike
  // clearDocUpload and clearDocDownload.
  void emptyTransferLists() override {
    auto& router = ModuleRouter::sharedInstance();
    router.PXDUpload_RemoveAllObjects();
    router.PXDDownload_RemoveAllObjects();
  }

 protected:
  // Resets the recycle view mode in the table and the two view settings in user defaults; neither
  // step depends on the other.
  void clearStoreOwnTables() override {
    auto self = PXDData::sharedInstance();
    self->clearDocRecycleViewMode();
    self->clearUpdatesSortMode();
  }
};

// clearCache and clearAllInfo share this one instance. It has no fields of its own and looks up
// the store and the router on each call.
ClearingHands& clearingHands() {
  static auto* h = new PXDClearingHands();  // outlives static teardown and the delayed half
  return *h;
}

}  // namespace

void PXDData::clearCache() { CacheClearing::clearCache(clearingHands()); }

void PXDData::clearAllInfo() { CacheClearing::clearAllInfo(clearingHands()); }

void PXDData::clearDeletedFileCacheWithFileArray_cachedStruct(const ns::Array& fileArray, const ns::Array& cachedStruct) {
  TableClearing::clearDeletedFileCache(fileArray, cachedStruct);
}

// fileArray is taken by non-const reference because the entries are updated in the caller's own
// array; cachedStruct is only read.
void PXDData::loadSaveIDWithFileArray_CachedStruct(ns::Array& fileArray, const ns::Array& cachedStruct) {
  TableClearing::loadSaveID(fileArray, cachedStruct);
}
