/*
 * Fills in the hooks of the shared visitor search: texts from KMData, the bar from
 * KMAddVisitorTool, and a department request paired with the table its answer is read by.
 */
#include "oldgen/screens/sharing/KMSearchVisitorController.h"

#include "oldgen/request/KMRequestManager.h"
#include "oldgen/requests/sharing/KMDepartmentSearchRequest.h"
#include "oldgen/screens/sharing/KMAddVisitorTool.h"
#include "oldgen/store/KMData.h"
#include "oldgen/transfer/KMTransferAnswers.h"

void KMSearchVisitorController::viewDidLoad() {
  // Set before the shared set-up runs, so UIKit adds no inset of its own to a scroll view.
  setAutomaticallyAdjustsScrollViewInsets(false);
  VisitorSearchCore::viewDidLoad();
}

std::string KMSearchVisitorController::localized(std::string_view key) const {
  return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key);
}

std::shared_ptr<VisitorBarCore> KMSearchVisitorController::bar() const { return KMAddVisitorTool::shareManger(); }

void KMSearchVisitorController::cancelSearches() {
  // Cancels by the request class's token, so no handle to a running search has to be kept.
  KMRequestManager::sharedManager()->cancelRequest(KMDepartmentSearchRequest::classToken());
}

VisitorSearchCore::Search KMSearchVisitorController::makeSearch(const std::string& key) {
  auto request = KMDepartmentSearchRequest::initWithKey(key);
  return {request, request->sendRequestNativeSync(), &KMTransferAnswers::table()};
}

void KMSearchVisitorController::barOnAppear() { KMAddVisitorTool::shareManger()->hideToolBar(); }

void KMSearchVisitorController::barOnLeave() { KMAddVisitorTool::shareManger()->showToolBar(); }
