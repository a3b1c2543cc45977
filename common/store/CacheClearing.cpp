#include "common/store/CacheClearing.h"

#include "common/model/FolderStructEntities.h"
#include "common/store/DataStoreCore.h"
#include "common/store/TableClearing.h"
#include "common/store/TransferSchedule.h"
#include "common/transfer/DownloadStageRun.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/uikit/Device.h"

namespace {
// The table step of clearCache waits this long after the call.
constexpr double kClearCacheTableDelay = 0.5;
}  // namespace

namespace CacheClearing {

void clearCache(ClearingHands& hands) {
  DataStoreCore& store = hands.store();
  store.setIsClearCacheFlag(true);
  ns::Log("clearcache clearcache clearcache");
  auto context = hands.treeContext();
  if (!context) {
    store.setIsClearCacheFlag(false);
    return;
  }
  // The running download stops before the records are paused: the stop
  // looks for a downloading record, and would find none after, leaving the
  // task to fetch into a cache the table step empties.
  hands.pauseDownloading();
  context->performBlockAndWait([&] {
    for (const auto& row : hands.fetch("FETCH_DOCDOWNLOAD_NEEDTOPAUSE"))
      if (auto download = std::dynamic_pointer_cast<DocDownload>(row))
        download->setStatus(statusValue(DocDownloadStatus::Paused));
  });
  hands.saveDownloads();
  ns::Log("clearcache clearcache 暂停");

  ClearingHands* h = &hands;
  ns::dispatchAfter(kClearCacheTableDelay, ns::DispatchQueue::main(), [h, context] {
    if (ui::isPad()) h->closePreviews();
    context->performBlock([h, context] {
      DataStoreCore& store = h->store();
      h->clearCacheTables();
      store.setConvertThumnailArr({});
      store.setIsConverttingThumnail(false);
      if (context->hasChanges()) context->save();
      h->showTransferFlag();
      // The rows' partial data goes with the resume states that name it.
      const ns::URL folder = h->fileCacheFolder(true);
      DownloadStageRun::removePartialFilesNamedUnder(folder.path());
      TableClearing::removeFolder(folder);
      store.setIsClearCacheFlag(false);
      ns::Log("clearcache completed clearcache completed");
    });
  });
}

void clearAllInfo(ClearingHands& hands) {
  hands.emptyTransferLists();
  // As in clearCache: the partial data of the rows goes with the resume
  // states that name it, or it stays in the temporary folder for nobody.
  const ns::URL folder = hands.fileCacheFolder(false);
  DownloadStageRun::removePartialFilesNamedUnder(folder.path());
  TableClearing::removeFolder(folder);
  if (!hands.storeFolder(true)) return;
  ns::FileManager::defaultManager()->removeItemAtPath_error(hands.settingsFile().path());
  auto context = hands.treeContext();
  if (!context) return;
  ClearingHands* h = &hands;
  context->performBlock([h] { h->clearAllTables(); });
}

}  // namespace CacheClearing
