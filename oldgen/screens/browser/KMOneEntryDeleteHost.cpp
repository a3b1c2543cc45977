/*
 * Connects the shared deletion of a single entry to the old generation: its texts, alert, object
 * context, folder-lock query and delete request. deleteEntry starts the flow, and the other
 * methods are the hooks that supply these parts.
 */
#include "oldgen/screens/browser/KMOneEntryDeleteHost.h"

#include "common/views/SingleAlertView.h"
#include "common/browser/BrowserEntries.h"
#include "common/errors/ErrorMapping.h"
#include "common/model/FolderStructEntities.h"
#include "common/request/BaseRequestCore.h"
#include "common/store/PXDCoreDataOperator.h"
#include "oldgen/requests/entries/KMDeleteRequest.h"
#include "oldgen/requests/metadata/KMGetFolderLockerRequest.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Dispatch.h"

void KMOneEntryDeleteHost::deleteEntry(const std::shared_ptr<DocRelation>& entry, Deleted deleted) {
  // Each deletion gets a host of its own, which takes over the callback, so two deletions do not
  // share state.
  start(std::make_shared<KMOneEntryDeleteHost>(std::move(deleted)), entry);
}

std::string KMOneEntryDeleteHost::localized(const std::string& key) const {
  return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key);
}

std::shared_ptr<SingleAlertViewCore> KMOneEntryDeleteHost::alerts() const { return SingleAlertView::sharedAlertView(); }

std::shared_ptr<cd::ManagedObjectContext> KMOneEntryDeleteHost::treeContext() const {
  return KMData::sharedInstance()->coreDataOperator()->managedObjectContext();
}

// Has three outcomes: true, false, and empty when there is no answer or it lacks "islocked". Empty
// means the lock state is unknown, which a caller must not read as unlocked.
std::optional<bool> KMOneEntryDeleteHost::folderHoldsLocks(const std::shared_ptr<DocRelation>& folder) {
  auto answer = KMGetFolderLockerRequest::initWithGNS(folder->docID().value_or(""))->sendRequestNativeSyncResult();
  if (!answer) return std::nullopt;
  const ns::Value& locked = answer->get("islocked");
  if (locked.isNilOrNull()) return std::nullopt;
  return locked.boolValue();
}

void KMOneEntryDeleteHost::sendDelete(const std::shared_ptr<DocRelation>& entry, DeleteAnswer answered) {
  sendDeleteRequest(KMDeleteRequest::initWithGNS(entry->docID().value_or("")), entry, std::move(answered));
}
