/*
 * Restores one entry and decides how a run of restores goes on after the check. afterCheck either
 * moves the run to the next entry or settles a name clash, using a remembered choice from the
 * shared store or a suggested name to ask about. What comes of it reaches the delegate through
 * tellDelegate, on the main queue.
 */
#include "newgen/requests/recycle/PXDRecycleRestoreRequest.h"

#include "common/model/FolderStructEntities.h"
#include "newgen/requests/recycle/PXDRecycleCheckTables.h"
#include "newgen/requests/recycle/PXDRecycleGetSuggestNameRequest.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Dispatch.h"

std::shared_ptr<PXDRecycleRestoreRequest> PXDRecycleRestoreRequest::initWithDocRecycle_ondup(
    std::shared_ptr<DocRecycle> docRecycle, std::int64_t ondup) {
  return std::make_shared<PXDRecycleRestoreRequest>(std::move(docRecycle), ondup);
}

kit::ClassTokenPtr PXDRecycleRestoreRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDRecycleRestoreRequest>("PXDRecycleRestoreRequest");
  return token;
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

void PXDRecycleRestoreRequest::setRestoreRecycleFailedDelegate(
    std::shared_ptr<recycleRestoreRequestDelegate> delegate) {
  std::lock_guard lock(fieldsMutex_);
  delegate_ = std::move(delegate);
}

void PXDRecycleRestoreRequest::addToBody(ns::Dictionary& body) const {
  body.set("ondup", static_cast<long long>(ondup()));
}

std::shared_ptr<const ErrorTable> PXDRecycleRestoreRequest::errorTable() const {
  return PXDRecycleCheckTables::restore();
}

// The two follow-ups are tested independently, so a decision naming both would lead to both steps.
void PXDRecycleRestoreRequest::afterCheck(const ErrorDecision& decision) {
  if (followsWith(decision, PXDRecycleCheckTables::kRestoreNext)) {
    tellDelegate([](recycleRestoreRequestDelegate& d) { d.restoreItemOneByOne(1); });
  }
  if (followsWith(decision, PXDRecycleCheckTables::kSameNameConflict)) {
    settleNameClash(docRecycle());
  }
}

// Folders and files have separate remembered choices, so the kind is settled first. For example,
// an entry of size -1 reads the folder settings; if they are remembered without the new name, it
// is skipped with restoreItemOneByOne(1). If nothing is remembered, the calling thread waits here
// for the suggested name.
void PXDRecycleRestoreRequest::settleNameClash(const std::shared_ptr<DocRecycle>& entry) {
  auto store = PXDData::sharedInstance();
  const bool folder = isFolder(entry);
  const bool remembered = folder ? store->recycleSameNameFolderIsRemember() : store->recycleSameNameFileIsRemember();
  // A remembered choice answers the clash by itself, so no name is requested and no alert is
  // shown.
  if (remembered) {
    const bool useNewName =
        folder ? store->recycleSameNameFolderIsRememberUseNewName() : store->recycleSameNameFileIsRememberUseNewName();
    if (useNewName) {
      // The entry is captured by value, which keeps the record alive until the main queue gets to
      // the call.
      tellDelegate([entry](recycleRestoreRequestDelegate& d) { d.restoreDocRecycle_isSecond(entry, true); });
    } else {
      tellDelegate([](recycleRestoreRequestDelegate& d) { d.restoreItemOneByOne(1); });
    }
    return;
  }
  // Without a name there is nothing to ask (a failure has been told by its
  // own check): the entry is skipped as after "取消" and the run goes on.
  auto suggestion = PXDRecycleGetSuggestNameRequest::initWithGNS(entry ? entry->docID() : std::nullopt)
                        ->sendRequestNativeSyncResult();
  if (!suggestion || suggestion->get("name").isNilOrNull()) {
    tellDelegate([](recycleRestoreRequestDelegate& d) { d.restoreItemOneByOne(1); });
    return;
  }
  // The whole answer is copied into the call, since suggestion is a local that is gone by the time
  // the call runs.
  tellDelegate([answer = *suggestion, entry](recycleRestoreRequestDelegate& d) {
    d.showHaveSameNameAlertView_docRecycle(answer, entry);
  });
}

// The delegate is read now, not when the block runs as in PXDRecycleDeleteRequest, so one set
// afterwards does not get this call. The block holds the delegate but not the request, so a
// callable passed in must own what it uses and not refer to this object.
void PXDRecycleRestoreRequest::tellDelegate(std::function<void(recycleRestoreRequestDelegate&)> call) {
  auto delegate = restoreRecycleFailedDelegate();
  if (!delegate) return;
  ns::DispatchQueue::main()->async([delegate, call = std::move(call)] { call(*delegate); });
}
