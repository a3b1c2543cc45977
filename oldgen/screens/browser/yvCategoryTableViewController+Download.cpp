// The old browser's download of a selection: the shared pass in the old
// order (common/browser/DownloadBatch.h) over the old store's requests,
// records and messages.
#include <atomic>

#include "common/views/SingleAlertView.h"
#include "common/browser/BrowserEntries.h"
#include "common/browser/DownloadBatch.h"
#include "common/model/FolderStructEntities.h"
#include "common/store/DocRelationHelpers.h"
#include "common/store/PXDCoreDataOperator.h"
#include "oldgen/screens/browser/KMDownloadSteps.h"
#include "oldgen/screens/browser/yvCategoryTableViewController.h"
#include "oldgen/screens/transfer/DownloadViewController.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "oldgen/store/KMData.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Dispatch.h"
#include "platform/kits/reachability/Reachability.h"

// ---------------------------------------------------------------- the selection

void yvCategoryTableViewController::loadButtonItemTapped() {
  setIsMultiSelectMode(false);
  setNavigationTitle();
  auto reachability = kit::Reachability::reachabilityForInternetConnection();
  if (reachability->currentReachabilityStatus() == kit::kNetworkNotReachable) {
    KMData::sharedInstance()->createMyDefineViewWithTitle_image(browser::kNoNetwork, browser::kCryFace);
    return;
  }
  std::vector<std::shared_ptr<DocRelation>> entries;
  for (const ui::IndexPath& indexPath : selectedIndexPath_)
    if (auto entry = getDocRelationFromFetchedResultsArray(indexPath)) entries.push_back(entry);
  selectedIndexPath_.clear();
  loadFileFromArray_openReachability(entries, reachability);
}

void yvCategoryTableViewController::loadFileFromArray_openReachability(
    const std::vector<std::shared_ptr<DocRelation>>& entries, const std::shared_ptr<kit::Reachability>& reachability) {
  namespace dl = kmdownloadsteps;
  auto list = TransferViewController::sharedManager()->downloadController();
  auto self = sharedAs<yvCategoryTableViewController>();
  // The run holds the entries, the monitor and this screen until it ends.
  list->addToLoadQueue()->async([self, list, entries, reachability] {
    auto store = KMData::sharedInstance();
    const auto network = [reachability] { return static_cast<int>(reachability->currentReachabilityStatus()); };
    browser::DownloadBatchSteps steps;
    steps.mustStop = [store] { return store->isClearCacheFlag() || store->isIPDisabled(); };
    steps.isClearingCache = [store] { return store->isClearCacheFlag(); };
    steps.isReachable = [network] { return network() != kit::kNetworkNotReachable; };
    steps.isNamed = [&entries](std::size_t i) {
      return !browser::nameOf(entries[i]).empty() && entries[i]->docID().has_value();
    };
    steps.metadata = [&entries](std::size_t i) { return dl::metadataOf(entries[i], dl::kBatchFlag); };
    steps.refresh = [&entries, store](std::size_t i, const ns::Dictionary& metadata) {
      const auto& entry = entries[i];
      auto context = store->coreDataOperator()->managedObjectContext();
      context->performBlockAndWait([&] {
        DocRelationHelpers::refreshEntryFromMetadata(entry, metadata);
        context->save();
      });
      const browser::DownloadCopy copy = dl::copyOf(entry);
      if (browser::isCopyCurrent(copy, dl::textOf(metadata.get("rev")))) return browser::EntryState::Current;
      return browser::isQueuedOrRunning(copy) ? browser::EntryState::AlreadyQueued : browser::EntryState::NeedsRecord;
    };
    steps.permission = [&entries](std::size_t i) { return dl::permissionOf(entries[i], dl::kBatchFlag); };
    steps.askRefused = [&entries](std::size_t i) {
      auto answered = std::make_shared<ns::Semaphore>(0);
      auto silence = std::make_shared<std::atomic<bool>>(false);
      // Replaced by a later alert before an answer: taken as "我知道了".
      dl::showAlert(
          dl::refusalText(entries[i]), "我知道了", dl::localized("不再提示"),
          [answered, silence](const std::shared_ptr<ui::AlertView>&, std::int64_t index) {
            if (index == 1) *silence = true;
            answered->signal();
          },
          [answered] { answered->signal(); });
      answered->wait();
      return silence->load();
    };
    // The cellular prompt is answered inside the run: the tap records the
    // file on the main thread, and only then does the run go on.
    steps.queueRecord = [&entries, self, network](std::size_t i, const ns::Dictionary& metadata) {
      const auto& entry = entries[i];
      const browser::CellularPrompt prompt = browser::cellularPromptFor(dl::promptStateNow(network()), dl::unfinishedTransfers);
      if (prompt == browser::CellularPrompt::None) {
        self->loadFileAndSaveData_buttonIndex_updateDic_isSetWifiPromptAppearedFlag_isLoadSingle(
            entry, browser::kNoPromptIndex, metadata, false, false);
        return;
      }
      auto answered = std::make_shared<ns::Semaphore>(0);
      dl::showAlert(dl::localized(browser::cellularPromptMessage(prompt)), browser::kWaitForWifi,
                    dl::localized(browser::kGoOnTransfer),
                    [self, entry, metadata, answered](const std::shared_ptr<ui::AlertView>&, std::int64_t index) {
                      self->loadFileAndSaveData_buttonIndex_updateDic_isSetWifiPromptAppearedFlag_isLoadSingle(
                          entry, index, metadata, true, false);
                      answered->signal();
                    },
                    // Replaced unanswered: queued as without a prompt, so the run never stalls.
                    [self, entry, metadata, answered] {
                      self->loadFileAndSaveData_buttonIndex_updateDic_isSetWifiPromptAppearedFlag_isLoadSingle(
                          entry, browser::kNoPromptIndex, metadata, false, false);
                      answered->signal();
                    });
      answered->wait();
    };
    steps.keepQueued = [](std::size_t) {};
    steps.notice = [store](const std::string& key, const std::string& face) {
      ns::DispatchQueue::main()->async([store, key, face] { store->createMyDefineViewWithTitle_image(key, face); });
    };
    steps.alert = [](const std::string& key) { dl::showAlert(dl::localized(key), "好", std::nullopt, nullptr); };
    steps.badge = [] { TransferViewController::sharedManager()->isShowFlagOfDownloadAndUpload(); };
    steps.refreshList = [list] { list->refreshDataView(); };
    steps.startEngine = [store] { store->startDownloadKMData(); };
    steps.setMulti = [](bool) {};
    steps.clearSilencedPrompts = [store] {
      store->setIsAlertClicked(false);
      store->setIsNotAuthorityHandleClicked(false);
    };
    browser::runDownloadBatch(entries.size(), steps, browser::DownloadBatchOrder{.metadataFirst = true});
  });
}
