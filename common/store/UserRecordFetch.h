// The user-information run both stores start at launch: no handle type, no
// overlay; the answer is kept by ServerSwitches::keepUserRecord, a failure
// goes to the request's own check.
#pragma once

#include <memory>
#include <optional>

#include "common/request/BaseRequestCore.h"
#include "common/store/ServerSwitches.h"

template <class Store, class Request>
void runUserRecordFetch(const std::shared_ptr<Store>& store, const std::shared_ptr<Request>& request,
                        const ns::URLRequest& built) {
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      built, std::nullopt, std::nullopt,
      [store, request](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        RequestOutcome outcome{std::move(data), std::move(response), std::move(error)};
        if (!ServerSwitches::keepUserRecord(*store, outcome))
          request->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
      });
}
