// The account calls both generations send without waiting and answer with
// the parsed body: the session road, the request's own check for a failure.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "common/request/AnsweredSuccess.h"
#include "common/request/BaseRequestCore.h"

namespace TransferAnswers {
struct Row;
}
class HandedOnAnswer;

namespace AnswerSend {

using Completion = std::function<void(std::optional<ns::Value> answer)>;

// Runs the built request on the session road (no handle type), the outcome
// read through the request's judge row (JudgedReading.h): the completion
// gets the object of a success or of a refusal the row hands on, and
// nothing for anything else, a failure the row tells having gone to the
// request's check first. With onMainQueue all of it moves to the main
// queue; otherwise it runs where the runner answers (offline: at once, on
// the calling thread). The completion runs exactly once. Returns the run's
// task.
ns::URLSessionDataTaskPtr sendForAnswer(const std::shared_ptr<BaseRequestCore>& request, const ns::URLRequest& built,
                                        bool onMainQueue, const TransferAnswers::Row& row, Completion completion);
// The same, the outcome judged as an answer that must prove what it says
// (RequestAnswer::judgeAction): the completion gets its object, and nothing
// after the check has told anything else. With errcodeHandedOn, a 200 that
// carries "errcode" reaches the completion as it came, nothing told.
ns::URLSessionDataTaskPtr sendForAnswer(const std::shared_ptr<BaseRequestCore>& request, const ns::URLRequest& built,
                                        bool onMainQueue, RequestAnswer::ActionProof proof, bool errcodeHandedOn,
                                        Completion completion);
// The same, an answer the caller gets kept in `kept` (a member of the
// request), for the caller that judges it before it shows a success.
ns::URLSessionDataTaskPtr sendForAnswer(const std::shared_ptr<BaseRequestCore>& request, const ns::URLRequest& built,
                                        bool onMainQueue, const TransferAnswers::Row& row, HandedOnAnswer& kept,
                                        Completion completion);

}  // namespace AnswerSend
