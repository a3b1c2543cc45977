#include "PXDController/PXD_CommomModule/PXDOneEntryDeleteHost.h"

#include "PXDController/PXD_CommomModule/PXDTableViewController.h"
#include "common/views/PXDSingleAlertView.h"
#include "common/browser/BrowserEntries.h"
#include "common/errors/ErrorMapping.h"
#include "common/model/FolderStructEntities.h"
#include "newgen/requests/entry/PXDDeleteRequest.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Dispatch.h"

void PXDOneEntryDeleteHost::deleteEntry(const std::shared_ptr<DocRelation>& entry, Deleted deleted) {
  start(std::make_shared<PXDOneEntryDeleteHost>(std::move(deleted)), entry);
}

std::string PXDOneEntryDeleteHost::localized(const std::string& key) const {
  return PXDData::sharedInstance()->getLocalizableStringForKey_withTable(key);
}

std::shared_ptr<SingleAlertViewCore> PXDOneEntryDeleteHost::alerts() const { return PXDSingleAlertView::sharedAlertView(); }

std::shared_ptr<cd::ManagedObjectContext> PXDOneEntryDeleteHost::treeContext() const {
  return PXDData::sharedInstance()->coreDataOperator()->managedObjectContext();
}

std::optional<bool> PXDOneEntryDeleteHost::folderHoldsLocks(const std::shared_ptr<DocRelation>& folder) {
  return PXDTableViewController::folderLockState(folder->docID().value_or(""));
}

void PXDOneEntryDeleteHost::sendDelete(const std::shared_ptr<DocRelation>& entry, DeleteAnswer answered) {
  sendDeleteRequest(PXDDeleteRequest::initWithGNS(entry->docID().value_or("")), entry, std::move(answered));
}
