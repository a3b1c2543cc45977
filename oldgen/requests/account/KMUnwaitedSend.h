// Old account requests nobody waits for: each goes on a URL session of its
// own, a failed answer goes to the request's own check on that session's
// queue, and the request leaves the live list when the exchange has ended.
// Failed is what the request's judge row takes for no success. The answer is
// read no further than the request's bound (its form's, or the lower one it
// was built with); a longer one fails as an answer that cannot be read.
#pragma once

#include <memory>

#include "oldgen/request/KMBaseRequest.h"

namespace TransferAnswers {
struct Row;
}

// `row` belongs to the generation's table, which outlives the exchange.
void sendWithoutWaiting(const std::shared_ptr<KMBaseRequest>& request, const ns::URLRequest& built,
                        const TransferAnswers::Row& row);
