/*
 * Decides which transfers count as unfinished, shows the question asked before a clearing, and
 * removes one download record. The answer of holdsUnfinished fits promptKey, whose key has to be
 * localised before it goes to askToClear as the title. No state is kept here: removeDownloadRecord
 * reaches the store, the loader and the screens through its host's callbacks, and the deletion
 * comes last because the steps before it still read the record.
 */
#include "common/transfer/TransferClearing.h"

#include <algorithm>

#include "common/errors/TextPlaceholders.h"
#include "common/model/FolderStructEntities.h"
#include "common/store/TransferSchedule.h"
#include "common/views/SingleAlertView.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/Button.h"

namespace TransferClearing {

bool isUnfinishedDownload(std::optional<std::int64_t> status) {
  // The unfinished download states form one unbroken run, so two bounds are enough; a state
  // numbered between them would count as unfinished too.
  return status && *status >= statusValue(DocDownloadStatus::Waiting) &&
         *status <= statusValue(DocDownloadStatus::WaitingForNetwork);
}

bool isUnfinishedUpload(std::optional<std::int64_t> status) {
  if (!status) return false;
  // Upload states have gaps (0, 2, 3, 10, 11), so a range like the download one would let in 1 and
  // 4 to 9.
  switch (*status) {
    case statusValue(DocUploadStatus::Waiting):
    case statusValue(DocUploadStatus::Paused):
    case statusValue(DocUploadStatus::Uploading):
    case statusValue(DocUploadStatus::WaitingForWiFi):
    case statusValue(DocUploadStatus::WaitingForNetwork):
      return true;
    default:
      return false;
  }
}

bool holdsUnfinished(const std::vector<std::shared_ptr<DocDownload>>& records) {
  return std::any_of(records.begin(), records.end(),
                     [](const auto& r) { return r && isUnfinishedDownload(r->status()); });
}

bool holdsUnfinished(const std::vector<std::shared_ptr<DocUpload>>& records) {
  return std::any_of(records.begin(), records.end(), [](const auto& r) { return r && isUnfinishedUpload(r->status()); });
}

std::string promptKey(std::int64_t listIndex, bool unfinished) {
  if (!unfinished) return "您确定要清除所选文件吗？";
  return listIndex == 0 ? "有未下载完成的文件" : "有未上传完成的文件";
}

void showClearCount(ui::Button& button, std::uint64_t count, const Localize& localize) {
  if (count > 0) {
    // The text is localised with its placeholder still in it and filled afterwards, so one
    // translation serves every count.
    button.setTitle_forState(fillTextPlaceholders(localize("清除(%ld)"), {std::to_string(count)}),
                             ui::ControlState::Normal);
    button.setEnabled(true);
  } else {
    button.setTitle_forState(localize("清除"), ui::ControlState::Normal);
    button.setEnabled(false);
  }
}

void askToClear(const std::shared_ptr<SingleAlertViewCore>& alerts, const std::string& title, bool isPad,
                const Localize& localize, std::function<std::shared_ptr<ui::TabBar>()> tabBar,
                std::function<void()> confirmed) {
  askToClear(alerts, ClearingQuestion{title, std::string(), title, localize("确定清除"), localize("取消")}, isPad,
             std::move(tabBar), std::move(confirmed));
}

void askToClear(const std::shared_ptr<SingleAlertViewCore>& alerts, const ClearingQuestion& question, bool isPad,
                std::function<std::shared_ptr<ui::TabBar>()> tabBar, std::function<void()> confirmed) {
  if (isPad) {
    alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(
        question.alertTitle, question.alertMessage, question.cancel, question.confirm,
        [confirmed](const std::shared_ptr<ui::AlertView>&, std::int64_t button) {
          if (button == 1) confirmed();
        });
    ns::DispatchQueue::main()->async([alerts] { alerts->show(); });
    return;
  }
  alerts->createActionSheetWithTitle_delegate_cancelButtonTitle_destructiveButtonTitle_block_otherButtonTitle(
      question.sheetTitle, {}, question.cancel, question.confirm,
      [confirmed](const std::shared_ptr<ui::ActionSheet>&, std::int64_t button) {
        // The destructive button is number 0 on the sheet, while in the alert above 0 is not the
        // confirming button.
        if (button == 0) confirmed();
      },
      {});
  // The tab bar is fetched when the queued block runs, so whatever tabBar captures must still be
  // valid then. The captured pointer keeps `alerts` alive until that turn.
  ns::DispatchQueue::main()->async([alerts, tabBar] { alerts->showActionSheetFromTabBar(tabBar()); });
}

bool removeDownloadRecord(const DocDownload& record, bool isPad, const DownloadRemovalHost& host) {
  const auto docID = record.docID();
  // Two missing ids would compare equal, so without the test of docID a record with no id would
  // cancel an idle loader.
  if (docID && host.loaderDocID() == docID) host.cancelLoader();
  bool needsStep = false;
  const auto status = record.status().value_or(-1);
  if (status == statusValue(DocDownloadStatus::Downloading)) host.cancelRunningTransfer();
  // A waiting or paused record takes neither branch: the shared progress stays as it is and the
  // result is false.
  if (status == statusValue(DocDownloadStatus::Downloading) || status == statusValue(DocDownloadStatus::WaitingForWiFi) ||
      status == statusValue(DocDownloadStatus::WaitingForNetwork)) {
    host.resetProgress();
    needsStep = true;
  } else if (status == statusValue(DocDownloadStatus::Finished)) {
    auto entry = record.docRelation();
    auto parent = entry ? entry->parent() : nullptr;
    if (auto folderID = parent ? parent->docID() : std::nullopt) host.markFolder(*folderID);
  }
  if (isPad && docID && host.openDocID() == docID) host.closeOpenScreen();
  host.deleteCopyAndRecord();
  return needsStep;
}

}  // namespace TransferClearing
