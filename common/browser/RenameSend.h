// The rename request of both browsers, sent with the generation's request
// class: the main queue does not wait; the answer is examined on the
// request's queue (which tells the user of a failure), and the end is the
// main queue's.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "common/browser/BrowserEntries.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/URLRequest.h"
#include "platform/foundation/URLResponse.h"

class DocRelation;

namespace browser {

// `kept(result, data, response, error)` says whether the records take the
// new name; `ended(answered, keep)` runs on the main queue. False, with
// nothing sent, when the request cannot be built; `sending` runs just
// before it goes.
template <class RenameRequest, class Kept>
bool sendRename(const std::shared_ptr<RenameRequest>& request, const std::shared_ptr<DocRelation>& entry,
                const std::function<void()>& sending, Kept kept, std::function<void(bool answered, bool keep)> ended) {
  request->setOldName(nameOf(entry));
  std::optional<ns::URLRequest> built = request->getURLRequest();
  if (!built) return false;
  sending();
  const ns::URLRequest sent = *built;
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      sent, std::nullopt, std::nullopt,
      [request, sent, entry, kept, ended = std::move(ended)](std::optional<ns::Data> data,
                                                             ns::URLResponsePtr response, ns::ErrorPtr error) {
        const auto result =
            request->sendSynchronousRequest_rename_data_error_response_relation(sent, data, error, response, entry);
        const bool answered = result.body.has_value();
        const bool keep = answered && kept(result, data, response, error);
        ns::DispatchQueue::main()->async([ended, answered, keep] { ended(answered, keep); });
      });
  return true;
}

}  // namespace browser
