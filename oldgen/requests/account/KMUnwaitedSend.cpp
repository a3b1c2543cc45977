#include "oldgen/requests/account/KMUnwaitedSend.h"

#include "common/request/AnswerReading.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URLSession.h"

void sendWithoutWaiting(const std::shared_ptr<KMBaseRequest>& request, const ns::URLRequest& built,
                        std::function<bool(const RequestOutcome&)> answered) {
  // No delegate: the server's certificate meets the platform's standard
  // evaluation.
  auto session = ns::URLSession::sessionWithConfiguration_delegate_delegateQueue(
      ns::URLSessionConfiguration::defaultSessionConfiguration(), nullptr, nullptr);
  auto task = session->dataTaskWithRequest_completionHandler(
      RequestAnswer::boundedFor(built, request->answerForm()),
      [request, answered = std::move(answered)](std::optional<ns::Data> data, ns::URLResponsePtr response,
                                                ns::ErrorPtr error) {
        // Read as the request's other roads read it.
        if (RequestAnswer::takeTooLongAsUnreadable(data, error))
          ns::Log(request->className() + ": its answer is longer than it reads");
        const RequestOutcome outcome{data, response, error};
        if (!(answered ? answered(outcome) : outcome.isSuccess()))
          request->checkDataException_withResponse_withError(data, response, error);
        request->leaveLiveList();
      });
  task->resume();
  session->finishTasksAndInvalidate();
}
