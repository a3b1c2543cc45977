#include "newgen/requests/sharing/PXDAuthorityCheckRequest.h"

#include "common/errors/ErrorTables.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/requests/PXDFileServiceCall.h"

PXDAuthorityCheckRequest::PXDAuthorityCheckRequest(std::string gns, std::int64_t perm,
                                                   std::optional<std::string> flag,
                                                   std::shared_ptr<cd::ManagedObject> docRelation)
    : gns_(std::move(gns)), perm_(perm), docRelation_(std::move(docRelation)) {
  setRequestFlag(std::move(flag));
}

std::shared_ptr<PXDAuthorityCheckRequest> PXDAuthorityCheckRequest::initWithGNS_withPerm_withFlag_withDocRelation(
    std::string gns, std::int64_t perm, std::optional<std::string> flag,
    std::shared_ptr<cd::ManagedObject> docRelation) {
  return std::make_shared<PXDAuthorityCheckRequest>(std::move(gns), perm, std::move(flag), std::move(docRelation));
}

kit::ClassTokenPtr PXDAuthorityCheckRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDAuthorityCheckRequest>("PXDAuthorityCheckRequest");
  return token;
}

std::optional<ns::URLRequest> PXDAuthorityCheckRequest::getMutableURLRequtest() {
  auto manager = PXDRequestManager::sharedManager();
  std::string url = PXDFileServiceCall::urlString(*this, "/perm1", "check", manager->sPortKORP());
  ns::Dictionary body{{"docid", gns_}, {"perm", static_cast<long long>(perm_)}};
  body.set("userid", manager->userID().value_or(""));
  ns::URLRequest request = PXDFileServiceCall::post(url, body);
  request.setTimeoutInterval(kTimeout);
  return request;
}

void PXDAuthorityCheckRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                         const ns::URLResponsePtr& response,
                                                                         const ns::ErrorPtr& error) {
  PXDRequestTableCheck::check(*this, ErrorTables::base(), data, response, error);
}
