// The old browser's downloads of one file and of a selection: the shared
// passes in the old order (common/browser/DownloadBatch.h) over the old
// store's requests, records and messages.
#include <atomic>

#include "common/SingleAlertView.h"
#include "common/browser/BrowserEntries.h"
#include "common/browser/DownloadBatch.h"
#include "common/errors/TextPlaceholders.h"
#include "common/model/FolderStructEntities.h"
#include "common/store/DocRelationHelpers.h"
#include "common/store/PXDCoreDataOperator.h"
#include "oldgen/requests/sharing/KMAuthorityCheckRequest.h"
#include "oldgen/screens/browser/yvCategoryTableViewController.h"
#include "oldgen/screens/transfer/DownloadViewController.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "oldgen/store/KMData.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/URL.h"
#include "platform/kits/reachability/Reachability.h"

namespace yvcategorydownload {
namespace {

constexpr const char* kSingleFlag = "download";
constexpr const char* kBatchFlag = "mutilDownload";
// Reads the downloaded copy's relative path.
constexpr std::int64_t kCopyPathHandle = 2;

std::string localized(const std::string& key) { return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key); }

std::optional<std::string> textOf(const ns::Value& value) {
  if (value.isNilOrNull()) return std::nullopt;
  return value.stringValue();
}

// "提示" with the message and the buttons, built and then shown in two
// main-queue steps.
// `replaced` runs instead of the block when a later alert takes this one's
// place unanswered.
void showAlert(const std::string& message, const std::string& cancel, std::optional<std::string> other,
               SingleAlertViewCore::Block block, std::function<void()> replaced = nullptr) {
  auto alerts = SingleAlertView::sharedAlertView();
  ns::DispatchQueue::main()->async([alerts, message, cancel, other = std::move(other), block = std::move(block),
                                    replaced = std::move(replaced)] {
    if (replaced)
      alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block_replaced(
          localized("提示"), message, localized(cancel), other, block, replaced);
    else
      alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(localized("提示"), message,
                                                                                localized(cancel), other, block);
  });
  ns::DispatchQueue::main()->async([alerts] { alerts->show(); });
}

browser::DownloadCopy copyOf(const std::shared_ptr<DocRelation>& entry) {
  browser::DownloadCopy copy;
  auto record = entry->docDownload();
  if (!record) return copy;
  copy.hasRecord = true;
  copy.status = record->status();
  copy.rev = record->rev();
  copy.cacheType = record->cacheType();
  copy.currentNeedCacheType = record->currentNeedCacheType();
  if (auto text = KMData::getAbsolutePathWithRelativePath_pathHandleType(record->cachePath(), kCopyPathHandle)) {
    auto url = ns::URL::URLWithString(*text);
    copy.fileExists = url && url->isFileURL() && ns::FileManager::defaultManager()->fileExistsAtPath(url->path());
  }
  return copy;
}

std::optional<ns::Dictionary> metadataOf(const std::shared_ptr<DocRelation>& entry, const char* flag) {
  auto answer =
      KMData::getObjectMetadataMessage_WithRequestFlag_withFileName(entry->docID().value_or(""), flag, browser::nameOf(entry));
  if (!answer || answer->contains("errcode")) return std::nullopt;
  return answer;
}

std::optional<std::int64_t> permissionOf(const std::shared_ptr<DocRelation>& entry, const char* flag) {
  auto request = KMAuthorityCheckRequest::initWithGNS_withPerm_withFlag_withDocRelation(
      entry->docID(), browser::kDownloadPermission, std::string(flag), nullptr);
  std::optional<ns::Value> answer = request->sendRequestNativeSyncResult();
  if (!answer || !answer->isDictionary()) return std::nullopt;
  const ns::Value& result = answer->dictionary().get("result");
  if (!result.isNumber()) return std::nullopt;
  return result.integerValue();
}

void refreshFromMetadata(const std::shared_ptr<DocRelation>& entry, const ns::Dictionary& metadata) {
  auto context = KMData::sharedInstance()->coreDataOperator()->managedObjectContext();
  context->performBlockAndWait([&] { DocRelationHelpers::refreshEntryFromMetadata(entry, metadata); });
}

std::string refusalText(const std::shared_ptr<DocRelation>& entry) {
  return fillTextPlaceholders(localized(browser::kNoDownloadRight), {browser::nameOf(entry)});
}

browser::CellularPromptState promptStateNow(int reachability) {
  auto store = KMData::sharedInstance();
  return {reachability, store->sWifiOnly(), store->isAlertShowedWhileAppStart(), store->wifiPromptAppeared()};
}

std::int64_t unfinishedTransfers() { return TransferViewController::sharedManager()->getTransferUnCompletedList(); }

}  // namespace
}  // namespace yvcategorydownload

