// The folder screen's downloads: one entry from the action menu, or the
// selection. The pass over a selection is the browsers' shared one
// (common/browser/DownloadBatch.h); this file gives it the new store's
// requests, records and messages.
#include "PXDController/PXD_DocumentModule/PXDCategoryTableViewController.h"

#include "common/PXDSingleAlertView.h"
#include "common/PXDUtil.h"
#include "common/browser/BrowserEntries.h"
#include "common/browser/DownloadBatch.h"
#include "common/errors/TextPlaceholders.h"
#include "common/model/FolderStructEntities.h"
#include "common/router/ModuleRouter.h"
#include "common/store/DocRelationHelpers.h"
#include "newgen/requests/sharing/PXDAuthorityCheckRequest.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URL.h"
#include "platform/kits/reachability/Reachability.h"

namespace pxdcategorydownload {
namespace {

constexpr const char* kSingleFlag = "download";
constexpr const char* kBatchFlag = "mutilDownload";

std::optional<std::string> textOf(const ns::Value& value) {
  if (value.isNilOrNull()) return std::nullopt;
  return value.stringValue();
}

std::string localized(const std::string& key) {
  return PXDData::sharedInstance()->getLocalizableStringForKey_withTable(key);
}

// An alert with "提示" and one button; shown by a second main-queue step.
void showOneButtonAlert(const std::string& message) {
  auto alerts = PXDSingleAlertView::sharedAlertView();
  alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(localized("提示"), message, localized("好"),
                                                                            std::nullopt, nullptr);
  ns::DispatchQueue::main()->async([alerts] { alerts->show(); });
}

std::string noDownloadRightText(const std::string& name) {
  return fillTextPlaceholders(localized(browser::kNoDownloadRight), {name});
}

void notice(const std::string& key, const std::string& face) {
  PXDData::sharedInstance()->createMyDefineViewWithTitle_image(key, face);
}

// What the entry's download record says of its copy.
browser::DownloadCopy copyOf(const std::shared_ptr<DocRelation>& entry) {
  browser::DownloadCopy copy;
  auto record = entry ? entry->docDownload() : nullptr;
  if (!record) return copy;
  copy.hasRecord = true;
  copy.status = record->status();
  copy.rev = record->rev();
  copy.cacheType = record->cacheType();
  copy.currentNeedCacheType = record->currentNeedCacheType();
  auto relative = record->cachePath();
  if (relative && !relative->empty()) {
    auto path = PXDTableViewController::cachePathResolver()(relative);
    copy.fileExists = path && ns::FileManager::defaultManager()->fileExistsAtPath(*path);
  }
  return copy;
}

// The permission's "result"; nothing without a readable answer (the
// request has told the user of its failure).
std::optional<std::int64_t> downloadPermission(const std::shared_ptr<DocRelation>& entry, const std::string& flag,
                                               bool nameForMessages) {
  auto request = PXDAuthorityCheckRequest::initWithGNS_withPerm_withFlag_withDocRelation(
      entry->docID().value_or(""), browser::kDownloadPermission, flag, nullptr);
  if (nameForMessages) request->setFileName(browser::nameOf(entry));
  std::optional<ns::Value> answer = request->sendRequestNativeSyncResult();
  if (!answer || !answer->isDictionary()) return std::nullopt;
  const ns::Value& result = answer->dictionary().get("result");
  if (!result.isNumber()) return std::nullopt;
  return result.integerValue();
}

// The metadata answer; nothing on a failure or a server error (the object
// request has told the user).
std::optional<ns::Dictionary> downloadMetadata(const std::shared_ptr<DocRelation>& entry, const std::string& flag) {
  auto answer = PXDData::getObjectMetadataMessage_WithRequestFlag_withFileName(entry->docID().value_or(""), flag,
                                                                               browser::nameOf(entry));
  if (!answer || answer->contains("errcode")) return std::nullopt;
  return answer;
}

// Where the entry stands once its record took the metadata: a current copy,
// one already waiting or running, or one that needs a record.
browser::EntryState stateAfterMetadata(const std::shared_ptr<DocRelation>& entry, const ns::Dictionary& metadata) {
  const browser::DownloadCopy copy = copyOf(entry);
  if (browser::isCopyCurrent(copy, textOf(metadata.get("rev")))) return browser::EntryState::Current;
  return browser::isQueuedOrRunning(copy) ? browser::EntryState::AlreadyQueued : browser::EntryState::NeedsRecord;
}

}  // namespace
}  // namespace pxdcategorydownload

void PXDCategoryTableViewController::refreshEntryFromMetadata(const std::shared_ptr<DocRelation>& entry,
                                                              const ns::Dictionary& metadata) {
  DocRelationHelpers::refreshEntryFromMetadata(entry, metadata);
}

void PXDCategoryTableViewController::keepOnMobileDataList(const std::shared_ptr<DocRelation>& entry) {
  if (!isNoWiFiLimit_) return;
  auto record = entry->docDownload();
  if (record && record->docID()) PXDData::addNoWifiLimitTask(*record->docID());
  if (!isMutiDownOrUpLoad_) isNoWiFiLimit_ = false;
}

