#include "oldgen/requests/sharing/KMAuthorityCheckRequest.h"

#include "common/errors/AuthorityCheckTable.h"
#include "common/model/FolderStructEntities.h"
#include "oldgen/request/KMRequestManager.h"
#include "oldgen/requests/KMSessionPost.h"
#include "oldgen/store/KMData.h"

KMAuthorityCheckRequest::KMAuthorityCheckRequest(std::string gns, std::int64_t perm, std::optional<std::string> flag,
                                                 std::shared_ptr<DocRelation> docRelation)
    : gns_(std::move(gns)), perm_(perm), docRelation_(std::move(docRelation)) {
  setRequestFlag(std::move(flag));
}

std::shared_ptr<KMAuthorityCheckRequest> KMAuthorityCheckRequest::initWithGNS_withPerm_withFlag_withDocRelation(
    std::string gns, std::int64_t perm, std::optional<std::string> flag, std::shared_ptr<DocRelation> docRelation) {
  return std::make_shared<KMAuthorityCheckRequest>(std::move(gns), perm, std::move(flag), std::move(docRelation));
}

kit::ClassTokenPtr KMAuthorityCheckRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<KMAuthorityCheckRequest>("KMAuthorityCheckRequest");
  return token;
}

ns::URLRequest KMAuthorityCheckRequest::getMutableURLRequtest() {
  return KMSessionPost::build(*this, "/perm1", static_cast<std::int64_t>(KMRequestManager::sharedManager()->sPortKORP()),
                              "check",
                              ns::Dictionary{{"docid", gns_},
                                             {"perm", static_cast<long long>(perm_)},
                                             {"userid", KMData::sharedInstance()->sUserId().value_or("")}},
                              kTimeout);
}

std::shared_ptr<const ErrorTable> KMAuthorityCheckRequest::errorTable() { return AuthorityCheckTable::table(); }

void KMAuthorityCheckRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                        const ns::URLResponsePtr& response,
                                                                        const ns::ErrorPtr& error) {
  RequestTableCheck::Context context;
  auto detail = docRelation_ ? docRelation_->docDetail() : nullptr;
  if (auto name = detail ? detail->docName() : std::nullopt) context.arguments.set(AuthorityCheckTable::kDocName, *name);
  checkWithTable(errorTable(), data, response, error, true, context);
}
