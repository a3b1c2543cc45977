// The erase acknowledgement's run, as both generations' sign-outs send it.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "common/request/BaseRequestCore.h"
#include "common/transfer/JudgedReading.h"
#include "platform/foundation/Dispatch.h"

// Read through the acknowledgement's judge row (`row`, the generation's):
// what it tells goes to the acknowledgement's own check, an answer it takes
// (a 200 with a body) is followed by `revoke`; `ended` runs last in every
// case (from the main queue when asked).
template <class Acknowledgement>
void runEraseAcknowledgement(const std::shared_ptr<Acknowledgement>& request, const TransferAnswers::Row& row,
                             std::function<void()> revoke, std::function<void()> ended, bool endOnMainQueue) {
  auto built = request->sendRequestNativeSync();
  if (!built) {
    ended();
    return;
  }
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::nullopt, std::nullopt,
      [request, row, revoke, ended, endOnMainQueue](std::optional<ns::Data> data, ns::URLResponsePtr response,
                                                    ns::ErrorPtr error) {
        const TransferAnswers::Reading reading =
            TransferAnswers::read(row, RequestOutcome{data, response, error}, [&request](const RequestOutcome& failed) {
              request->checkDataException_withResponse_withError(failed.data, failed.response, failed.error);
            });
        if (reading.succeeded() || reading.handedOn) revoke();
        if (endOnMainQueue)
          ns::DispatchQueue::main()->async(ended);
        else
          ended();
      });
}
