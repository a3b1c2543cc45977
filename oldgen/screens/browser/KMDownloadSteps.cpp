/*
 * Gives the shared download logic its view of the old store and server. Local questions, such as
 * the state of a downloaded copy or of the cellular prompt, are answered from KMData and the
 * entry's record, while metadata and permission are asked for by request. Failures come back as
 * empty optionals, so callers can tell "no answer" from a real value.
 */
#include "oldgen/screens/browser/KMDownloadSteps.h"

#include "common/helpers/NameTexts.h"
#include "common/browser/BrowserEntries.h"
#include "common/errors/TextPlaceholders.h"
#include "common/model/FolderStructEntities.h"
#include "common/store/DocRelationHelpers.h"
#include "common/store/PXDCoreDataOperator.h"
#include "oldgen/requests/sharing/KMAuthorityCheckRequest.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "oldgen/store/KMData.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/URL.h"

namespace {
// Reads the downloaded copy's relative path.
constexpr std::int64_t kCopyReadHandle = 2;
}  // namespace

namespace kmdownloadsteps {


std::string localized(const std::string& key) { return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key); }

// An empty string is still a value here; only nil or null gives nothing.
std::optional<std::string> textOf(const ns::Value& value) {
  if (value.isNilOrNull()) return std::nullopt;
  return value.stringValue();
}

// Only the title and the cancel text are localized here. The message and the other button are
// shown as passed, so callers must localize those themselves.
void showAlert(const std::string& message, const std::string& cancel, std::optional<std::string> other,
               SingleAlertViewCore::Block block, std::function<void()> replaced) {
  auto alerts = SingleAlertView::sharedAlertView();
  // The shared alert makes its alert in a task of its own on the main queue;
  // the show is queued after that one, so the alert exists when it runs.
  if (replaced)
    alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block_replaced(
        localized("提示"), message, localized(cancel), std::move(other), std::move(block), std::move(replaced));
  else
    alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(localized("提示"), message,
                                                                              localized(cancel), std::move(other),
                                                                              std::move(block));
  // The pointer is captured by value, which keeps the alert object alive until the main queue runs
  // the task.
  ns::DispatchQueue::main()->async([alerts] { alerts->show(); });
}

// An entry without a record returns the default copy, with hasRecord left unset. The file is
// looked for only when the record's path resolves.
browser::DownloadCopy copyOf(const std::shared_ptr<DocRelation>& entry) {
  browser::DownloadCopy copy;
  auto record = entry->docDownload();
  if (!record) return copy;
  copy.hasRecord = true;
  copy.status = record->status();
  copy.rev = record->rev();
  copy.cacheType = record->cacheType();
  copy.currentNeedCacheType = record->currentNeedCacheType();
  if (auto text = KMData::getAbsolutePathWithRelativePath_pathHandleType(record->cachePath(), kCopyReadHandle)) {
    auto url = ns::URL::URLWithString(*text);
    copy.fileExists = url && url->isFileURL() && ns::FileManager::defaultManager()->fileExistsAtPath(url->path());
  }
  return copy;
}

std::optional<ns::Dictionary> metadataOf(const std::shared_ptr<DocRelation>& entry, const char* flag) {
  auto answer =
      KMData::getObjectMetadataMessage_WithRequestFlag_withFileName(entry->docID().value_or(""), flag, browser::nameOf(entry));
  // The mere presence of "errcode" makes the answer a failure, whatever its value.
  if (!answer || answer->contains("errcode")) return std::nullopt;
  return answer;
}

std::optional<std::int64_t> permissionOf(const std::shared_ptr<DocRelation>& entry, const char* flag) {
  auto request = KMAuthorityCheckRequest::initWithGNS_withPerm_withFlag_withDocRelation(
      entry->docID(), browser::kDownloadPermission, std::string(flag), nullptr);
  // The result is returned directly, so the calling thread waits for the server.
  std::optional<ns::Value> answer = request->sendRequestNativeSyncResult();
  if (!answer || !answer->isDictionary()) return std::nullopt;
  const ns::Value& result = answer->dictionary().get("result");
  // A "result" sent as text, such as "0", gives nothing and is not converted, so it can't be
  // mistaken for a granted or refused permission.
  if (!result.isNumber()) return std::nullopt;
  return result.integerValue();
}

void refreshFromMetadata(const std::shared_ptr<DocRelation>& entry, const ns::Dictionary& metadata) {
  auto context = KMData::sharedInstance()->coreDataOperator()->managedObjectContext();
  // The block captures its arguments by reference, which holds only because this call waits for it
  // to finish. An asynchronous perform would need copies.
  context->performBlockAndWait([&] { DocRelationHelpers::refreshEntryFromMetadata(entry, metadata); });
}

std::string refusalText(const std::shared_ptr<DocRelation>& entry) {
  return nametexts::quoting(nametexts::Place::Alert, localized(browser::kNoDownloadRight), {browser::nameOf(entry)});
}

browser::CellularPromptState promptStateNow(int reachability) {
  // Filled by position, so the order must match the fields of CellularPromptState. The last three
  // come from the store as they stand at this moment.
  auto store = KMData::sharedInstance();
  return {reachability, store->sWifiOnly(), store->isAlertShowedWhileAppStart(), store->wifiPromptAppeared()};
}

std::int64_t unfinishedTransfers() { return TransferViewController::sharedManager()->getTransferUnCompletedList(); }

}  // namespace kmdownloadsteps

