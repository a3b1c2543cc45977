// The download of one entry, as the folder, search and favourites lists run
// it: the lists differ only in the rules they hand in (singleDownloadRules)
// and in when their mobile-data permission ends (takeNoWifiLimit).
#include "PXDController/PXD_CommomModule/PXDTableViewController.h"

#include "common/helpers/NameTexts.h"
#include "common/helpers/PXDUtil.h"
#include "common/errors/TextPlaceholders.h"
#include "common/model/FolderStructEntities.h"
#include "common/router/ModuleRouter.h"
#include "common/store/DocRelationHelpers.h"
#include "newgen/requests/sharing/PXDAuthorityCheckRequest.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/FileManager.h"
#include "platform/kits/reachability/Reachability.h"

namespace listdownload {

constexpr const char* kSingleFlag = "download";

std::optional<std::string> textOf(const ns::Value& value) {
  if (value.isNilOrNull()) return std::nullopt;
  return value.stringValue();
}

std::string localized(const std::string& key) {
  return PXDData::sharedInstance()->getLocalizableStringForKey_withTable(key);
}

void notice(const std::string& key, const std::string& face) {
  PXDData::sharedInstance()->createMyDefineViewWithTitle_image(key, face);
}

}  // namespace listdownload

browser::DownloadCopy PXDTableViewController::downloadCopyOf(const std::shared_ptr<DocRelation>& entry) {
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
    auto path = cachePathResolver()(relative);
    copy.fileExists = path && ns::FileManager::defaultManager()->fileExistsAtPath(*path);
  }
  return copy;
}

