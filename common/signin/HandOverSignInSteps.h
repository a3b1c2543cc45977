// The requests of a sign-in handed over by another app, both generations:
// the configuration of the named server, the check of a handed-over token,
// the outside-party sign-in with a ticket, and the finished session handed
// to the store. The named server serves only this attempt: nothing is
// stored before the store's sign-in takes it. Completions run once, where
// the request session answers; failures are reported by each request's own
// check.
//
// Traits name the generation's ConfigurationRequest, RefreshRequest and
// CertifyRequest (initWithTicket_withCertifyType_serverVersion) and say
//   static std::shared_ptr<ConfigurationRequest> makeConfigurationRequest();
//   static std::shared_ptr<RefreshRequest> makeRefreshRequest();
//   // The answer judged (a failure reported by the request's check).
//   static std::optional<ns::Dictionary> configurationOf(ConfigurationRequest&, const RequestOutcome&);
//   static std::optional<ns::Dictionary> certifiedAnswer(CertifyRequest&, const RequestOutcome&);
//   static void checkToken(const std::shared_ptr<RefreshRequest>&, const ns::URLRequest&,
//                          std::function<void(bool tokenValid)>);
//   template <class Request> static void leaveLiveList(Request&);
//   static std::optional<std::string> formattServerVersion(const ns::Dictionary& config);
//   static void storeSession(const ns::Dictionary& params, bool useHttps,
//                            std::optional<std::string> serverVersion);
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "common/request/BaseRequestCore.h"
#include "common/signin/HandOverParameters.h"
#include "platform/foundation/Value.h"

template <class Traits>
class HandOverSignInSteps {
 public:
  using ConfigurationDone = std::function<void(std::optional<ns::Dictionary> config, std::optional<ns::Data> body)>;
  using SignInDone = std::function<void(bool handedOver)>;

  // The configuration answer of the parameters' server ("ip", "korpport"),
  // with its body for the version; nothing after a failure.
  static void fetchConfiguration(const ns::Dictionary& params, bool useHttps, ConfigurationDone done) {
    auto request = Traits::makeConfigurationRequest();
    const ns::URLRequest built =
        request->getMutableURLRequtestIp_port_useHttps(ip(params), handover::portOf(params, "korpport"), useHttps);
    request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
        built, std::nullopt, std::nullopt,
        [request, done = std::move(done)](std::optional<ns::Data> data, ns::URLResponsePtr response,
                                          ns::ErrorPtr error) {
          std::optional<ns::Dictionary> config = Traits::configurationOf(*request, RequestOutcome{data, response, error});
          Traits::leaveLiveList(*request);
          done(std::move(config), config ? data : std::nullopt);
        });
  }

  // The handed-over "userid" and "tokenid" refreshed on their server; a
  // valid token signs in with the parameters.
  static void checkTokenAndSignIn(const ns::Dictionary& params, bool useHttps, std::optional<std::string> serverVersion,
                                  SignInDone done) {
    auto request = Traits::makeRefreshRequest();
    const ns::URLRequest built = request->getMutableURLRequtestUserID_tokenID_ip_port_useHttps(
        params.get("userid").stringValue(), params.get("tokenid").stringValue(), ip(params),
        handover::portOf(params, "korpport"), useHttps);
    Traits::checkToken(request, built,
                       [request, params, useHttps, serverVersion = std::move(serverVersion),
                        done = std::move(done)](bool tokenValid) {
                         Traits::leaveLiveList(*request);
                         if (tokenValid) Traits::storeSession(params, useHttps, serverVersion);
                         done(tokenValid);
                       });
  }

  // The server's outside-party sign-in ("thirdauth" "id" of the config)
  // with the ticket; its "userid" and "tokenid" complete the parameters,
  // which then sign in. The answer is never logged.
  static void signInWithTicket(const ns::Dictionary& config, const ns::Dictionary& params,
                               const ns::Dictionary& ticket, bool useHttps, SignInDone done) {
    std::optional<std::string> version = Traits::formattServerVersion(config);
    auto request = Traits::CertifyRequest::initWithTicket_withCertifyType_serverVersion(
        ticket, handover::thirdAuthID(config), version);
    std::optional<ns::URLRequest> built =
        request->getMutableURLRequtestIp_port_useHttps(ip(params), handover::portOf(params, "korpport"), useHttps);
    if (!built) {
      done(false);
      return;
    }
    request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
        *built, std::nullopt, std::nullopt,
        [request, params, useHttps, version, done = std::move(done)](std::optional<ns::Data> data,
                                                                      ns::URLResponsePtr response, ns::ErrorPtr error) {
          std::optional<ns::Dictionary> answer = Traits::certifiedAnswer(*request, RequestOutcome{data, response, error});
          Traits::leaveLiveList(*request);
          if (!answer) {
            done(false);
            return;
          }
          ns::Dictionary signedIn = params;
          handover::takeSessionFrom(signedIn, *answer);
          Traits::storeSession(signedIn, useHttps, version);
          done(true);
        });
  }

 private:
  static std::string ip(const ns::Dictionary& params) { return params.get("ip").stringValue(); }
};
