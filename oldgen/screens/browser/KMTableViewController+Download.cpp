// The old lists' download of one file: the shared steps in the old order
// (common/browser/DownloadBatch.h) over the old store's requests, records
// and messages; the search screen asks the permission last.
#include "common/browser/BrowserEntries.h"
#include "common/browser/DownloadBatch.h"
#include "common/model/FolderStructEntities.h"
#include "oldgen/screens/browser/KMDownloadSteps.h"
#include "oldgen/screens/browser/KMTableViewController.h"
#include "oldgen/store/KMData.h"
#include "platform/kits/reachability/Reachability.h"

// Fills one set of step functions for a single entry and passes it to runSingleDownload, together
// with the order that singleDownloadOrder() gives for this screen. Filling the set sends no
// request; the requests, texts and alerts sit inside the lambdas. The record step leads back into
// the second method here, which hands the entry to KMData and then deletes the file named by the
// entry's download record. That step holds both the screen and the entry by shared pointer, so
// they outlive a late answer to the mobile-data question. A null entry ends the call before
// anything is set up.
void KMTableViewController::loadSingleFile(const std::shared_ptr<DocRelation>& entry) {
  namespace dl = kmdownloadsteps;
  if (!entry) return;
  auto store = KMData::sharedInstance();
  auto self = sharedAs<KMTableViewController>();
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
  // Waiting for Wi-Fi is the first title and going on the second. The button index is passed on as
  // it comes, so swapping the titles would change what an answer means to the shared steps.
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
  browser::runSingleDownload(steps, singleDownloadOrder());
}

// Single and batch downloads share this method and differ in the handle type, "download" or
// "mutilDownload"; the odd spelling is a value KMData receives, so it has to match there. The
// download record is read only after the KMData call, and an entry that has none by then deletes
// nothing.
void KMTableViewController::loadFileAndSaveData_buttonIndex_updateDic_isSetWifiPromptAppearedFlag_isLoadSingle(
    const std::shared_ptr<DocRelation>& entry, std::int64_t buttonIndex, const ns::Dictionary& updateDic,
    bool isSetWifiPromptAppearedFlag, bool isLoadSingle) {
  if (!entry) return;
  KMData::loadFileAndSaveData_buttonIndex_updateDic_isSetWifiPromptAppearedFlag_isLoadSingle_handleType(
      entry, buttonIndex, updateDic, isSetWifiPromptAppearedFlag, isLoadSingle,
      isLoadSingle ? "download" : "mutilDownload");
  // What was on disk is not the copy being fetched.
  if (auto record = entry->docDownload()) KMData::deleteFileIfPathIsExist(record->cachePath());
}

