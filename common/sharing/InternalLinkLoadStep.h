// One load step of both generations' internal-link screens: the request
// run on the session road (nothing built stops the load at once); a failure
// stops the load (`stop` on the main queue) and goes to the request's own
// check; an answer without a body
// stops it too; any other answer goes, parsed (nothing for a body that is
// not JSON), to `answered` on the main queue.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/foundation/URLRequest.h"
#include "platform/foundation/Value.h"

class BaseRequestCore;

namespace InternalLinkLoadStep {

void run(const std::shared_ptr<BaseRequestCore>& request, const std::optional<ns::URLRequest>& built,
         std::function<void()> stop, std::function<void(const std::optional<ns::Value>& answer)> answered);

}  // namespace InternalLinkLoadStep
