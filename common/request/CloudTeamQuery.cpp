#include "common/request/CloudTeamQuery.h"

#include "common/signin/CommonMethod.h"
#include "common/helpers/PackageConfig.h"
#include "common/request/OwnSessionSend.h"
#include "common/request/SessionChallengeHandler.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/UserDefaults.h"
#include "common/request/AnswerReading.h"
#include "common/transfer/JudgedReading.h"

namespace CloudTeamQuery {

std::string accountServiceAddress() { return cloudServerSetting().get("accountService").stringValue(); }

std::string address() { return accountServiceAddress() + "/user/getuserop"; }

std::string formBody(std::string_view userID, std::string_view tokenID) {
  const auto& allowed = ns::URLCharacterSet::URLUnreservedCharacterSet();
  return "uuid=" + ns::percentEncode(userID, allowed) + "&token=" + ns::percentEncode(tokenID, allowed);
}

std::optional<ns::Value> sendAndWait(const ns::URLRequest& built, std::shared_ptr<ns::URLSessionDelegate> delegate,
                                     StoreGeneration generation, const TransferAnswers::Row& row) {
  auto configuration = ns::URLSessionConfiguration::defaultSessionConfiguration();
  configuration.setHTTPAdditionalHeaders(ns::Dictionary{{"Content-Type", "application/x-www-form-urlencoded"}});
  return sendOnOwnSessionAndWait(
      built, configuration, std::move(delegate),
      [generation, row](const RequestOutcome& outcome) -> std::optional<ns::Value> {
        const TransferAnswers::Reading reading = TransferAnswers::read(row, outcome, [generation](const RequestOutcome& failed) {
          std::string key = CommonMethod::getErrorCodde(failed.error);
          if (key.empty()) key = "无法连接服务器";
          std::string text = DataStoreCore::forGeneration(generation).getLocalizableStringForKey_withTable(key);
          ns::DispatchQueue::main()->async([text] { CommonMethod::creatToastView(text); });
        });
        // A 200 that is no object, and was not told, gives what its parse gave.
        std::optional<ns::Value> answer =
            reading.answered() ? TransferAnswers::answerOf(reading)
                               : (reading.checked ? std::nullopt : RequestAnswer::parse(outcome.data));
        if (answer) {
          const ns::Value& team = (*answer)[kBelongTeamKey];
          if (!team.isNil())
            ns::UserDefaults::standardUserDefaults()->setBool_forKey(team.isDictionary(), kBelongTeamKey);
        }
        return answer;
      });
}

}  // namespace CloudTeamQuery

void OwnSessionTrustAnswers::URLSession_didReceiveChallenge_completionHandler(
    const std::shared_ptr<ns::URLSession>&, const ns::URLAuthenticationChallenge& challenge,
    ns::ChallengeCompletionHandler completionHandler) {
  SessionChallengeHandler::answerChallenge(challenge, completionHandler);
}

void OwnSessionTrustAnswers::URLSession_task_didReceiveChallenge_completionHandler(
    const std::shared_ptr<ns::URLSession>&, const ns::URLSessionTaskPtr&, const ns::URLAuthenticationChallenge& challenge,
    ns::ChallengeCompletionHandler completionHandler) {
  SessionChallengeHandler::answerChallenge(challenge, completionHandler);
}
