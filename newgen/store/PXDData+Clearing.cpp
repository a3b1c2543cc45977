// Emptying what the store keeps for the signed-in user: the device storage
// (clearCache), everything (clearAllInfo), or one table at a time.
#include "common/model/FolderStructEntities.h"
#include "common/router/ModuleRouter.h"
#include "common/router/PXDTransferScreen.h"
#include "common/store/TableClearing.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "newgen/store/PXDData+Private.h"
#include "newgen/store/PXDUserPathManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/Device.h"

namespace {

using pxdstore::treeContext;
using pxdstore::screenParameter;

// The state a download is given when the cache is cleared under it.
constexpr std::int64_t kDownloadPaused = 2;
// The table step of clearCache waits this long after the call.
constexpr double kClearCacheTableDelay = 0.5;

void clearTable(std::string_view entity, const TableClearing::RowAction& forEachRow = nullptr, bool keepRows = false) {
  TableClearing::clearEntity(treeContext(), entity, forEachRow, keepRows);
}

std::shared_ptr<PXDTransferScreen> transferScreen() {
  return ModuleRouter::sharedInstance().PXDTransfer_SharedManager().objectAs<PXDTransferScreen>();
}

}  // namespace

void PXDData::clearHistory() { clearTable(History::kEntityName); }

void PXDData::clearDocUpload() {
  auto& router = ModuleRouter::sharedInstance();
  router.PXDUpload_CancelUplaod(ns::Value());
  clearTable(DocUpload::kEntityName, [](const std::shared_ptr<cd::ManagedObject>& row) {
    if (auto upload = std::dynamic_pointer_cast<DocUpload>(row)) delNoWifiLimitTask(upload->fileUrl().value_or(""));
  });
  router.PXDUpload_RemoveAllObjects();
  router.PXDUpload_RefreshDataView();
}

void PXDData::clearDocDownload() {
  auto& router = ModuleRouter::sharedInstance();
  pauseDownloading();
  if (auto screen = transferScreen(); screen && screen->downloader()) router.PXDDownload_CancelDownload(screen->downloader());
  clearTable(DocDownload::kEntityName, [](const std::shared_ptr<cd::ManagedObject>& row) {
    if (auto download = std::dynamic_pointer_cast<DocDownload>(row)) delNoWifiLimitTask(download->docID().value_or(""));
  });
  router.PXDDownload_RemoveAllObjects();
  router.PXDDownload_RefreshDataView();
}

void PXDData::clearDocPreview() {
  pausePreview();
  clearTable(DocPreview::kEntityName);
}

void PXDData::clearDocThumbnail() { clearTable(DocThumbnail::kEntityName); }
void PXDData::clearDocDetail() { clearTable(DocDetail::kEntityName); }
void PXDData::clearDocRelation() { clearTable(DocRelation::kEntityName); }
void PXDData::clearSearchDocDetail() { clearTable(SearchDocDetail::kEntityName); }
void PXDData::clearRootFolderDetail() { clearTable(RootFolderDetail::kEntityName); }
void PXDData::clearDocPhotoAutoUpload() { clearTable(DocPhotoAutoUpload::kEntityName); }

void PXDData::clearDocRecycleViewMode() {
  clearTable(
      DocRecycle::kEntityName,
      [](const std::shared_ptr<cd::ManagedObject>& row) {
        if (auto recycle = std::dynamic_pointer_cast<DocRecycle>(row)) recycle->setViewMode(0);
      },
      true);
}

void PXDData::clearUpdatesSortMode() {
  auto defaults = ns::UserDefaults::standardUserDefaults();
  defaults->removeObjectForKey("viewMode");
  defaults->removeObjectForKey("recycleSortMethod");
}

void PXDData::clearCache() {
  setIsClearCacheFlag(true);
  auto context = treeContext();
  context->performBlockAndWait([&] {
    for (const auto& row : getFetchResultWithFetchName_withFetchVariables("FETCH_DOCDOWNLOAD_NEEDTOPAUSE", std::nullopt))
      if (auto download = std::dynamic_pointer_cast<DocDownload>(row))
        download->setStatus(kDownloadPaused);
  });
  saveDownloadFileToCoreData();
  pauseDownloading();

  auto self = sharedInstance();
  ns::dispatchAfter(kClearCacheTableDelay, ns::DispatchQueue::main(), [self, context] {
    if (ui::isPad()) {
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
    context->performBlock([self, context] {
      self->clearDocDownload();
      self->clearHistory();
      self->clearDocPreview();
      self->clearDocThumbnail();
      self->setConvertThumnailArr({});
      self->setIsConverttingThumnail(false);
      if (context->hasChanges()) context->save();
      ModuleRouter::sharedInstance().PXDTransfer_IsShowFlagOfDownloadAndUpload();
      TableClearing::removeFolder(PXDUserPathManager::getFileCacheURLWithForceCreate(true));
      self->setIsClearCacheFlag(false);
    });
  });
}

void PXDData::clearAllInfo() {
  auto& router = ModuleRouter::sharedInstance();
  router.PXDUpload_RemoveAllObjects();
  router.PXDDownload_RemoveAllObjects();
  TableClearing::removeFolder(PXDUserPathManager::getFileCacheURLWithForceCreate(false));
  if (!PXDUserPathManager::getFolderStructURLWithForceCreate(true)) return;
  ns::FileManager::defaultManager()->removeItemAtPath_error(PXDUserPathManager::getUserInfoURL().path());
  auto self = sharedInstance();
  treeContext()->performBlock([self] {
    self->clearDocDownload();
    self->clearHistory();
    self->clearDocPreview();
    self->clearDocThumbnail();
    self->clearDocUpload();
    self->clearDocRelation();
    self->clearDocDetail();
    self->clearRootFolderDetail();
    self->clearSearchDocDetail();
    self->clearDocPhotoAutoUpload();
    self->clearDocRecycleViewMode();
    self->clearUpdatesSortMode();
  });
}

void PXDData::clearDeletedFileCacheWithFileArray_cachedStruct(const ns::Array& fileArray, const ns::Array& cachedStruct) {
  TableClearing::clearDeletedFileCache(fileArray, cachedStruct);
}

void PXDData::loadSaveIDWithFileArray_CachedStruct(ns::Array& fileArray, const ns::Array& cachedStruct) {
  TableClearing::loadSaveID(fileArray, cachedStruct);
}
