#include "oldgen/requests/account/KMUnwaitedSend.h"

#include "common/request/AnswerReading.h"
#include "common/transfer/JudgedReading.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URLSession.h"

void sendWithoutWaiting(const std::shared_ptr<KMBaseRequest>& request, const ns::URLRequest& built,
                        const TransferAnswers::Row& row) {
  // No delegate: the server's certificate meets the platform's standard
  // evaluation.
  auto session = ns::URLSession::sessionWithConfiguration_delegate_delegateQueue(
      ns::URLSessionConfiguration::defaultSessionConfiguration(), nullptr, nullptr);
  auto task = session->dataTaskWithRequest_completionHandler(
      RequestAnswer::boundedFor(built, request->answerForm()),
      [request, judgeRow = &row](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        // Read as the request's other roads read it.
        if (RequestAnswer::takeTooLongAsUnreadable(data, error))
          ns::Log(request->className() + ": its answer is longer than it reads");
        const RequestOutcome outcome{data, response, error};
        TransferAnswers::read(*judgeRow, outcome, [&request](const RequestOutcome& failed) {
          request->checkDataException_withResponse_withError(failed.data, failed.response, failed.error);
        });
        request->leaveLiveList();
      });
  task->resume();
  session->finishTasksAndInvalidate();
}
