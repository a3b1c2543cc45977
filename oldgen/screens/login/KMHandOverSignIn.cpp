#include "oldgen/screens/login/KMHandOverSignIn.h"

#include <memory>
#include <string>

#include "common/signin/HandOverParameters.h"
#include "common/request/BaseRequestCore.h"
#include "oldgen/requests/account/KMGetServerConfigRequest.h"
#include "oldgen/requests/account/KMGetUserAccountMessageRequest.h"
#include "oldgen/requests/account/KMRefreshTokenRequest.h"
#include "oldgen/requests/account/KMUnitCertifyRequest.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Dispatch.h"

namespace {

std::string stringOf(const ns::Dictionary& params, const char* key) { return params.get(key).stringValue(); }

// A 200 answer parsed as a JSON object without "errcode"; nothing
// otherwise. `refused` tells a failure the request's check is to report (a
// transport error, another status, an "errcode" whatever the status) from a
// 200 that is no JSON object, which fails silently.
std::optional<ns::Dictionary> acceptedAnswer(const RequestOutcome& outcome, bool& refused) {
  refused = !outcome.isSuccess();
  if (refused || !outcome.data) return std::nullopt;
  std::optional<ns::Value> answer = KMData::jsonFormatFromJsonData(ns::Value(*outcome.data));
  if (!answer || !answer->isDictionary()) return std::nullopt;
  if (answer->dictionary().find("errcode")) {
    refused = true;
    return std::nullopt;
  }
  return answer->dictionary();
}

}  // namespace

bool KMHandOverSignIn::useHttpsFor(const ns::Dictionary& params) {
  return KMData::sharedInstance()->checkIsUseHttpsKorpPort_VlspPort(handover::portOf(params, "korpport"),
                                                                    handover::portOf(params, "vlspport"));
}

void KMHandOverSignIn::fetchConfiguration(const ns::Dictionary& params, bool useHttps, ConfigurationDone done) {
  auto request = KMGetServerConfigRequest::init();
  const ns::URLRequest built =
      request->getMutableURLRequtestIp_port_useHttps(stringOf(params, "ip"), handover::portOf(params, "korpport"), useHttps);
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      built, std::nullopt, std::nullopt,
      [request, done = std::move(done)](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        request->leaveLiveList();
        bool refused = false;
        std::optional<ns::Dictionary> config = acceptedAnswer(RequestOutcome{data, response, error}, refused);
        if (refused) request->checkDataException_withResponse_withError(data, response, error);
        done(std::move(config), config ? data : std::nullopt);
      });
}

void KMHandOverSignIn::checkTokenAndSignIn(const ns::Dictionary& params, bool useHttps, SignInDone done) {
  auto request = KMRefreshTokenRequest::init();
  const ns::URLRequest built = request->getMutableURLRequtestUserID_tokenID_ip_port_useHttps(
      stringOf(params, "userid"), stringOf(params, "tokenid"), stringOf(params, "ip"),
      handover::portOf(params, "korpport"), useHttps);
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      built, std::nullopt, std::nullopt,
      [request, params, useHttps, done = std::move(done)](std::optional<ns::Data> data, ns::URLResponsePtr response,
                                                          ns::ErrorPtr error) {
        request->leaveLiveList();
        bool refused = false;
        const bool refreshed = acceptedAnswer(RequestOutcome{data, response, error}, refused).has_value();
        if (refused) request->checkDataException_withResponse_withError(data, response, error);
        if (refreshed) storeSession(params, useHttps);
        done(refreshed);
      });
}

void KMHandOverSignIn::signInWithTicket(const ns::Dictionary& config, const ns::Dictionary& params,
                                        const ns::Dictionary& ticket, bool useHttps, SignInDone done) {
  auto request = KMUnitCertifyRequest::initWithTicket_withCertifyType_serverVersion(
      ticket, handover::thirdAuthID(config), KMData::formattServerVersion(config));
  std::optional<ns::URLRequest> built =
      request->getMutableURLRequtestIp_port_useHttps(stringOf(params, "ip"), handover::portOf(params, "korpport"), useHttps);
  if (!built) {
    done(false);
    return;
  }
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::nullopt, std::nullopt,
      [request, params, useHttps, done = std::move(done)](std::optional<ns::Data> data, ns::URLResponsePtr response,
                                                          ns::ErrorPtr error) {
        bool refused = false;
        std::optional<ns::Dictionary> answer = acceptedAnswer(RequestOutcome{data, response, error}, refused);
        if (refused) request->checkDataException_withResponse_withError(data, response, error);
        if (!answer) {
          done(false);
          return;
        }
        ns::Dictionary signedIn = params;
        handover::takeSessionFrom(signedIn, *answer);
        storeSession(signedIn, useHttps);
        done(true);
      });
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
