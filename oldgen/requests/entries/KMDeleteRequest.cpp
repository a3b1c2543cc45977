#include "oldgen/requests/entries/KMDeleteRequest.h"

#include "oldgen/request/KMErrorTables.h"
#include "oldgen/request/KMRequestManager.h"
#include "oldgen/requests/metadata/KMGetFileLockerRequest.h"
#include "platform/foundation/Exception.h"

KMDeleteRequest::KMDeleteRequest(std::string gns) : gns_(std::move(gns)) {}

std::shared_ptr<KMDeleteRequest> KMDeleteRequest::initWithGNS(std::string gns) {
  return std::make_shared<KMDeleteRequest>(std::move(gns));
}

kit::ClassTokenPtr KMDeleteRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<KMDeleteRequest>("KMDeleteRequest");
  return token;
}

std::string KMDeleteRequest::gns() const {
  std::lock_guard lock(fieldsMutex_);
  return gns_;
}

void KMDeleteRequest::setGns(std::string gns) {
  std::lock_guard lock(fieldsMutex_);
  gns_ = std::move(gns);
}

std::string KMDeleteRequest::name() const {
  std::lock_guard lock(fieldsMutex_);
  return name_;
}

void KMDeleteRequest::setName(std::string name) {
  std::lock_guard lock(fieldsMutex_);
  name_ = std::move(name);
}

std::shared_ptr<KMDeleteRequestDelegate> KMDeleteRequest::deleteFailedDelegate() const {
  std::lock_guard lock(fieldsMutex_);
  return deleteFailedDelegate_;
}

void KMDeleteRequest::setDeleteFailedDelegate(std::shared_ptr<KMDeleteRequestDelegate> delegate) {
  std::lock_guard lock(fieldsMutex_);
  deleteFailedDelegate_ = std::move(delegate);
}

bool KMDeleteRequest::isMultiDeleteFlag() const {
  std::lock_guard lock(fieldsMutex_);
  return isMultiDeleteFlag_;
}

void KMDeleteRequest::setIsMultiDeleteFlag(bool multi) {
  std::lock_guard lock(fieldsMutex_);
  isMultiDeleteFlag_ = multi;
}

KMDeleteRequest::Call KMDeleteRequest::call() const { return EntryDeleteCalls::remove(gns(), fileServicePort()); }

std::shared_ptr<const ErrorTable> KMDeleteRequest::errorTable() const {
  // The old delete has no row for a disabled account: 401004 takes its last.
  static const std::shared_ptr<const ErrorTable> table = std::make_shared<const ErrorTable>(
      EntryDeleteCalls::table(KMErrorTables::base()->withoutCodes({401004})).named("KMDelete"));
  return table;
}

std::optional<ns::Value> KMDeleteRequest::sendRequest() {
  startOnConnection();
  try {
    waitForConnectionAnswer();
  } catch (const ns::Exception&) {
    // The answer is not read on this road, a failed one neither.
  }
  afterSend(ns::Value());
  return std::nullopt;
}

ns::Value KMDeleteRequest::afterSend(ns::Value object) {
  KMRequestManager::sharedManager()->removeRequest(this);
  return object;
}

ErrorDecision KMDeleteRequest::sendSynchronousRequest_data_error_response_relation(
    const ns::URLRequest& request, const std::optional<ns::Data>& data, const ns::ErrorPtr& error,
    const ns::URLResponsePtr& response, const std::shared_ptr<DocRelation>& relation) {
  (void)request;
  auto self = std::static_pointer_cast<KMDeleteRequest>(shared_from_this());
  const EntryCheck::LockQuery lockQuery = [](const std::string& gns) {
    return KMGetFileLockerRequest::initWithGNS(gns)->sendRequestNativeSyncResult();
  };
  RequestTableCheck::Context context =
      EntryDeleteCalls::context(relation, name(), isMultiDeleteFlag(), gns(), data, lockQuery,
                                [self] { return self->deleteFailedDelegate(); });
  return checkWithTable(errorTable(), data, response, error, true, context);
}
