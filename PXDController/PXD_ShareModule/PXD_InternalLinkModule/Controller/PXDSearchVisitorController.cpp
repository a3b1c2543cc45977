/*
 * Supplies the shared visitor search with the parts that differ here: localized texts, the shared
 * visitor bar, and a department search request bundled with the table that judges its answer.
 */
#include "PXDController/PXD_ShareModule/PXD_InternalLinkModule/Controller/PXDSearchVisitorController.h"

#include "PXDController/PXDScreenHelpers.h"
#include "PXDController/PXD_ShareModule/PXD_InternalLinkModule/View/PXDAddVisitorTool.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/sharing/PXDDepartmentSearchRequest.h"
#include "newgen/transfer/PXDTransferAnswers.h"

std::string PXDSearchVisitorController::localized(std::string_view key) const { return pxdscreen::localized(key); }

std::shared_ptr<VisitorBarCore> PXDSearchVisitorController::bar() const { return PXDAddVisitorTool::shareManger(); }

void PXDSearchVisitorController::cancelSearches() {
  // No handle to a running search is kept, so the cancel names just the request type and cannot
  // single out one search.
  PXDRequestManager::sharedManager()->cancelRequest<PXDDepartmentSearchRequest>();
}

VisitorSearchCore::Search PXDSearchVisitorController::makeSearch(const std::string& key) {
  auto request = PXDDepartmentSearchRequest::initWithKey(key);
  return {request, request->sendRequestNativeSync(), &PXDTransferAnswers::table()};
}
