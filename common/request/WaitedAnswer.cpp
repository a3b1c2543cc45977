/*
 * Sends a request, blocks until its outcome is there and returns the answer's dictionary. The two
 * overloads differ in who judges the outcome: a transfer row or an action proof.
 */
#include "common/request/WaitedAnswer.h"

#include "common/request/AnswerReading.h"
#include "common/transfer/JudgedReading.h"

namespace WaitedAnswer {

// The row's reader is given the request's own check as a callback, so this function does not call
// the check itself.
std::optional<ns::Dictionary> sendAndRead(BaseRequestCore& request, const ns::URLRequest& built,
                                          const TransferAnswers::Row& row) {
  TransferAnswers::Reading reading =
      TransferAnswers::read(row, request.sendRequestAndWait(built), [&request](const RequestOutcome& failed) {
        request.checkDataException_withResponse_withError(failed.data, failed.response, failed.error);
      });
  // Tests answered() and not succeeded(), because a refusal that the row hands on must also reach
  // the caller with its object.
  if (!reading.answered()) return std::nullopt;
  return std::move(reading.object);
}

std::optional<ns::Dictionary> sendAndRead(BaseRequestCore& request, const ns::URLRequest& built,
                                          RequestAnswer::ActionProof proof) {
  const RequestAnswer::ActionAnswer judged = RequestAnswer::judgeAction(request.sendRequestAndWait(built), proof);
  // forCheck serves both ways: on failure its data, response and error go to the request's check,
  // on success its data is parsed into the result.
  if (!judged.succeeded) {
    const RequestOutcome& told = judged.forCheck;
    request.checkDataException_withResponse_withError(told.data, told.response, told.error);
    return std::nullopt;
  }
  return RequestAnswer::dictionary(judged.forCheck.data);
}

}  // namespace WaitedAnswer
