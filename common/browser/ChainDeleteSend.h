// One delete of the delete chain, sent with a generation's delete request
// (both have the same calls): "mutiDeletes", the answer handed to the chain
// with the request's own examination of a failure.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/browser/EntryDeleteChain.h"
#include "common/errors/ErrorMapping.h"
#include "common/request/AnsweredSuccess.h"
#include "common/request/BaseRequestCore.h"

namespace browser {

// `unbuilt` runs when the request could not be built.
template <class DeleteRequest>
void sendChainDelete(const std::shared_ptr<DeleteRequest>& request, const std::shared_ptr<DocRelation>& entry,
                     DeleteChainHost::DeleteAnswer answered, const std::function<void()>& unbuilt) {
  const std::optional<ns::URLRequest> built = request->getURLRequest();
  if (!built) return unbuilt();
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::string("mutiDeletes"), std::nullopt,
      [request, built, entry, answered](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        const RequestAnswer::ActionAnswer judged = RequestAnswer::judgeAction(RequestOutcome{data, response, error});
        answered(judged.succeeded, [request, built, entry, told = judged.forCheck] {
          return request->sendSynchronousRequest_data_error_response_relation(*built, told.data, told.error,
                                                                              told.response, entry);
        });
      });
}

}  // namespace browser
