#include "oldgen/screens/browser/KMOneEntryDeleteHost.h"

#include "common/SingleAlertView.h"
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
  start(std::make_shared<KMOneEntryDeleteHost>(std::move(deleted)), entry);
}

std::string KMOneEntryDeleteHost::localized(const std::string& key) const {
  return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key);
}

std::shared_ptr<SingleAlertViewCore> KMOneEntryDeleteHost::alerts() const { return SingleAlertView::sharedAlertView(); }

std::shared_ptr<cd::ManagedObjectContext> KMOneEntryDeleteHost::treeContext() const {
  return KMData::sharedInstance()->coreDataOperator()->managedObjectContext();
}

std::optional<bool> KMOneEntryDeleteHost::folderHoldsLocks(const std::shared_ptr<DocRelation>& folder) {
  auto answer = KMGetFolderLockerRequest::initWithGNS(folder->docID().value_or(""))->sendRequestNativeSyncResult();
  if (!answer) return std::nullopt;
  const ns::Value& locked = answer->get("islocked");
  if (locked.isNilOrNull()) return std::nullopt;
  return locked.boolValue();
}

void KMOneEntryDeleteHost::sendDelete(const std::shared_ptr<DocRelation>& entry, DeleteAnswer answered) {
  auto request = KMDeleteRequest::initWithGNS(entry->docID().value_or(""));
  request->setName(browser::nameOf(entry));
  request->setIsMultiDeleteFlag(false);
  const std::optional<ns::URLRequest> built = request->getURLRequest();
  if (!built) {
    answered(false, [] { return ErrorDecision{}; });
    return;
  }
  auto self = std::static_pointer_cast<KMOneEntryDeleteHost>(shared_from_this());
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::nullopt, std::nullopt,
      [self, request, built, entry, answered](std::optional<ns::Data> data, ns::URLResponsePtr response,
                                              ns::ErrorPtr error) {
        if (RequestOutcome{data, response, error}.isSuccess()) {
          ns::DispatchQueue::main()->async([self, entry, answered] { self->deleteSucceeded(entry, answered); });
          return;
        }
        answered(false, [request, built, entry, data, response, error] {
          return request->sendSynchronousRequest_data_error_response_relation(*built, data, error, response, entry);
        });
      });
}
