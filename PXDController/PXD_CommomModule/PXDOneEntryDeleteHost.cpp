#include "PXDController/PXD_CommomModule/PXDOneEntryDeleteHost.h"

#include "PXDController/PXD_CommomModule/PXDTableViewController.h"
#include "common/PXDSingleAlertView.h"
#include "common/browser/BrowserEntries.h"
#include "common/errors/ErrorMapping.h"
#include "common/errors/TextPlaceholders.h"
#include "common/model/FolderStructEntities.h"
#include "newgen/requests/entry/PXDDeleteRequest.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Dispatch.h"
#include "platform/kits/reachability/Reachability.h"

namespace onedelete {

std::string localized(const std::string& key) {
  return PXDData::sharedInstance()->getLocalizableStringForKey_withTable(key);
}

}  // namespace onedelete

void PXDOneEntryDeleteHost::deleteEntry(const std::shared_ptr<DocRelation>& entry, Deleted deleted) {
  if (!entry) return;
  browser::EntryDeleteChain::start(std::make_shared<PXDOneEntryDeleteHost>(std::move(deleted)), {entry}, false);
}

int PXDOneEntryDeleteHost::reachability() const {
  return static_cast<int>(kit::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus());
}

// A list of hits says it with an alert.
void PXDOneEntryDeleteHost::showNoNetworkToast() {
  PXDTableViewController::tellWithAlert(onedelete::localized("网络连接失败"));
}

std::optional<bool> PXDOneEntryDeleteHost::folderHoldsLocks(const std::shared_ptr<DocRelation>& folder) {
  return PXDTableViewController::folderLockState(folder->docID().value_or(""));
}

void PXDOneEntryDeleteHost::askAboutLockedFolder(const std::shared_ptr<DocRelation>& folder,
                                                 std::function<void(bool ticked, bool proceed)> answer) {
  const std::string message = fillTextPlaceholders(
      onedelete::localized("您确定要删除文件夹\"%@\"吗？该文件夹下的某些子文件已被锁定，这些文件无法被删除，所在路径将保留"),
      {browser::nameOf(folder)});
  auto alerts = PXDSingleAlertView::sharedAlertView();
  alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(
      onedelete::localized("提示"), message, onedelete::localized("取消"), onedelete::localized("确定"),
      [answer](const std::shared_ptr<ui::AlertView>&, std::int64_t index) { answer(false, index == 1); });
  ns::DispatchQueue::main()->async([alerts] { alerts->show(); });
}

void PXDOneEntryDeleteHost::sendDelete(const std::shared_ptr<DocRelation>& entry, DeleteAnswer answered) {
  auto request = PXDDeleteRequest::initWithGNS(entry->docID().value_or(""));
  request->setName(browser::nameOf(entry));
  request->setIsMultiDeleteFlag(false);
  const std::optional<ns::URLRequest> built = request->getURLRequest();
  if (!built) {
    answered(false, [] { return ErrorDecision{}; });
    return;
  }
  auto self = shared_from_this();
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::nullopt, std::nullopt,
      [self, request, built, entry, answered](std::optional<ns::Data> data, ns::URLResponsePtr response,
                                              ns::ErrorPtr error) {
        if (PXDRequestOutcome{data, response, error}.isSuccess()) {
          ns::DispatchQueue::main()->async([self, entry, answered] {
            settleRecord(entry);
            if (self->deleted_) self->deleted_(entry);
            answered(true, nullptr);
          });
          return;
        }
        answered(false, [request, built, entry, data, response, error] {
          return request->sendSynchronousRequest_data_error_response_relation(*built, data, error, response, entry);
        });
      });
}

void PXDOneEntryDeleteHost::settleRecord(const std::shared_ptr<DocRelation>& entry) {
  auto context = PXDData::sharedInstance()->coreDataOperator()->managedObjectContext();
  context->performBlockAndWait([&] {
    if (browser::keepsRecordAfterDelete(*entry))
      entry->setParent(nullptr);
    else
      context->deleteObject(entry);
    context->save();
  });
}
