// The user-information run both stores start at launch: no handle type, no
// overlay; the answer is kept by ServerSwitches::keepUserRecord, read by
// the generation's judge, and what it tells goes to the request's own check.
#pragma once

#include <memory>
#include <optional>

#include "common/request/BaseRequestCore.h"
#include "common/store/ServerSwitches.h"
#include "common/transfer/TransferAnswers.h"

template <class Store, class Request>
void runUserRecordFetch(const std::shared_ptr<Store>& store, const std::shared_ptr<Request>& request,
                        const ns::URLRequest& built, const TransferAnswers::Table& judge) {
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      built, std::nullopt, std::nullopt,
      [store, request, &judge](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        ServerSwitches::keepUserRecord(*store, judge, RequestOutcome{std::move(data), std::move(response), std::move(error)},
                                       [&request](const RequestOutcome& failed) {
                                         request->checkDataException_withResponse_withError(failed.data, failed.response,
                                                                                            failed.error);
                                       });
      });
}
