#include "newgen/requests/account/PXDAgreeUserAgreementRequest.h"

#include "common/transfer/TransferAnswers.h"

#include "common/errors/ErrorTables.h"
#include "newgen/request/PXDRequestManager.h"
#include "common/request/AnswerReading.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/requests/account/PXDKorpCall.h"

namespace {

using C = ErrorClass;

// The template with the permission, comment and link codes, the password
// notices offering the change, and the sign-in screen's notice box for a
// failed connection.
ErrorTable agreementTable() {
  std::vector<ReactionRow> shown = ErrorTables::passwordReactions();
  shown.push_back(ErrorTables::noticeBox(C::KMConnectionFailedException));
  ErrorTable t = ErrorTables::withPermissionAndLinkCodes(*ErrorTables::account())
                     .withReactions(std::move(shown))
                     .named("agreeUserAgreement");
  t.removesRequestFromLiveList = true;
  return t;
}

std::shared_ptr<const ErrorTable> sharedAgreementTable() {
  static const auto made = std::make_shared<const ErrorTable>(agreementTable());
  return made;
}

}  // namespace

kit::ClassTokenPtr PXDAgreeUserAgreementRequest::classToken() {
  static const kit::ClassTokenPtr token =
      kit::ClassToken::of<PXDAgreeUserAgreementRequest>("PXDAgreeUserAgreementRequest");
  return token;
}

ns::Array PXDAgreeUserAgreementRequest::beforeSend() {
  auto manager = PXDRequestManager::sharedManager();
  manager->addRequest(shared_from_this());
  ns::Dictionary query{{"method", "agreedtotermsofuse"},
                       {"userid", manager->userID().value_or("")},
                       {"tokenid", manager->tokenID().value_or("")}};
  return ns::Array{ns::Value(PXDKorpCall::urlString(*this, "/user", query))};
}

std::optional<ns::URLRequest> PXDAgreeUserAgreementRequest::sendRequestNativeSync() {
  ns::Array built = beforeSend();
  return requestWithRequestString_isPOST_headFields_body(built.at(0).stringValue(), 0, std::nullopt, std::nullopt);
}

bool PXDAgreeUserAgreementRequest::isAccepted(const std::optional<ns::Data>& data) {
  RequestOutcome outcome;
  outcome.data = data;
  return TransferAnswers::consentTaken(outcome);
}

void PXDAgreeUserAgreementRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                             const ns::URLResponsePtr& response,
                                                                             const ns::ErrorPtr& error) {
  PXDRequestTableCheck::check(*this, sharedAgreementTable(), data, response, error);
}
