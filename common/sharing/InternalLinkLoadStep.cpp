#include "common/sharing/InternalLinkLoadStep.h"

#include "common/request/AnswerReading.h"
#include "common/request/BaseRequestCore.h"
#include "common/request/MetadataCalls.h"
#include "platform/foundation/Dispatch.h"

namespace InternalLinkLoadStep {

bool namesOwners(const ns::Dictionary& answer) { return answer.get("ownerinfos").isArray(); }

bool namesPermissions(const ns::Dictionary& answer) { return answer.get("perminfos").isArray(); }

void run(const std::shared_ptr<BaseRequestCore>& request, const std::optional<ns::URLRequest>& built,
         RequestAnswer::ActionProof proof, std::function<void()> stop,
         std::function<void(const ns::Value& answer)> answered) {
  if (!request || !built) return stop();
  request->runDataTask(
      *built, std::nullopt,
      [request, proof, stop, answered](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        const RequestOutcome outcome{std::move(data), std::move(response), std::move(error)};
        const RequestAnswer::ActionAnswer judged = RequestAnswer::judgeAction(outcome, proof);
        if (!judged.succeeded) {
          ns::DispatchQueue::main()->async(stop);
          request->checkDataException_withResponse_withError(judged.forCheck.data, judged.forCheck.response,
                                                             judged.forCheck.error);
          return;
        }
        ns::Value answer(*RequestAnswer::dictionary(outcome.data));
        ns::DispatchQueue::main()->async([answered, answer] { answered(answer); });
      });
}

void run(const std::shared_ptr<BaseRequestCore>& request, const std::optional<ns::URLRequest>& built,
         const TransferAnswers::Row& row, std::function<void()> stop,
         std::function<void(const ns::Value& answer)> answered) {
  if (!request || !built) return stop();
  request->runDataTask(
      *built, std::nullopt,
      [request, row, stop, answered](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        const RequestOutcome outcome{std::move(data), std::move(response), std::move(error)};
        std::optional<ns::Dictionary> answer =
            MetadataCalls::readOwnerAnswer(row, outcome, [&request](const RequestOutcome& failed) {
              request->checkDataException_withResponse_withError(failed.data, failed.response, failed.error);
            });
        if (!answer) return ns::DispatchQueue::main()->async(stop);
        ns::DispatchQueue::main()->async([answered, answer = ns::Value(std::move(*answer))] { answered(answer); });
      });
}

}  // namespace InternalLinkLoadStep
