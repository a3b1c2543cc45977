// Sending a request of either generation on its own session: it is built,
// given a time-out when asked, and sent with a handle type and an overlay
// type; the completion gets the outcome where the session answers.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "common/request/BaseRequestCore.h"

// False, and nothing sent, when the request cannot be built. A timeout of 0
// keeps the request's own. With `answerOnDisk` the answer's body may reach
// the completion on disk (URLResponse::bodyOnDisk) instead of in memory.
template <class Request>
bool sendBuiltRequest(const std::shared_ptr<Request>& request, double timeout,
                      const std::optional<std::string>& handleType, const std::optional<std::string>& preventViewType,
                      std::function<void(RequestOutcome)> completion, bool answerOnDisk = false) {
  auto built = request->sendRequestNativeSync();
  if (!built) return false;
  if (timeout > 0) built->setTimeoutInterval(timeout);
  built->setAnswerKeptOnDisk(answerOnDisk);
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, handleType, preventViewType,
      [completion = std::move(completion)](std::optional<ns::Data> data, ns::URLResponsePtr response,
                                           ns::ErrorPtr error) {
        completion(RequestOutcome{std::move(data), std::move(response), std::move(error)});
      });
  return true;
}
