#include "newgen/requests/entry/PXDDeleteRequest.h"

#include "common/errors/ErrorTables.h"
#include "common/request/EntryDeleteCalls.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDFileServiceCall.h"
#include "newgen/requests/entry/PXDEntryCheck.h"

PXDDeleteRequest::PXDDeleteRequest(std::string gns) : gns_(std::move(gns)) {}

std::shared_ptr<PXDDeleteRequest> PXDDeleteRequest::initWithGNS(std::string gns) {
  return std::make_shared<PXDDeleteRequest>(std::move(gns));
}

kit::ClassTokenPtr PXDDeleteRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDDeleteRequest>("PXDDeleteRequest");
  return token;
}

std::string PXDDeleteRequest::gns() const {
  std::lock_guard lock(fieldsMutex_);
  return gns_;
}

void PXDDeleteRequest::setGns(std::string gns) {
  std::lock_guard lock(fieldsMutex_);
  gns_ = std::move(gns);
}

std::string PXDDeleteRequest::name() const {
  std::lock_guard lock(fieldsMutex_);
  return name_;
}

void PXDDeleteRequest::setName(std::string name) {
  std::lock_guard lock(fieldsMutex_);
  name_ = std::move(name);
}

std::shared_ptr<KMDeleteRequestDelegate> PXDDeleteRequest::deleteFailedDelegate() const {
  std::lock_guard lock(fieldsMutex_);
  return deleteFailedDelegate_;
}

void PXDDeleteRequest::setDeleteFailedDelegate(std::shared_ptr<KMDeleteRequestDelegate> delegate) {
  std::lock_guard lock(fieldsMutex_);
  deleteFailedDelegate_ = std::move(delegate);
}

bool PXDDeleteRequest::isMultiDeleteFlag() const {
  std::lock_guard lock(fieldsMutex_);
  return isMultiDeleteFlag_;
}

void PXDDeleteRequest::setIsMultiDeleteFlag(bool multi) {
  std::lock_guard lock(fieldsMutex_);
  isMultiDeleteFlag_ = multi;
}

ns::Array PXDDeleteRequest::beforeSend() {
  PXDRequestManager::sharedManager()->addRequest(shared_from_this());
  auto call = EntryDeleteCalls::remove(gns(), PXDRequestManager::sharedManager()->sPortVLSPFORMAT());
  std::string url = PXDFileServiceCall::urlString(*this, call.resource, call.method, call.port);
  return ns::Array{ns::Value(url), ns::Value(*call.body)};
}

std::optional<ns::URLRequest> PXDDeleteRequest::getURLRequest() {
  ns::Array built = beforeSend();
  ns::URLRequest request = PXDFileServiceCall::post(built.at(0).stringValue(), built.at(1).dictionary());
  request.setTimeoutInterval(kTimeout);
  return request;
}

std::shared_ptr<const ErrorTable> PXDDeleteRequest::errorTable() {
  static const auto table = std::make_shared<const ErrorTable>(EntryDeleteCalls::table(*ErrorTables::base()));
  return table;
}

ErrorDecision PXDDeleteRequest::sendSynchronousRequest_data_error_response_relation(
    const ns::URLRequest& request, const std::optional<ns::Data>& data, const ns::ErrorPtr& error,
    const ns::URLResponsePtr& response, const std::shared_ptr<DocRelation>& relation) {
  (void)request;
  auto self = std::static_pointer_cast<PXDDeleteRequest>(shared_from_this());
  PXDRequestTableCheck::Context context =
      EntryDeleteCalls::context(relation, name(), isMultiDeleteFlag(), gns(), data, PXDEntryCheck::lockQuery(),
                                [self] { return self->deleteFailedDelegate(); });
  return PXDRequestTableCheck::check(*this, errorTable(), data, response, error, context);
}

ns::Value PXDDeleteRequest::afterSend(ns::Value object) {
  PXDRequestManager::sharedManager()->removeRequest(this);
  return object;
}
