#include "newgen/requests/account/PXDGetUserOpRequest.h"

#include "common/CommonMethod.h"
#include "common/PackageConfig.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/request/PXDSessionChallengeHandler.h"
#include "common/request/OwnSessionSend.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/UserDefaults.h"

kit::ClassTokenPtr PXDGetUserOpRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDGetUserOpRequest>("PXDGetUserOpRequest");
  return token;
}

std::string PXDGetUserOpRequest::accountServiceAddress() {
  return cloudServerSetting().get("accountService").stringValue();
}

ns::Array PXDGetUserOpRequest::beforeSend() { return ns::Array{ns::Value(accountServiceAddress() + "/user/getuserop")}; }

std::string PXDGetUserOpRequest::formBody(std::string_view userID, std::string_view tokenID) {
  const auto& allowed = ns::URLCharacterSet::URLUnreservedCharacterSet();
  return "uuid=" + ns::percentEncode(userID, allowed) + "&token=" + ns::percentEncode(tokenID, allowed);
}

std::optional<ns::URLRequest> PXDGetUserOpRequest::sendRequestNativeSync() {
  auto manager = PXDRequestManager::sharedManager();
  std::string form = formBody(manager->userID().value_or(""), manager->tokenID().value_or(""));
  return requestWithRequestString_isPOST_headFields_body(beforeSend().at(0).stringValue(), 0, std::nullopt,
                                                         ns::Data(form.begin(), form.end()));
}

std::optional<ns::Value> PXDGetUserOpRequest::sendRequestNativeSyncResult() {
  auto configuration = ns::URLSessionConfiguration::defaultSessionConfiguration();
  configuration.setHTTPAdditionalHeaders(ns::Dictionary{{"Content-Type", "application/x-www-form-urlencoded"}});
  auto self = std::static_pointer_cast<PXDGetUserOpRequest>(shared_from_this());
  return sendOnOwnSessionAndWait(
      *sendRequestNativeSync(), configuration, self, [](const PXDRequestOutcome& outcome) -> std::optional<ns::Value> {
        if (!outcome.isSuccess()) {
          std::string key = CommonMethod::getErrorCodde(outcome.error);
          if (key.empty()) key = "无法连接服务器";
          std::string text = PXDData::sharedInstance()->getLocalizableStringForKey_withTable(key);
          ns::DispatchQueue::main()->async([text] { CommonMethod::creatToastView(text); });
          return std::nullopt;
        }
        if (!outcome.data) return std::nullopt;
        auto answer = ns::JSONSerialization::JSONObjectWithData_options_error(*outcome.data);
        if (answer && answer->isDictionary()) {
          const ns::Value& team = (*answer)[kBelongTeamKey];
          if (!team.isNil()) ns::UserDefaults::standardUserDefaults()->setBool_forKey(team.isDictionary(), kBelongTeamKey);
        }
        return answer;
      });
}

void PXDGetUserOpRequest::URLSession_didReceiveChallenge_completionHandler(
    const std::shared_ptr<ns::URLSession>&, const ns::URLAuthenticationChallenge& challenge,
    ns::ChallengeCompletionHandler completionHandler) {
  PXDSessionChallengeHandler::answerChallenge(challenge, completionHandler);
}

void PXDGetUserOpRequest::URLSession_task_didReceiveChallenge_completionHandler(
    const std::shared_ptr<ns::URLSession>&, const ns::URLSessionTaskPtr&, const ns::URLAuthenticationChallenge& challenge,
    ns::ChallengeCompletionHandler completionHandler) {
  PXDSessionChallengeHandler::answerChallenge(challenge, completionHandler);
}
