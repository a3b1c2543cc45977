// One load step of both generations' internal-link screens: the request
// run on the session road (nothing built stops the load at once); an answer
// is taken only when it is the step's own (an object without "errcode"
// naming what the step reads); anything else stops the load (`stop` on the
// main queue) and goes to the request's own check, which tells it (a 200
// that is no answer as the server's failure). The step's answer goes to
// `answered` on the main queue.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "common/request/AnsweredSuccess.h"
#include "platform/foundation/URLRequest.h"
#include "platform/foundation/Value.h"

class BaseRequestCore;
namespace TransferAnswers {
struct Row;
}

namespace InternalLinkLoadStep {

// The entry's owners ("ownerinfos") and its permission entries
// ("perminfos"), each a list.
bool namesOwners(const ns::Dictionary& answer);
bool namesPermissions(const ns::Dictionary& answer);

void run(const std::shared_ptr<BaseRequestCore>& request, const std::optional<ns::URLRequest>& built,
         RequestAnswer::ActionProof proof, std::function<void()> stop,
         std::function<void(const ns::Value& answer)> answered);
// The same, the answer read by the step's judge row: what the row takes is
// the step's answer (a body that is no JSON object as one without members),
// and what it leaves untold only stops the load.
void run(const std::shared_ptr<BaseRequestCore>& request, const std::optional<ns::URLRequest>& built,
         const TransferAnswers::Row& row, std::function<void()> stop,
         std::function<void(const ns::Value& answer)> answered);

}  // namespace InternalLinkLoadStep
