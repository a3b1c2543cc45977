#include "common/request/WaitedAnswer.h"

#include "common/request/AnswerReading.h"

namespace WaitedAnswer {

std::optional<ns::Dictionary> sendAndRead(BaseRequestCore& request, const ns::URLRequest& built) {
  RequestOutcome outcome = request.sendRequestAndWait(built);
  if (!outcome.isSuccess()) {
    request.checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
    return std::nullopt;
  }
  return RequestAnswer::dictionary(outcome.data);
}

}  // namespace WaitedAnswer
