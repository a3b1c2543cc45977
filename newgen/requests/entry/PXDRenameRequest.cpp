/*
 * Builds the rename call from the text fields and turns the outcome of its run into a body and a
 * success flag. getURLRequest builds through beforeSend, which registers the request first; the
 * caller then runs it and hands data, error and response to the examination. The names are read
 * again at that point, so they must still be the ones the request was built with.
 */
#include "newgen/requests/entry/PXDRenameRequest.h"

#include "common/errors/ErrorTables.h"
#include "common/request/EntryEditCalls.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDFileServiceCall.h"
#include "newgen/requests/PXDTableCheckedRequest.h"
#include "newgen/requests/entry/PXDEntryCheck.h"
#include "newgen/store/PXDData.h"
#include "newgen/transfer/PXDTransferAnswers.h"

PXDRenameRequest::PXDRenameRequest(std::string gns, std::string changeToName, std::string ondup)
    : gns_(std::move(gns)), changeToName_(std::move(changeToName)), ondup_(std::move(ondup)) {}

std::shared_ptr<PXDRenameRequest> PXDRenameRequest::initWithGNS_changeToName_ondup(std::string gns,
                                                                                   std::string changeToName,
                                                                                   std::string ondup) {
  return std::make_shared<PXDRenameRequest>(std::move(gns), std::move(changeToName), std::move(ondup));
}

kit::ClassTokenPtr PXDRenameRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDRenameRequest>("PXDRenameRequest");
  return token;
}

std::string PXDRenameRequest::gns() const {
  std::lock_guard lock(fieldsMutex_);
  return gns_;
}

void PXDRenameRequest::setGns(std::string gns) {
  std::lock_guard lock(fieldsMutex_);
  gns_ = std::move(gns);
}

std::string PXDRenameRequest::changeToName() const {
  std::lock_guard lock(fieldsMutex_);
  return changeToName_;
}

void PXDRenameRequest::setChangeToName(std::string name) {
  std::lock_guard lock(fieldsMutex_);
  changeToName_ = std::move(name);
}

std::string PXDRenameRequest::ondup() const {
  std::lock_guard lock(fieldsMutex_);
  return ondup_;
}

void PXDRenameRequest::setOndup(std::string ondup) {
  std::lock_guard lock(fieldsMutex_);
  ondup_ = std::move(ondup);
}

// Empty until setOldName is called, since the constructor does not take it; set it before the
// examination, which passes it on for the messages.
std::string PXDRenameRequest::oldName() const {
  std::lock_guard lock(fieldsMutex_);
  return oldName_;
}

void PXDRenameRequest::setOldName(std::string name) {
  std::lock_guard lock(fieldsMutex_);
  oldName_ = std::move(name);
}

ns::Array PXDRenameRequest::beforeSend() {
  PXDRequestManager::sharedManager()->addRequest(shared_from_this());
  // Each getter locks on its own, so the three values are no joint snapshot; finish setting the
  // fields before building.
  auto call = EntryEditCalls::rename(gns(), changeToName(), ondup(), PXDTableCheckedRequest::fileServicePort());
  std::string url = PXDFileServiceCall::urlString(*this, call.resource, call.method, call.port);
  return ns::Array{ns::Value(url), ns::Value(*call.body)};
}

std::optional<ns::URLRequest> PXDRenameRequest::getURLRequest() {
  ns::Array built = beforeSend();
  // Sets no timeout, unlike the listing and the search, so the one from post stands.
  return PXDFileServiceCall::post(built.at(0).stringValue(), built.at(1).dictionary());
}

std::shared_ptr<const ErrorTable> PXDRenameRequest::errorTable() {
  // The rename's table is derived from the base table once; later calls share that same constant
  // object.
  static const auto table = std::make_shared<const ErrorTable>(EntryEditCalls::renameTable(*ErrorTables::base()));
  return table;
}

PXDRenameRequest::Result PXDRenameRequest::sendSynchronousRequest_rename_data_error_response_relation(
    const ns::URLRequest& request, const std::optional<ns::Data>& data, const ns::ErrorPtr& error,
    const ns::URLResponsePtr& response, const std::shared_ptr<DocRelation>& relation) {
  (void)request;
  PXDRequestTableCheck::Context context =
      EntryEditCalls::renameContext(relation, oldName(), changeToName(), gns(), data, PXDEntryCheck::lockQuery());
  // Splits the raw outcome in two: forCheck is what the error table gets to see, succeeded is
  // whether the rename took place.
  const RequestAnswer::ActionAnswer judged = EntryEditCalls::judgedRename(PXDTransferAnswers::table().row(TransferAnswers::kRename), data, response, error);
  // A reference into judged, which therefore has to live until the check has returned.
  const RequestOutcome& told = judged.forCheck;
  ErrorDecision decision = PXDRequestTableCheck::check(*this, errorTable(), told.data, told.response, told.error, context);
  Result result;
  // The body comes from the table's decision and the flag from the judged answer, so callers
  // should read renamed and not infer success from the body.
  result.body = decision.result;
  result.renamed = judged.succeeded;
  return result;
}

void PXDRenameRequest::alertMessageShow(const std::string& message) {
  EntryEditCalls::showLateNotice(PXDData::sharedInstance(), message);
}
