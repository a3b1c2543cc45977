#include "oldgen/screens/login/KMHandOverSignIn.h"

#include <memory>
#include <string>

#include "common/signin/HandOverAnswer.h"
#include "common/signin/HandOverParameters.h"
#include "common/signin/HandOverSignInSteps.h"
#include "common/request/BaseRequestCore.h"
#include "oldgen/requests/account/KMGetServerConfigRequest.h"
#include "oldgen/requests/account/KMGetUserAccountMessageRequest.h"
#include "oldgen/requests/account/KMRefreshTokenRequest.h"
#include "oldgen/requests/account/KMUnitCertifyRequest.h"
#include "oldgen/store/KMData.h"
#include "oldgen/transfer/KMTransferAnswers.h"
#include "platform/foundation/Dispatch.h"

namespace {

std::string stringOf(const ns::Dictionary& params, const char* key) { return params.get(key).stringValue(); }

}  // namespace

bool KMHandOverSignIn::useHttpsFor(const ns::Dictionary& params) {
  return KMData::sharedInstance()->checkIsUseHttpsKorpPort_VlspPort(handover::portOf(params, "korpport"),
                                                                    handover::portOf(params, "vlspport"));
}

namespace {

struct OldHandOver {
  using ConfigurationRequest = KMGetServerConfigRequest;
  using RefreshRequest = KMRefreshTokenRequest;
  using CertifyRequest = KMUnitCertifyRequest;
  static std::shared_ptr<ConfigurationRequest> makeConfigurationRequest() { return KMGetServerConfigRequest::init(); }
  static std::shared_ptr<RefreshRequest> makeRefreshRequest() { return KMRefreshTokenRequest::init(); }
  static std::optional<ns::Dictionary> configurationOf(ConfigurationRequest& request, const RequestOutcome& outcome) {
    return handover::judgedAnswer(request, KMTransferAnswers::table().row(TransferAnswers::kServerConfig), outcome);
  }
  static std::optional<ns::Dictionary> certifiedAnswer(CertifyRequest& request, const RequestOutcome& outcome) {
    return handover::judgedAnswer(request, KMTransferAnswers::table().row(TransferAnswers::kOutsidePartySignIn),
                                  outcome);
  }
  static void checkToken(const std::shared_ptr<RefreshRequest>& request, const ns::URLRequest& built,
                         std::function<void(bool)> done) {
    request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
        built, std::nullopt, std::nullopt,
        [request, done = std::move(done)](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
          // A 200 the token's row takes, with a body, is the token valid (the
          // body not read); one without a body ends the attempt untold; every
          // other answer is told.
          const RequestOutcome outcome{data, response, error};
          const bool refreshed = KMRefreshTokenRequest::isRefreshed(outcome);
          if (!refreshed) request->checkDataException_withResponse_withError(data, response, error);
          done(refreshed && TransferAnswers::hasBody(outcome));
        });
  }
  template <class Request>
  static void leaveLiveList(Request& request) {
    request.leaveLiveList();
  }
  static std::optional<std::string> formattServerVersion(const ns::Dictionary& config) {
    return KMData::formattServerVersion(config);
  }
  // The old user record needs no server version.
  static void storeSession(const ns::Dictionary& params, bool useHttps, const std::optional<std::string>&) {
    KMHandOverSignIn::storeSession(params, useHttps);
  }
};
using Steps = HandOverSignInSteps<OldHandOver>;

}  // namespace

void KMHandOverSignIn::fetchConfiguration(const ns::Dictionary& params, bool useHttps, ConfigurationDone done) {
  Steps::fetchConfiguration(params, useHttps, std::move(done));
}

void KMHandOverSignIn::checkTokenAndSignIn(const ns::Dictionary& params, bool useHttps, SignInDone done) {
  Steps::checkTokenAndSignIn(params, useHttps, std::nullopt, std::move(done));
}

void KMHandOverSignIn::signInWithTicket(const ns::Dictionary& config, const ns::Dictionary& params,
                                        const ns::Dictionary& ticket, bool useHttps, SignInDone done) {
  Steps::signInWithTicket(config, params, ticket, useHttps, std::move(done));
}

void KMHandOverSignIn::storeSession(const ns::Dictionary& params, bool useHttps) {
  // The record's wait needs the session's queue free.
  ns::DispatchQueue::global()->async([params, useHttps] {
    auto record = KMGetUserAccountMessageRequest::initWithUserID_WithTokenID(stringOf(params, "userid"),
                                                                            stringOf(params, "tokenid"))
                      ->sendRequestNativeSyncNewIp_port_useHttps(stringOf(params, "ip"),
                                                                 handover::portOf(params, "korpport"), useHttps);
    // Without a record there is no account name: never a ticket or an id.
    std::optional<std::string> account;
    if (record) {
      const ns::Value& value = record->get("account");
      if (!value.isNilOrNull() && !value.stringValue().empty()) account = value.stringValue();
    }
    KMData::sharedInstance()->setSAccount(account);
    KMData::loginSuccessAndInitDataConfigDictionary_useHttps_isCertifyLogin(params, useHttps, true);
  });
}
