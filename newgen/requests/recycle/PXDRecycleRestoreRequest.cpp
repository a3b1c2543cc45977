#include "newgen/requests/recycle/PXDRecycleRestoreRequest.h"

#include "newgen/requests/entry/PXDListRequest.h"
#include "newgen/requests/recycle/PXDRecycleEntryTexts.h"
#include "newgen/requests/recycle/PXDRecycleGetSuggestNameRequest.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Dispatch.h"

PXDRecycleRestoreRequest::PXDRecycleRestoreRequest(std::shared_ptr<DocRecycle> docRecycle, std::int64_t ondup)
    : docRecycle_(std::move(docRecycle)), gns_(docRecycle_ ? docRecycle_->docID() : std::nullopt), ondup_(ondup) {}

std::shared_ptr<PXDRecycleRestoreRequest> PXDRecycleRestoreRequest::initWithDocRecycle_ondup(
    std::shared_ptr<DocRecycle> docRecycle, std::int64_t ondup) {
  return std::make_shared<PXDRecycleRestoreRequest>(std::move(docRecycle), ondup);
}

kit::ClassTokenPtr PXDRecycleRestoreRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDRecycleRestoreRequest>("PXDRecycleRestoreRequest");
  return token;
}

std::shared_ptr<DocRecycle> PXDRecycleRestoreRequest::docRecycle() const {
  std::lock_guard lock(fieldsMutex_);
  return docRecycle_;
}

void PXDRecycleRestoreRequest::setDocRecycle(std::shared_ptr<DocRecycle> docRecycle) {
  std::lock_guard lock(fieldsMutex_);
  docRecycle_ = std::move(docRecycle);
}

std::optional<std::string> PXDRecycleRestoreRequest::gns() const {
  std::lock_guard lock(fieldsMutex_);
  return gns_;
}

void PXDRecycleRestoreRequest::setGns(std::optional<std::string> gns) {
  std::lock_guard lock(fieldsMutex_);
  gns_ = std::move(gns);
}

std::int64_t PXDRecycleRestoreRequest::ondup() const {
  std::lock_guard lock(fieldsMutex_);
  return ondup_;
}

void PXDRecycleRestoreRequest::setOndup(std::int64_t ondup) {
  std::lock_guard lock(fieldsMutex_);
  ondup_ = ondup;
}

std::shared_ptr<recycleRestoreRequestDelegate> PXDRecycleRestoreRequest::restoreRecycleFailedDelegate() const {
  std::lock_guard lock(fieldsMutex_);
  return delegate_;
}

void PXDRecycleRestoreRequest::setRestoreRecycleFailedDelegate(std::shared_ptr<recycleRestoreRequestDelegate> delegate) {
  std::lock_guard lock(fieldsMutex_);
  delegate_ = std::move(delegate);
}

PXDTableCheckedRequest::Call PXDRecycleRestoreRequest::call() const {
  return {"/recycle", "restore", fileServicePort(),
          ns::Dictionary{{"docid", gns().value_or(PXDListRequest::kPlaceholderDocid)},
                         {"ondup", static_cast<long long>(ondup())}}};
}

std::shared_ptr<const ErrorTable> PXDRecycleRestoreRequest::errorTable() const {
  return PXDRecycleCheckTables::restore();
}

PXDRequestTableCheck::Context PXDRecycleRestoreRequest::checkContext() const {
  return PXDRecycleEntryTexts::checkContext(docRecycle());
}

void PXDRecycleRestoreRequest::afterCheck(const ErrorDecision& decision) {
  if (PXDRecycleEntryTexts::followsWith(decision, PXDRecycleCheckTables::kRestoreNext)) {
    tellDelegate([](recycleRestoreRequestDelegate& d) { d.restoreItemOneByOne(1); });
  }
  if (PXDRecycleEntryTexts::followsWith(decision, PXDRecycleCheckTables::kSameNameConflict)) {
    settleNameClash(docRecycle());
  }
}

void PXDRecycleRestoreRequest::settleNameClash(const std::shared_ptr<DocRecycle>& entry) {
  auto store = PXDData::sharedInstance();
  const bool folder = PXDRecycleEntryTexts::isFolder(entry);
  const bool remembered =
      folder ? store->recycleSameNameFolderIsRemember() : store->recycleSameNameFileIsRemember();
  if (remembered) {
    const bool useNewName = folder ? store->recycleSameNameFolderIsRememberUseNewName()
                                   : store->recycleSameNameFileIsRememberUseNewName();
    if (useNewName) {
      tellDelegate([entry](recycleRestoreRequestDelegate& d) { d.restoreDocRecycle_isSecond(entry, true); });
    } else {
      tellDelegate([](recycleRestoreRequestDelegate& d) { d.restoreItemOneByOne(1); });
    }
    return;
  }
  // Its failure has been told by its own check: no dialog, the run ends here.
  auto suggestion = PXDRecycleGetSuggestNameRequest::initWithGNS(entry ? entry->docID() : std::nullopt)
                        ->sendRequestNativeSyncResult();
  if (!suggestion || suggestion->get("name").isNilOrNull()) return;
  tellDelegate([answer = *suggestion, entry](recycleRestoreRequestDelegate& d) {
    d.showHaveSameNameAlertView_docRecycle(answer, entry);
  });
}

void PXDRecycleRestoreRequest::tellDelegate(std::function<void(recycleRestoreRequestDelegate&)> call) {
  auto delegate = restoreRecycleFailedDelegate();
  if (!delegate) return;
  ns::DispatchQueue::main()->async([delegate, call = std::move(call)] { call(*delegate); });
}
