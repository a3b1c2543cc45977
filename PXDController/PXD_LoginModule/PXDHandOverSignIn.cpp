#include "PXDController/PXD_LoginModule/PXDHandOverSignIn.h"

#include <memory>
#include <string>

#include "common/signin/HandOverLook.h"
#include "common/signin/HandOverParameters.h"
#include "newgen/request/PXDRequestManager.h"
#include "common/request/AnswerReading.h"
#include "newgen/requests/account/PXDGetServerConfigRequest.h"
#include "newgen/requests/account/PXDGetUserAccountMessageRequest.h"
#include "newgen/requests/account/PXDRefreshTokenRequest.h"
#include "newgen/requests/account/PXDUnitCertifyRequest.h"
#include "newgen/store/PXDData+Presentation.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"
#include "PXDController/PXDScreenHelpers.h"

namespace {

std::string stringOf(const ns::Dictionary& params, const char* key) { return params.get(key).stringValue(); }

}  // namespace

std::string PXDHandOverSignIn::titleText() { return handover::titleText(StoreGeneration::New); }

std::shared_ptr<ui::Button> PXDHandOverSignIn::makeLoginButton() { return handover::makeLoginButton(StoreGeneration::New); }

bool PXDHandOverSignIn::useHttpsFor(const ns::Dictionary& params) {
  return PXDData::checkIsUseHttpsKorpPort_VlspPort(handover::portOf(params, "korpport"),
                                                  handover::portOf(params, "vlspport"));
}

void PXDHandOverSignIn::fetchConfiguration(const ns::Dictionary& params, bool useHttps, ConfigurationDone done) {
  auto request = std::make_shared<PXDGetServerConfigRequest>();
  ns::URLRequest built =
      request->getMutableURLRequtestIp_port_useHttps(stringOf(params, "ip"), handover::portOf(params, "korpport"), useHttps);
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      built, std::nullopt, std::nullopt,
      [request, done = std::move(done)](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        PXDRequestOutcome outcome{data, response, error};
        std::optional<ns::Dictionary> config = request->configurationFromOutcome(outcome);
        PXDRequestManager::sharedManager()->removeRequest(request.get());
        done(std::move(config), config ? data : std::nullopt);
      });
}

void PXDHandOverSignIn::checkTokenAndSignIn(const ns::Dictionary& params, bool useHttps,
                                            std::optional<std::string> serverVersion, SignInDone done) {
  auto request = std::make_shared<PXDRefreshTokenRequest>();
  ns::URLRequest built = request->getMutableURLRequtestUserID_tokenID_ip_port_useHttps(
      stringOf(params, "userid"), stringOf(params, "tokenid"), stringOf(params, "ip"), handover::portOf(params, "korpport"),
      useHttps);
  request->runHandOverCheck(built, [request, params, useHttps, serverVersion, done = std::move(done)](bool tokenValid) {
    PXDRequestManager::sharedManager()->removeRequest(request.get());
    if (tokenValid) storeSession(params, useHttps, serverVersion);
    done(tokenValid);
  });
}

void PXDHandOverSignIn::signInWithTicket(const ns::Dictionary& config, const ns::Dictionary& params,
                                         const ns::Dictionary& ticket, bool useHttps, SignInDone done) {
  auto request = PXDUnitCertifyRequest::initWithTicket_withCertifyType_serverVersion(
      ticket, handover::thirdAuthID(config), PXDData::formattServerVersion(config));
  std::optional<ns::URLRequest> built =
      request->getMutableURLRequtestIp_port_useHttps(stringOf(params, "ip"), handover::portOf(params, "korpport"), useHttps);
  if (!built) {
    done(false);
    return;
  }
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::nullopt, std::nullopt,
      [request, params, useHttps, version = PXDData::formattServerVersion(config), done = std::move(done)](
          std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        PXDRequestOutcome outcome{data, response, error};
        std::optional<ns::Value> answer;
        if (outcome.isSuccess()) {
          try {
            answer = request->afterSend(outcome.data);
          } catch (const ns::Exception&) {
            // A 200 answer with "errcode" is a failure like any other.
            request->checkDataException_withResponse_withError(data, response, error);
            answer.reset();
          }
        } else {
          request->checkDataException_withResponse_withError(data, response, error);
        }
        PXDRequestManager::sharedManager()->removeRequest(request.get());
        if (!answer || !answer->isDictionary()) {
          done(false);
          return;
        }
        ns::Dictionary signedIn = params;
        handover::takeSessionFrom(signedIn, answer->dictionary());
        storeSession(signedIn, useHttps, version);
        done(true);
      });
}

void PXDHandOverSignIn::storeSession(const ns::Dictionary& params, bool useHttps,
                                     std::optional<std::string> serverVersion) {
  // The record's wait needs a thread of its own: the request queue runs the
  // record's completion.
  ns::DispatchQueue::global()->async([params, useHttps, serverVersion]() mutable {
    const std::string ip = stringOf(params, "ip");
    const std::int64_t korpPort = handover::portOf(params, "korpport");
    // The stored version is another server's: the record's query goes by
    // this server's, from its configuration answer.
    if (!serverVersion) {
      auto config = std::make_shared<PXDGetServerConfigRequest>();
      config->setServer(ip, korpPort, useHttps);
      serverVersion = PXDData::formattServerVersion(config->sendRequestNativeSyncNew());
    }
    auto request = PXDGetUserAccountMessageRequest::initWithUserID_WithTokenID(stringOf(params, "userid"),
                                                                              stringOf(params, "tokenid"));
    std::optional<ns::Dictionary> record =
        request->sendRequestNativeSyncNewIp_port_useHttps_serverVersion(ip, korpPort, useHttps, serverVersion);
    // Without a record there is no account name: never a ticket or an id.
    std::optional<std::string> account;
    if (record) {
      const ns::Value& value = record->get("account");
      if (value.isString() && !value.stringValue().empty()) account = value.stringValue();
    }
    PXDData::sharedInstance()->setSAccount(account);
    PXDData::loginSuccessAndInitDataConfigDictionary_useHttps_isCertifyLogin(params, useHttps, true);
  });
}
