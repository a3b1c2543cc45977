#include "common/request/AnswerSend.h"

#include "common/request/AnswerReading.h"
#include "platform/foundation/Dispatch.h"

namespace AnswerSend {

ns::URLSessionDataTaskPtr sendForAnswer(const std::shared_ptr<BaseRequestCore>& request, const ns::URLRequest& built,
                                        bool onMainQueue, Completion completion) {
  auto finish = [request, completion = std::move(completion)](std::optional<ns::Data> data,
                                                              ns::URLResponsePtr response, ns::ErrorPtr error) {
    std::optional<ns::Value> answer;
    if (RequestOutcome{data, response, error}.isSuccess()) {
      answer = RequestAnswer::parse(data);
    } else {
      request->checkDataException_withResponse_withError(data, response, error);
    }
    if (completion) completion(std::move(answer));
  };
  return request->runDataTask(
      built, std::nullopt,
      [finish, onMainQueue](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        if (!onMainQueue) {
          finish(std::move(data), std::move(response), std::move(error));
          return;
        }
        ns::DispatchQueue::main()->async([finish, data, response, error] { finish(data, response, error); });
      });
}

}  // namespace AnswerSend
