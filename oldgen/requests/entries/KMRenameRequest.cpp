#include "oldgen/requests/entries/KMRenameRequest.h"

#include "common/request/EntryEditCalls.h"
#include "oldgen/request/KMErrorTables.h"
#include "oldgen/request/KMRequestManager.h"
#include "oldgen/requests/metadata/KMGetFileLockerRequest.h"
#include "oldgen/store/KMData.h"
#include "oldgen/transfer/KMTransferAnswers.h"

KMRenameRequest::KMRenameRequest(std::string gns, std::string changeToName, std::string ondup)
    : gns_(std::move(gns)), changeToName_(std::move(changeToName)), ondup_(std::move(ondup)) {}

std::shared_ptr<KMRenameRequest> KMRenameRequest::initWithGNS_changeToName_ondup(std::string gns,
                                                                                 std::string changeToName,
                                                                                 std::string ondup) {
  return std::make_shared<KMRenameRequest>(std::move(gns), std::move(changeToName), std::move(ondup));
}

kit::ClassTokenPtr KMRenameRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<KMRenameRequest>("KMRenameRequest");
  return token;
}

std::string KMRenameRequest::gns() const {
  std::lock_guard lock(fieldsMutex_);
  return gns_;
}

void KMRenameRequest::setGns(std::string gns) {
  std::lock_guard lock(fieldsMutex_);
  gns_ = std::move(gns);
}

std::string KMRenameRequest::changeToName() const {
  std::lock_guard lock(fieldsMutex_);
  return changeToName_;
}

void KMRenameRequest::setChangeToName(std::string name) {
  std::lock_guard lock(fieldsMutex_);
  changeToName_ = std::move(name);
}

std::string KMRenameRequest::ondup() const {
  std::lock_guard lock(fieldsMutex_);
  return ondup_;
}

void KMRenameRequest::setOndup(std::string ondup) {
  std::lock_guard lock(fieldsMutex_);
  ondup_ = std::move(ondup);
}

std::string KMRenameRequest::oldName() const {
  std::lock_guard lock(fieldsMutex_);
  return oldName_;
}

void KMRenameRequest::setOldName(std::string name) {
  std::lock_guard lock(fieldsMutex_);
  oldName_ = std::move(name);
}

TableCheckedCall::Call KMRenameRequest::call() const {
  return EntryEditCalls::rename(gns(), changeToName(), ondup(), fileServicePort());
}

std::shared_ptr<const ErrorTable> KMRenameRequest::errorTable() const {
  // The old rename has no row for a disabled account: 401004 takes its last.
  static const auto table =
      std::make_shared<const ErrorTable>(EntryEditCalls::renameTable(KMErrorTables::base()->withoutCodes({401004})));
  return table;
}

std::optional<ns::Value> KMRenameRequest::sendRequest() {
  startOnConnection();
  try {
    waitForConnectionAnswer();
  } catch (const ns::Exception&) {
    // The connection's own checks have told the failure; this road answers
    // nothing either way.
  }
  afterSend(ns::Value());
  return std::nullopt;
}

ns::Value KMRenameRequest::afterSend(ns::Value object) {
  KMRequestManager::sharedManager()->removeRequest(this);
  return object;
}

KMRenameRequest::Result KMRenameRequest::sendSynchronousRequest_rename_data_error_response_relation(
    const ns::URLRequest& request, const std::optional<ns::Data>& data, const ns::ErrorPtr& error,
    const ns::URLResponsePtr& response, const std::shared_ptr<DocRelation>& relation) {
  (void)request;
  const EntryCheck::LockQuery lockQuery = [](const std::string& gns) {
    return KMGetFileLockerRequest::initWithGNS(gns)->sendRequestNativeSyncResult();
  };
  RequestTableCheck::Context context =
      EntryEditCalls::renameContext(relation, oldName(), changeToName(), gns(), data, lockQuery);
  const RequestAnswer::ActionAnswer judged = EntryEditCalls::judgedRename(KMTransferAnswers::table().row(TransferAnswers::kRename), data, response, error);
  const RequestOutcome& told = judged.forCheck;
  ErrorDecision decision = checkWithTable(errorTable(), told.data, told.response, told.error, true, context);
  Result result;
  result.body = decision.result;
  result.renamed = judged.succeeded;
  return result;
}

void KMRenameRequest::alertMessageShow(const std::string& message) {
  EntryEditCalls::showLateNotice(KMData::sharedInstance(), message);
}