bool PXDCategoryTableViewController::passesDownloadGate() {
  const int status =
      static_cast<int>(kit::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus());
  const browser::DownloadGate gate = browser::downloadGate(status, PXDData::sharedInstance()->sWifiOnly());
  switch (gate) {
    case browser::DownloadGate::NoNetworkNotice:
      pxdcategorydownload::notice(browser::kNoNetwork, browser::kCryFace);
      return false;
    case browser::DownloadGate::WifiOnlyPrompt:
    case browser::DownloadGate::MobileDataPrompt:
      // "continue" is the download's now: an upload parked earlier goes.
      dropParkedUpload();
      setTransType(browser::promptTypeOf(gate));
      showTransPointView();
      return false;
    case browser::DownloadGate::Go:
      return true;
    case browser::DownloadGate::Stop:
      return false;
  }
  return false;
}

// ---------------------------------------------------------------- one entry

void PXDCategoryTableViewController::loadSingleFile(const std::shared_ptr<DocRelation>& docRelation) {
  if (!docRelation) return;
  const browser::DownloadCopy copy = pxdcategorydownload::copyOf(docRelation);
  if (copy.fileExists && copy.status == 5 && browser::revOf(docRelation) == copy.rev) {
    // The copy looks current: the server's revision decides.
    auto metadata = PXDData::getObjectMetadataMessage_WithRequestFlag_withFileName(
        docRelation->docID().value_or(""), std::string(pxdcategorydownload::kSingleFlag), browser::nameOf(docRelation));
    if (metadata) {
      const browser::DownloadCopy now = pxdcategorydownload::copyOf(docRelation);
      if (now.status == 5 && pxdcategorydownload::textOf(metadata->get("rev")) == now.rev &&
          now.cacheType.value_or(0) == now.currentNeedCacheType.value_or(0)) {
        pxdcategorydownload::showOneButtonAlert(pxdcategorydownload::localized(browser::kAlreadyDownloaded));
        return;
      }
    }
  }
  if (!passesDownloadGate()) return;
  startSingleDownload(docRelation);
  setIsMultiSelectMode(false);
}

void PXDCategoryTableViewController::startSingleDownload(const std::shared_ptr<DocRelation>& docRelation) {
  if (!docRelation) return;
  std::optional<std::int64_t> allowed = pxdcategorydownload::downloadPermission(docRelation, pxdcategorydownload::kSingleFlag, false);
  if (!allowed) return;
  if (*allowed != 0) {
    pxdcategorydownload::showOneButtonAlert(pxdcategorydownload::noDownloadRightText(browser::nameOf(docRelation)));
    return;
  }
  std::optional<ns::Dictionary> metadata = pxdcategorydownload::downloadMetadata(docRelation, pxdcategorydownload::kSingleFlag);
  if (!metadata) return;
  auto store = PXDData::sharedInstance();
  store->coreDataOperator()->managedObjectContext()->performBlockAndWait(
      [&] { refreshEntryFromMetadata(docRelation, *metadata); });

  const browser::EntryState state = pxdcategorydownload::stateAfterMetadata(docRelation, *metadata);
  if (state == browser::EntryState::Current) {
    store->saveDownloadFileToCoreData();
    pxdcategorydownload::showOneButtonAlert(pxdcategorydownload::localized(browser::kAlreadyDownloaded));
    return;
  }
  if (state == browser::EntryState::AlreadyQueued) {
    store->saveDownloadFileToCoreData();
    pxdcategorydownload::notice(browser::kAlreadyInDownloadList, browser::kSmileFace);
    keepOnMobileDataList(docRelation);
    store->startDownloadKMData();
    return;
  }
  if (!PXDUtil::isDiskEnough(browser::dataSizeOf(docRelation))) return;
  loadFileAndSaveData_updateDic_isLoadSingle(docRelation, *metadata, true);
}

void PXDCategoryTableViewController::loadFileAndSaveData_updateDic_isLoadSingle(
    const std::shared_ptr<DocRelation>& docRelation, const ns::Dictionary& updateDic, bool isLoadSingle) {
  if (!docRelation) return;
  // The store's record step: a waiting record of the answer's revision
  // (bytes restart on a new one) and, for one entry, the engine, the badge
  // and the toast.
  PXDData::loadFileAndSaveData_buttonIndex_updateDic_isSetWifiPromptAppearedFlag_isLoadSingle_handleType(
      docRelation, 0, updateDic, false, false, isLoadSingle ? pxdcategorydownload::kSingleFlag : pxdcategorydownload::kBatchFlag);
  auto context = PXDData::sharedInstance()->coreDataOperator()->managedObjectContext();
  context->performBlockAndWait([&] { keepOnMobileDataList(docRelation); });
  // What was on disk is not the copy being fetched.
  if (auto record = docRelation->docDownload()) PXDData::deleteFileIfPathIsExist(record->cachePath());
  if (isLoadSingle) {
    auto store = PXDData::sharedInstance();
    store->startDownloadKMData();
    ModuleRouter::sharedInstance().PXDTransfer_IsShowFlagOfDownloadAndUpload();
    pxdcategorydownload::notice(browser::kAddedToDownloadList, browser::kSmileFace);
  }
}

