#include "common/request/WaitedAnswer.h"

#include "common/request/AnswerReading.h"
#include "common/transfer/JudgedReading.h"

namespace WaitedAnswer {

std::optional<ns::Dictionary> sendAndRead(BaseRequestCore& request, const ns::URLRequest& built) {
  RequestOutcome outcome = request.sendRequestAndWait(built);
  if (!outcome.isSuccess()) {
    request.checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
    return std::nullopt;
  }
  return RequestAnswer::dictionary(outcome.data);
}

std::optional<ns::Dictionary> sendAndRead(BaseRequestCore& request, const ns::URLRequest& built,
                                          const TransferAnswers::Row& row) {
  TransferAnswers::Reading reading =
      TransferAnswers::read(row, request.sendRequestAndWait(built), [&request](const RequestOutcome& failed) {
        request.checkDataException_withResponse_withError(failed.data, failed.response, failed.error);
      });
  if (!reading.answered()) return std::nullopt;
  return std::move(reading.object);
}

}  // namespace WaitedAnswer