void yvCategoryTableViewController::loadSingleFile(const std::shared_ptr<DocRelation>& entry) {
  namespace dl = yvcategorydownload;
  if (!entry) return;
  auto store = KMData::sharedInstance();
  auto self = sharedAs<yvCategoryTableViewController>();
  browser::SingleDownloadSteps steps;
  steps.reachability = [] {
    return static_cast<int>(kit::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus());
  };
  steps.metadata = [entry] { return dl::metadataOf(entry, dl::kSingleFlag); };
  steps.refresh = [entry](const ns::Dictionary& metadata) { dl::refreshFromMetadata(entry, metadata); };
  steps.permission = [entry] { return dl::permissionOf(entry, dl::kSingleFlag); };
  steps.copy = [entry] { return dl::copyOf(entry); };
  steps.revOf = [](const ns::Dictionary& metadata) { return dl::textOf(metadata.get("rev")); };
  steps.promptState = [] { return dl::promptStateNow(2); };
  steps.unfinishedTransfers = dl::unfinishedTransfers;
  steps.ask = [](browser::CellularPrompt prompt, std::function<void(std::int64_t)> answered) {
    dl::showAlert(dl::localized(browser::cellularPromptMessage(prompt)), browser::kWaitForWifi,
                  dl::localized(browser::kGoOnTransfer),
                  [answered](const std::shared_ptr<ui::AlertView>&, std::int64_t index) { answered(index); });
  };
  steps.record = [self, entry](std::int64_t index, const ns::Dictionary& metadata, bool answered) {
    self->loadFileAndSaveData_buttonIndex_updateDic_isSetWifiPromptAppearedFlag_isLoadSingle(entry, index, metadata,
                                                                                             answered, true);
  };
  steps.notice = [store](const std::string& key, const std::string& face) {
    store->createMyDefineViewWithTitle_image(key, face);
  };
  steps.alert = [](const std::string& key) { dl::showAlert(dl::localized(key), "好", std::nullopt, nullptr); };
  steps.refused = [entry] { dl::showAlert(dl::refusalText(entry), "好", std::nullopt, nullptr); };
  browser::runSingleDownload(steps);
}

void yvCategoryTableViewController::loadFileAndSaveData_buttonIndex_updateDic_isSetWifiPromptAppearedFlag_isLoadSingle(
    const std::shared_ptr<DocRelation>& entry, std::int64_t buttonIndex, const ns::Dictionary& updateDic,
    bool isSetWifiPromptAppearedFlag, bool isLoadSingle) {
  if (!entry) return;
  KMData::loadFileAndSaveData_buttonIndex_updateDic_isSetWifiPromptAppearedFlag_isLoadSingle_handleType(
      entry, buttonIndex, updateDic, isSetWifiPromptAppearedFlag, isLoadSingle,
      isLoadSingle ? "download" : "mutilDownload");
  // What was on disk is not the copy being fetched.
  if (auto record = entry->docDownload()) KMData::deleteFileIfPathIsExist(record->cachePath());
}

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
  namespace dl = yvcategorydownload;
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
      auto alerts = SingleAlertView::sharedAlertView();
      const std::string message = dl::refusalText(entries[i]);
      ns::DispatchQueue::main()->async([alerts, message, answered, silence] {
        // Replaced by a later alert before an answer: taken as "我知道了".
        alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block_replaced(
            dl::localized("提示"), message, dl::localized("我知道了"), dl::localized("不再提示"),
            [answered, silence](const std::shared_ptr<ui::AlertView>&, std::int64_t index) {
              if (index == 1) *silence = true;
              answered->signal();
            },
            [answered] { answered->signal(); });
      });
      ns::DispatchQueue::main()->async([alerts] { alerts->show(); });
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
