// The erase acknowledgement's run, as both generations' sign-outs send it.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "common/request/BaseRequestCore.h"
#include "platform/foundation/Dispatch.h"

// A failure goes to the acknowledgement's own check, a 200 answer with a
// body is followed by `revoke`; `ended` runs last in every case (from the
// main queue when asked).
template <class Acknowledgement>
void runEraseAcknowledgement(const std::shared_ptr<Acknowledgement>& request, std::function<void()> revoke,
                             std::function<void()> ended, bool endOnMainQueue) {
  auto built = request->sendRequestNativeSync();
  if (!built) {
    ended();
    return;
  }
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::nullopt, std::nullopt,
      [request, revoke, ended, endOnMainQueue](std::optional<ns::Data> data, ns::URLResponsePtr response,
                                               ns::ErrorPtr error) {
        RequestOutcome outcome{data, response, error};
        if (error || outcome.statusCode() != 200)
          request->checkDataException_withResponse_withError(data, response, error);
        else if (data && !data->empty())
          revoke();
        if (endOnMainQueue)
          ns::DispatchQueue::main()->async(ended);
        else
          ended();
      });
}