std::optional<std::int64_t> PXDTableViewController::downloadPermissionOf(const std::shared_ptr<DocRelation>& entry,
                                                                          const std::string& flag,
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

std::optional<ns::Dictionary> PXDTableViewController::downloadMetadataOf(const std::shared_ptr<DocRelation>& entry,
                                                                         const std::string& flag) {
  auto answer = PXDData::getObjectMetadataMessage_WithRequestFlag_withFileName(entry->docID().value_or(""), flag,
                                                                               browser::nameOf(entry));
  if (!answer || answer->contains("errcode")) return std::nullopt;
  return answer;
}

browser::EntryState PXDTableViewController::downloadStateAfterMetadata(const std::shared_ptr<DocRelation>& entry,
                                                                       const ns::Dictionary& metadata) const {
  const browser::DownloadCopy copy = downloadCopyOf(entry);
  if (browser::isCopyCurrent(copy, listdownload::textOf(metadata.get("rev")), singleDownloadRules().withCopyKind))
    return browser::EntryState::Current;
  return browser::isQueuedOrRunning(copy) ? browser::EntryState::AlreadyQueued : browser::EntryState::NeedsRecord;
}

void PXDTableViewController::refreshEntryFromMetadata(const std::shared_ptr<DocRelation>& entry,
                                                      const ns::Dictionary& metadata) {
  DocRelationHelpers::refreshEntryFromMetadata(entry, metadata, singleDownloadRules().withCopyKind);
}

void PXDTableViewController::keepOnMobileDataList(const std::shared_ptr<DocRelation>& entry) {
  if (!takeNoWifiLimit()) return;
  auto record = entry->docDownload();
  if (record && record->docID()) PXDData::addNoWifiLimitTask(*record->docID());
}

bool PXDTableViewController::passesDownloadGate() {
  const int status =
      static_cast<int>(kit::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus());
  const browser::DownloadGate gate = browser::downloadGate(status, PXDData::sharedInstance()->sWifiOnly());
  switch (gate) {
    case browser::DownloadGate::NoNetworkNotice:
      listdownload::notice(browser::kNoNetwork, browser::kCryFace);
      return false;
    case browser::DownloadGate::WifiOnlyPrompt:
    case browser::DownloadGate::MobileDataPrompt:
      downloadPromptWillShow();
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

void PXDTableViewController::loadSingleFile(const std::shared_ptr<DocRelation>& docRelation) {
  if (!docRelation) return;
  const SingleDownloadRules rules = singleDownloadRules();
  const browser::DownloadCopy copy = downloadCopyOf(docRelation);
  if (rules.askBeforeGate && copy.fileExists && copy.status == 5 && browser::revOf(docRelation) == copy.rev) {
    // The copy looks current: the server's revision decides.
    auto metadata = PXDData::getObjectMetadataMessage_WithRequestFlag_withFileName(
        docRelation->docID().value_or(""), std::string(listdownload::kSingleFlag), browser::nameOf(docRelation));
    if (metadata && browser::isCopyCurrent(downloadCopyOf(docRelation), listdownload::textOf(metadata->get("rev")),
                                           rules.withCopyKind)) {
      tellWithAlert(listdownload::localized(browser::kAlreadyDownloaded));
      return;
    }
  }
  if (!passesDownloadGate()) return;
  startSingleDownload(docRelation);
  singleDownloadStarted();
}

void PXDTableViewController::startSingleDownload(const std::shared_ptr<DocRelation>& docRelation) {
  if (!docRelation) return;
  std::optional<std::int64_t> allowed = downloadPermissionOf(docRelation, listdownload::kSingleFlag, false);
  if (!allowed) return;
  if (*allowed != 0) {
    tellWithAlert(
        nametexts::quoting(nametexts::Place::Alert, listdownload::localized(browser::kNoDownloadRight), {browser::nameOf(docRelation)}));
    return;
  }
  std::optional<ns::Dictionary> metadata = downloadMetadataOf(docRelation, listdownload::kSingleFlag);
  if (!metadata) return;
  auto store = PXDData::sharedInstance();
  store->coreDataOperator()->managedObjectContext()->performBlockAndWait(
      [&] { refreshEntryFromMetadata(docRelation, *metadata); });

  const browser::EntryState state = downloadStateAfterMetadata(docRelation, *metadata);
  if (state == browser::EntryState::Current) {
    store->saveDownloadFileToCoreData();
    tellWithAlert(listdownload::localized(browser::kAlreadyDownloaded));
    return;
  }
  if (state == browser::EntryState::AlreadyQueued) {
    store->saveDownloadFileToCoreData();
    listdownload::notice(browser::kAlreadyInDownloadList, browser::kSmileFace);
    if (singleDownloadRules().wakeQueued) {
      keepOnMobileDataList(docRelation);
      store->startDownloadKMData();
    }
    return;
  }
  if (!PXDUtil::isDiskEnough(browser::dataSizeOf(docRelation))) return;
  loadFileAndSaveData_updateDic_isLoadSingle(docRelation, *metadata, true);
}

void PXDTableViewController::loadFileAndSaveData_updateDic_isLoadSingle(
    const std::shared_ptr<DocRelation>& docRelation, const ns::Dictionary& updateDic, bool isLoadSingle) {
  if (!docRelation) return;
  PXDData::loadFileAndSaveData_buttonIndex_updateDic_isSetWifiPromptAppearedFlag_isLoadSingle_handleType(
      docRelation, 0, updateDic, false, false, isLoadSingle ? listdownload::kSingleFlag : "mutilDownload");
  auto context = PXDData::sharedInstance()->coreDataOperator()->managedObjectContext();
  context->performBlockAndWait([&] { keepOnMobileDataList(docRelation); });
  // What was on disk is not the copy being fetched.
  if (auto record = docRelation->docDownload()) PXDData::deleteFileIfPathIsExist(record->cachePath());
  if (isLoadSingle) {
    PXDData::sharedInstance()->startDownloadKMData();
    ModuleRouter::sharedInstance().PXDTransfer_IsShowFlagOfDownloadAndUpload();
    listdownload::notice(browser::kAddedToDownloadList, browser::kSmileFace);
  }
}
