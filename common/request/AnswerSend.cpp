#include "common/request/AnswerSend.h"

#include "common/request/AnswerReading.h"
#include "common/request/HandedOnAnswer.h"
#include "common/transfer/JudgedReading.h"
#include "platform/foundation/Dispatch.h"

namespace AnswerSend {

namespace {

using Finish = std::function<void(std::optional<ns::Data>, ns::URLResponsePtr, ns::ErrorPtr)>;

ns::URLSessionDataTaskPtr run(const std::shared_ptr<BaseRequestCore>& request, const ns::URLRequest& built,
                              bool onMainQueue, Finish finish) {
  return request->runDataTask(
      built, std::nullopt,
      [finish = std::move(finish), onMainQueue](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        if (!onMainQueue) {
          finish(std::move(data), std::move(response), std::move(error));
          return;
        }
        ns::DispatchQueue::main()->async([finish, data, response, error] { finish(data, response, error); });
      });
}

}  // namespace

ns::URLSessionDataTaskPtr sendForAnswer(const std::shared_ptr<BaseRequestCore>& request, const ns::URLRequest& built,
                                        bool onMainQueue, const TransferAnswers::Row& row, Completion completion) {
  return run(request, built, onMainQueue,
             [request, row, completion = std::move(completion)](std::optional<ns::Data> data,
                                                                 ns::URLResponsePtr response, ns::ErrorPtr error) {
               const TransferAnswers::Reading reading = TransferAnswers::read(
                   row, RequestOutcome{std::move(data), std::move(response), std::move(error)},
                   [&request](const RequestOutcome& failed) {
                     request->checkDataException_withResponse_withError(failed.data, failed.response, failed.error);
                   });
               if (completion) completion(TransferAnswers::answerOf(reading));
             });
}

ns::URLSessionDataTaskPtr sendForAnswer(const std::shared_ptr<BaseRequestCore>& request, const ns::URLRequest& built,
                                        bool onMainQueue, RequestAnswer::ActionProof proof, bool errcodeHandedOn,
                                        Completion completion) {
  return run(request, built, onMainQueue,
             [request, proof, errcodeHandedOn, completion = std::move(completion)](
                 std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
               const RequestAnswer::ActionAnswer judged =
                   RequestAnswer::judgeAction(RequestOutcome{std::move(data), std::move(response), std::move(error)}, proof);
               std::optional<ns::Value> answer;
               if (judged.succeeded || (judged.refusedUnder200 && errcodeHandedOn)) {
                 answer = RequestAnswer::parse(judged.forCheck.data);
               } else {
                 const RequestOutcome& told = judged.forCheck;
                 request->checkDataException_withResponse_withError(told.data, told.response, told.error);
               }
               if (completion) completion(std::move(answer));
             });
}

ns::URLSessionDataTaskPtr sendForAnswer(const std::shared_ptr<BaseRequestCore>& request, const ns::URLRequest& built,
                                        bool onMainQueue, const TransferAnswers::Row& row, HandedOnAnswer& kept,
                                        Completion completion) {
  return run(request, built, onMainQueue,
             [request, row, kept = &kept, completion = std::move(completion)](
                 std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
               const RequestOutcome outcome{std::move(data), std::move(response), std::move(error)};
               const TransferAnswers::Reading reading =
                   TransferAnswers::read(row, outcome, [&request](const RequestOutcome& failed) {
                     request->checkDataException_withResponse_withError(failed.data, failed.response, failed.error);
                   });
               if (reading.answered()) kept->keep(outcome);
               if (completion) completion(TransferAnswers::answerOf(reading));
             });
}

}  // namespace AnswerSend
