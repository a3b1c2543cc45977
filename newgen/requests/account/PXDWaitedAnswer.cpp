#include "newgen/requests/account/PXDWaitedAnswer.h"

#include "newgen/requests/PXDAnswerReading.h"

namespace PXDWaitedAnswer {

std::optional<ns::Dictionary> sendAndRead(PXDBaseRequest& request, const ns::URLRequest& built) {
  PXDRequestOutcome outcome = request.sendRequestAndWait(built);
  if (!outcome.isSuccess()) {
    request.checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
    return std::nullopt;
  }
  return PXDAnswerReading::dictionary(outcome.data);
}

}  // namespace PXDWaitedAnswer
