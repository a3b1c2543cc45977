#include "PXDController/PXD_LoginModule/PXDHandOverSignIn.h"

#include <memory>
#include <string>

#include "common/signin/HandOverAnswer.h"
#include "common/signin/HandOverLook.h"
#include "common/signin/HandOverParameters.h"
#include "common/signin/HandOverSignInSteps.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/account/PXDGetServerConfigRequest.h"
#include "newgen/requests/account/PXDGetUserAccountMessageRequest.h"
#include "newgen/requests/account/PXDRefreshTokenRequest.h"
#include "newgen/requests/account/PXDUnitCertifyRequest.h"
#include "newgen/store/PXDData+Presentation.h"
#include "newgen/transfer/PXDTransferAnswers.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Dispatch.h"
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

namespace {

struct NewHandOver {
  using ConfigurationRequest = PXDGetServerConfigRequest;
  using RefreshRequest = PXDRefreshTokenRequest;
  using CertifyRequest = PXDUnitCertifyRequest;
  static std::shared_ptr<ConfigurationRequest> makeConfigurationRequest() {
    return std::make_shared<PXDGetServerConfigRequest>();
  }
  static std::shared_ptr<RefreshRequest> makeRefreshRequest() { return std::make_shared<PXDRefreshTokenRequest>(); }
  static std::optional<ns::Dictionary> configurationOf(ConfigurationRequest& request, const RequestOutcome& outcome) {
    return handover::judgedAnswer(request, PXDTransferAnswers::table().row(TransferAnswers::kServerConfig), outcome);
  }
  static std::optional<ns::Dictionary> certifiedAnswer(CertifyRequest& request, const RequestOutcome& outcome) {
    return handover::judgedAnswer(request, PXDTransferAnswers::table().row(TransferAnswers::kOutsidePartySignIn),
                                  outcome);
  }
  static void checkToken(const std::shared_ptr<RefreshRequest>& request, const ns::URLRequest& built,
                         std::function<void(bool)> done) {
    request->runHandOverCheck(built, std::move(done));
  }
  template <class Request>
  static void leaveLiveList(Request& request) {
    PXDRequestManager::sharedManager()->removeRequest(&request);
  }
  static std::optional<std::string> formattServerVersion(const ns::Dictionary& config) {
    return PXDData::formattServerVersion(config);
  }
  static void storeSession(const ns::Dictionary& params, bool useHttps, std::optional<std::string> serverVersion) {
    PXDHandOverSignIn::storeSession(params, useHttps, std::move(serverVersion));
  }
};
using Steps = HandOverSignInSteps<NewHandOver>;

}  // namespace

void PXDHandOverSignIn::fetchConfiguration(const ns::Dictionary& params, bool useHttps, ConfigurationDone done) {
  Steps::fetchConfiguration(params, useHttps, std::move(done));
}

void PXDHandOverSignIn::checkTokenAndSignIn(const ns::Dictionary& params, bool useHttps,
                                            std::optional<std::string> serverVersion, SignInDone done) {
  Steps::checkTokenAndSignIn(params, useHttps, std::move(serverVersion), std::move(done));
}

void PXDHandOverSignIn::signInWithTicket(const ns::Dictionary& config, const ns::Dictionary& params,
                                         const ns::Dictionary& ticket, bool useHttps, SignInDone done) {
  Steps::signInWithTicket(config, params, ticket, useHttps, std::move(done));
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