// ---------------------------------------------------------------- the selection

void PXDCategoryTableViewController::loadButtonItemTapped() {
  std::size_t downloaded = 0;
  for (const ui::IndexPath& indexPath : selectedIndexPath_) {
    auto entry = getDocRelationFromFetchedResultsArray(indexPath);
    if (entry && browser::isCopyCurrent(pxdcategorydownload::copyOf(entry), browser::revOf(entry), false)) ++downloaded;
  }
  if (downloaded == selectedIndexPath_.size()) {
    pxdcategorydownload::showOneButtonAlert(pxdcategorydownload::localized(browser::kAlreadyDownloaded));
    return;
  }
  setNavigationTitle();
  if (!passesDownloadGate()) return;
  startMutiDownload();
  setIsMultiSelectMode(false);
}

void PXDCategoryTableViewController::startMutiDownload() {
  std::vector<std::shared_ptr<DocRelation>> entries;
  for (const ui::IndexPath& indexPath : selectedIndexPath_)
    if (auto entry = getDocRelationFromFetchedResultsArray(indexPath)) entries.push_back(entry);
  selectedIndexPath_.clear();
  loadFileFromArray_openReachability(entries, kit::Reachability::reachabilityForInternetConnection());
}

void PXDCategoryTableViewController::loadFileFromArray_openReachability(
    const std::vector<std::shared_ptr<DocRelation>>& entries, const std::shared_ptr<kit::Reachability>& reachability) {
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
    steps.isReachable = [reachability] {
      return reachability && reachability->currentReachabilityStatus() != kit::kNetworkNotReachable;
    };
    steps.isNamed = [&entries](std::size_t i) {
      return !browser::nameOf(entries[i]).empty() && entries[i]->docID().has_value();
    };
    steps.permission = [&entries](std::size_t i) { return pxdcategorydownload::downloadPermission(entries[i], pxdcategorydownload::kBatchFlag, true); };
    steps.askRefused = [&entries](std::size_t i) {
      auto answered = std::make_shared<ns::Semaphore>(0);
      auto silence = std::make_shared<std::atomic<bool>>(false);
      auto alerts = PXDSingleAlertView::sharedAlertView();
      // Replaced by a later alert before an answer: taken as "我知道了", so the queue goes on.
      alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block_replaced(
          pxdcategorydownload::localized("提示"), pxdcategorydownload::noDownloadRightText(browser::nameOf(entries[i])), pxdcategorydownload::localized("我知道了"),
          pxdcategorydownload::localized("不再提示"), [answered, silence](const std::shared_ptr<ui::AlertView>&, std::int64_t index) {
            if (index == 1) *silence = true;
            answered->signal();
          },
          [answered] { answered->signal(); });
      ns::DispatchQueue::main()->async([alerts] { alerts->show(); });
      answered->wait();
      return silence->load();
    };
    steps.metadata = [&entries](std::size_t i) { return pxdcategorydownload::downloadMetadata(entries[i], pxdcategorydownload::kBatchFlag); };
    steps.refresh = [&entries, self, context, store](std::size_t i, const ns::Dictionary& metadata) {
      const auto& entry = entries[i];
      context->performBlockAndWait([&] {
        self->refreshEntryFromMetadata(entry, metadata);
        context->save();
      });
      return pxdcategorydownload::stateAfterMetadata(entry, metadata);
    };
    steps.queueRecord = [&entries, self](std::size_t i, const ns::Dictionary& metadata) {
      self->loadFileAndSaveData_updateDic_isLoadSingle(entries[i], metadata, false);
    };
    steps.keepQueued = [&entries, self, context](std::size_t i) {
      context->performBlockAndWait([&] { self->keepOnMobileDataList(entries[i]); });
    };
    steps.notice = [](const std::string& key, const std::string& face) { pxdcategorydownload::notice(key, face); };
    steps.alert = [](const std::string& key) { pxdcategorydownload::showOneButtonAlert(pxdcategorydownload::localized(key)); };
    steps.badge = [] {
      ns::DispatchQueue::main()->async([] { ModuleRouter::sharedInstance().PXDTransfer_IsShowFlagOfDownloadAndUpload(); });
    };
    steps.refreshList = [&router] { router.PXDDownload_RefreshDataView(); };
    steps.startEngine = [store] { store->startDownloadKMData(); };
    steps.setMulti = [self](bool on) { self->isMutiDownOrUpLoad_ = on; };
    steps.clearSilencedPrompts = [store] {
      store->setIsAlertClicked(false);
      store->setIsNotAuthorityHandleClicked(false);
    };
    browser::runDownloadBatch(entries.size(), steps);
  });
}
