/*
 * Puts together the body these calls share and the facts their checks need. call() places the
 * docid first and then lets the subclass add its keys through addToBody. The record variant takes
 * its id from the record once, at creation, but reads kind and name when the check context is
 * built.
 */
#include "newgen/requests/recycle/PXDRecycleDocidRequest.h"

#include "common/model/FolderStructEntities.h"
#include "newgen/requests/entry/PXDListRequest.h"
#include "newgen/requests/recycle/PXDRecycleCheckTables.h"

std::optional<std::string> PXDRecycleDocidRequest::gns() const {
  std::lock_guard lock(gnsMutex_);
  return gns_;
}

void PXDRecycleDocidRequest::setGns(std::optional<std::string> gns) {
  std::lock_guard lock(gnsMutex_);
  gns_ = std::move(gns);
}

PXDTableCheckedRequest::Call PXDRecycleDocidRequest::call() const {
  ns::Dictionary body{{"docid", gns().value_or(PXDListRequest::kPlaceholderDocid)}};
  // gns() has already released its mutex here, so an override may take locks of its own or read
  // the id again.
  addToBody(body);
  return {"/recycle", recycleMethod(), fileServicePort(), std::move(body)};
}

// The base is initialised before docRecycle_, so docID() is read before the pointer is moved from.
// A null record leaves the id empty, and call() then sends the placeholder.
PXDRecycleRecordRequest::PXDRecycleRecordRequest(std::shared_ptr<DocRecycle> docRecycle)
    : PXDRecycleDocidRequest(docRecycle ? docRecycle->docID() : std::nullopt), docRecycle_(std::move(docRecycle)) {}

std::shared_ptr<DocRecycle> PXDRecycleRecordRequest::docRecycle() const {
  std::lock_guard lock(recordMutex_);
  return docRecycle_;
}

// Replaces the record alone: the docid sent stays the one taken at creation unless setGns is
// called too.
void PXDRecycleRecordRequest::setDocRecycle(std::shared_ptr<DocRecycle> docRecycle) {
  std::lock_guard lock(recordMutex_);
  docRecycle_ = std::move(docRecycle);
}

bool PXDRecycleRecordRequest::isFolder(const std::shared_ptr<DocRecycle>& record) {
  return record && record->dataSize().value_or(0) == -1;
}

PXDRequestTableCheck::Context PXDRecycleRecordRequest::checkContext() const {
  // One snapshot serves both reads, so kind and name belong to the same record even if
  // setDocRecycle runs meanwhile.
  auto record = docRecycle();
  PXDRequestTableCheck::Context context =
      PXDRequestTableCheck::Context::markingIPDisabled(PXDRecycleCheckTables::marksIPDisabled());
  context.isFolder = isFolder(record);
  if (record && record->docName()) context.arguments.set(PXDRecycleCheckTables::kDocNameArgument, *record->docName());
  return context;
}
