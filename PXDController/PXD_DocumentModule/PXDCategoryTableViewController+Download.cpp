// The folder screen's download of a selection (one entry is the base
// list's, PXDTableViewController+Download.cpp). The pass is the browsers'
// shared one (common/browser/DownloadBatch.h); this file gives it the new
// store's requests, records and messages.
#include "PXDController/PXD_DocumentModule/PXDCategoryTableViewController.h"

#include "common/helpers/NameTexts.h"
#include "common/views/PXDSingleAlertView.h"
#include "common/helpers/PXDUtil.h"
#include "common/browser/BrowserEntries.h"
#include "common/browser/DownloadBatch.h"
#include "common/errors/TextPlaceholders.h"
#include "common/model/FolderStructEntities.h"
#include "common/router/ModuleRouter.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/kits/reachability/Reachability.h"

namespace pxdcategorydownload {
namespace {

// The same value goes to the permission check and the metadata request. Its spelling is part of
// the value, so change it only together with whatever compares it.
constexpr const char* kBatchFlag = "mutilDownload";

std::string localized(const std::string& key) {
  return PXDData::sharedInstance()->getLocalizableStringForKey_withTable(key);
}

std::string noDownloadRightText(const std::string& name) {
  return nametexts::quoting(nametexts::Place::Alert, localized(browser::kNoDownloadRight), {name});
}

void notice(const std::string& key, const std::string& face) {
  PXDData::sharedInstance()->createMyDefineViewWithTitle_image(key, face);
}

}  // namespace
}  // namespace pxdcategorydownload

// Tells whether the limit is lifted and, outside a batch, uses that up. With the flag set and no
// batch running, the first call gives true and the second false; during a batch both give true, so
// one consent covers all its entries.
bool PXDCategoryTableViewController::takeNoWifiLimit() {
  if (!isNoWiFiLimit_) return false;
  if (!isMutiDownOrUpLoad_) isNoWiFiLimit_ = false;
  return true;
}

// ---------------------------------------------------------------- the selection

void PXDCategoryTableViewController::loadButtonItemTapped() {
  // Counts the selected entries whose local copy matches the current revision. A path without an
  // entry is not counted, so it keeps the total below the selection size.
  std::size_t downloaded = 0;
  for (const ui::IndexPath& indexPath : selectedIndexPath_) {
    auto entry = getDocRelationFromFetchedResultsArray(indexPath);
    if (entry && browser::isCopyCurrent(downloadCopyOf(entry), browser::revOf(entry), false)) ++downloaded;
  }
  // Stops only when nothing is left to fetch: 3 current copies out of 3 show the alert, while 2
  // out of 3 go on with the whole selection. An empty selection also meets the test, as 0 equals
  // 0.
  if (downloaded == selectedIndexPath_.size()) {
    tellWithAlert(pxdcategorydownload::localized(browser::kAlreadyDownloaded));
    return;
  }
  setNavigationTitle();
  // A refusal here leaves the selection and the multi-select mode as they are, so the user can try
  // again.
  if (!passesDownloadGate()) return;
  // Must come before the mode is left, while the selection still names the entries.
  startMutiDownload();
  setIsMultiSelectMode(false);
}

// Copies the entries out first and clears the selection after that, because the index paths are
// the only way to the entries. From here on the download works with entries and no longer depends
// on rows that may move.
void PXDCategoryTableViewController::startMutiDownload() {
  std::vector<std::shared_ptr<DocRelation>> entries;
  for (const ui::IndexPath& indexPath : selectedIndexPath_)
    if (auto entry = getDocRelationFromFetchedResultsArray(indexPath)) entries.push_back(entry);
  selectedIndexPath_.clear();
  loadFileFromArray_openReachability(entries, kit::Reachability::reachabilityForInternetConnection());
}

