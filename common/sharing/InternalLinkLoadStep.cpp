#include "common/sharing/InternalLinkLoadStep.h"

#include "common/request/BaseRequestCore.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/JSON.h"

namespace InternalLinkLoadStep {

void run(const std::shared_ptr<BaseRequestCore>& request, const std::optional<ns::URLRequest>& built,
         std::function<void()> stop, std::function<void(const std::optional<ns::Value>& answer)> answered) {
  if (!request || !built) return stop();
  request->runDataTask(
      *built, std::nullopt,
      [request, stop, answered](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        if (!RequestOutcome{data, response, error}.isSuccess()) {
          ns::DispatchQueue::main()->async(stop);
          request->checkDataException_withResponse_withError(data, response, error);
          return;
        }
        if (!data || data->empty()) return ns::DispatchQueue::main()->async(stop);
        std::optional<ns::Value> answer = ns::JSONSerialization::JSONObjectWithData_options_error(*data);
        ns::DispatchQueue::main()->async([answered, answer] { answered(answer); });
      });
}

}  // namespace InternalLinkLoadStep
