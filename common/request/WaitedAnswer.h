// How the account requests that send and wait turn the run into their
// answer.
#pragma once

#include <optional>

#include "common/request/AnsweredSuccess.h"
#include "common/request/BaseRequestCore.h"

namespace TransferAnswers {
struct Row;
}

namespace WaitedAnswer {

// Runs the request and waits (BaseRequestCore::sendRequestAndWait), the
// outcome read through the request's judge row (JudgedReading.h): the
// object of a success or of a refusal the row hands on, nothing for
// anything else.
std::optional<ns::Dictionary> sendAndRead(BaseRequestCore& request, const ns::URLRequest& built,
                                          const TransferAnswers::Row& row);
// The same for an action's answer (RequestAnswer::judgeAction): the object
// it proves, or nothing after the check has told why.
std::optional<ns::Dictionary> sendAndRead(BaseRequestCore& request, const ns::URLRequest& built,
                                          RequestAnswer::ActionProof proof);

}  // namespace WaitedAnswer