void PXDCategoryTableViewController::loadFileFromArray_openReachability(
    const std::vector<std::shared_ptr<DocRelation>>& entries, const std::shared_ptr<kit::Reachability>& reachability) {
  // A folder's size is -1, so files of 500 and 300 bytes plus one folder add up to 799. The sum
  // therefore covers the chosen files and not what lies inside the folders.
  std::int64_t bytes = 0;
  // Folders count with their negative size, as the server's sizes go.
  for (const auto& entry : entries) bytes += browser::dataSizeOf(entry);
  if (!PXDUtil::isDiskEnough(bytes)) return;
  auto queue = ModuleRouter::sharedInstance().PXDDownload_GetAddToLoadQueue();
  if (!queue) {
    ns::Log("download of a selection: the download list has no queue");
    return;
  }
  auto self = sharedAs<PXDCategoryTableViewController>();
  // The block owns its own copy of the entries, and the steps below refer to that copy. This holds
  // because the steps are used while the block runs; a step that posts work for later must capture
  // what it needs by value, as the alert and badge steps do.
  queue->async([self, entries, reachability] {
    auto store = PXDData::sharedInstance();
    auto context = store->coreDataOperator()->managedObjectContext();
    auto& router = ModuleRouter::sharedInstance();
    browser::DownloadBatchSteps steps;
    steps.mustStop = [store] {
      if (!store->isClearCacheFlag() && !store->isIPDisabled()) return false;
      ns::Log("download of a selection ended: cache clearing or signed out");
      return true;
    };
    // A missing reachability object counts as offline. Any status other than not reachable passes,
    // so mobile data passes here too.
    steps.isReachable = [reachability] {
      return reachability && reachability->currentReachabilityStatus() != kit::kNetworkNotReachable;
    };
    steps.isNamed = [&entries](std::size_t i) {
      return !browser::nameOf(entries[i]).empty() && entries[i]->docID().has_value();
    };
    steps.permission = [&entries](std::size_t i) { return downloadPermissionOf(entries[i], pxdcategorydownload::kBatchFlag, true); };
    // Turns an alert into a plain return value: it is shown on the main queue while this thread
    // waits for the answer. The step must never run on the main thread, since the wait would block
    // the very queue that has to show the alert. The semaphore and the flag are shared pointers
    // because the alert's blocks hold them too.
    steps.askRefused = [&entries](std::size_t i) {
      auto answered = std::make_shared<ns::Semaphore>(0);
      auto silence = std::make_shared<std::atomic<bool>>(false);
      auto alerts = PXDSingleAlertView::sharedAlertView();
      // Replaced by a later alert before an answer: taken as "我知道了", so the queue goes on.
      alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block_replaced(
          pxdcategorydownload::localized("提示"), pxdcategorydownload::noDownloadRightText(browser::nameOf(entries[i])), pxdcategorydownload::localized("我知道了"),
          pxdcategorydownload::localized("不再提示"), [answered, silence](const std::shared_ptr<ui::AlertView>&, std::int64_t index) {
            // The choice is stored before the signal, so the waiting thread reads the final value.
            // Index 1 is the "不再提示" button; the other button leaves the flag false.
            if (index == 1) *silence = true;
            answered->signal();
          },
          [answered] { answered->signal(); });
      ns::DispatchQueue::main()->async([alerts] { alerts->show(); });
      answered->wait();
      return silence->load();
    };
    steps.metadata = [&entries](std::size_t i) { return downloadMetadataOf(entries[i], pxdcategorydownload::kBatchFlag); };
    // The entry is updated and saved inside the context's own block, and the call waits for it.
    // The state returned afterwards is therefore worked out from the refreshed entry, and the
    // references captured by the inner block stay valid.
    steps.refresh = [&entries, self, context, store](std::size_t i, const ns::Dictionary& metadata) {
      const auto& entry = entries[i];
      context->performBlockAndWait([&] {
        self->refreshEntryFromMetadata(entry, metadata);
        context->save();
      });
      return self->downloadStateAfterMetadata(entry, metadata);
    };
    // The final false marks the entry as part of a batch and not a single download.
    steps.queueRecord = [&entries, self](std::size_t i, const ns::Dictionary& metadata) {
      self->loadFileAndSaveData_updateDic_isLoadSingle(entries[i], metadata, false);
    };
    steps.keepQueued = [&entries, self, context](std::size_t i) {
      context->performBlockAndWait([&] { self->keepOnMobileDataList(entries[i]); });
    };
    steps.notice = [](const std::string& key, const std::string& face) { pxdcategorydownload::notice(key, face); };
    steps.alert = [](const std::string& key) { tellWithAlert(pxdcategorydownload::localized(key)); };
    steps.badge = [] {
      ns::DispatchQueue::main()->async([] { ModuleRouter::sharedInstance().PXDTransfer_IsShowFlagOfDownloadAndUpload(); });
    };
    steps.refreshList = [&router] { router.PXDDownload_RefreshDataView(); };
    steps.startEngine = [store] { store->startDownloadKMData(); };
    // takeNoWifiLimit reads this flag, so it has to stay on for the whole batch if one consent is
    // to last for all entries.
    steps.setMulti = [self](bool on) { self->isMutiDownOrUpLoad_ = on; };
    // Both flags live in the shared store and would otherwise carry over into later downloads.
    steps.clearSilencedPrompts = [store] {
      store->setIsAlertClicked(false);
      store->setIsNotAuthorityHandleClicked(false);
    };
    browser::runDownloadBatch(entries.size(), steps);
  });
}
