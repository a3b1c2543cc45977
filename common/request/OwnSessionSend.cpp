#include "common/request/OwnSessionSend.h"

#include <mutex>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/JSON.h"

std::optional<ns::Value> sendOnOwnSessionAndWait(const ns::URLRequest& request,
                                                 const ns::URLSessionConfiguration& configuration,
                                                 std::shared_ptr<ns::URLSessionDelegate> delegate,
                                                 std::function<std::optional<ns::Value>(const RequestOutcome&)> handle,
                                                 std::function<void(const ns::URLSessionDataTaskPtr&)> started) {
  struct Wait {
    std::mutex m;
    bool finished = false;
    std::optional<ns::Value> result;
    ns::Semaphore done;
  };
  auto wait = std::make_shared<Wait>();
  auto session = ns::URLSession::sessionWithConfiguration_delegate_delegateQueue(configuration, std::move(delegate), nullptr);
  auto task = session->dataTaskWithRequest_completionHandler(
      request, [wait, handle = std::move(handle)](std::optional<ns::Data> data, ns::URLResponsePtr response,
                                                  ns::ErrorPtr error) {
        {
          std::lock_guard lock(wait->m);
          // The waiter on the main thread gave up: nobody reads this outcome.
          if (wait->finished) return;
        }
        std::optional<ns::Value> result = handle ? handle(RequestOutcome{std::move(data), std::move(response), std::move(error)})
                                                 : std::nullopt;
        {
          std::lock_guard lock(wait->m);
          if (wait->finished) return;
          wait->finished = true;
          wait->result = std::move(result);
        }
        wait->done.signal();
      });
  if (started) started(task);
  task->resume();
  if (!ns::isMainThread()) {
    wait->done.wait();
  } else if (!wait->done.wait(request.timeoutInterval() + BaseRequestCore::kMainQueueWaitMargin)) {
    bool gaveUp = false;
    {
      std::lock_guard lock(wait->m);
      if (!wait->finished) {
        wait->finished = true;
        gaveUp = true;
      }
    }
    if (gaveUp) task->cancel();
  }
  std::lock_guard lock(wait->m);
  return wait->result;
}

std::optional<ns::Value> sendOnOwnSessionForAnswer(const std::shared_ptr<BaseRequestCore>& request,
                                                   const ns::URLRequest& built,
                                                   std::shared_ptr<ns::URLSessionDelegate> delegate,
                                                   std::function<void(const RequestOutcome&)> failed) {
  return sendOnOwnSessionAndWait(
      built, ns::URLSessionConfiguration::defaultSessionConfiguration(), std::move(delegate),
      [request, failed = std::move(failed)](const RequestOutcome& outcome) -> std::optional<ns::Value> {
        if (!outcome.isSuccess()) {
          if (failed) failed(outcome);
          request->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
          return std::nullopt;
        }
        if (!outcome.data) return std::nullopt;
        return ns::JSONSerialization::JSONObjectWithData_options_error(*outcome.data, ns::JSONReadingMutableContainers);
      });
}
