// Requests that go on a URL session of their own instead of the data
// store's runner: the network flag is neither read nor set, the completion
// runs on the session's own serial queue, and the caller waits for it.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "common/request/BaseRequestCore.h"
#include "platform/foundation/URLSession.h"

namespace TransferAnswers {
struct Row;
}

// Sends `request` on a new session and waits until `handle` has run on the
// session's queue with the outcome; returns what `handle` returned. Off the
// main thread the wait has no bound of its own (the request's time-out ends
// the exchange); on the main thread it lasts at most the time-out plus
// BaseRequestCore::kMainQueueWaitMargin, then the task is cancelled, nothing
// is returned and the late outcome is not handled. `started` gets the task
// before it runs (for a holder that may cancel it).
std::optional<ns::Value> sendOnOwnSessionAndWait(const ns::URLRequest& request,
                                                 const ns::URLSessionConfiguration& configuration,
                                                 std::shared_ptr<ns::URLSessionDelegate> delegate,
                                                 std::function<std::optional<ns::Value>(const RequestOutcome&)> handle,
                                                 std::function<void(const ns::URLSessionDataTaskPtr&)> started = nullptr);

// The waiting send of a request that reads its own answer, read through
// its judge row (JudgedReading.h): the object of a success or of a refusal
// the row hands on; what goes to the request's check goes first to
// `failed`, when given; anything else gives nothing. The default session
// configuration.
std::optional<ns::Value> sendOnOwnSessionForAnswer(const std::shared_ptr<BaseRequestCore>& request,
                                                   const ns::URLRequest& built,
                                                   std::shared_ptr<ns::URLSessionDelegate> delegate,
                                                   const TransferAnswers::Row& row,
                                                   std::function<void(const RequestOutcome&)> failed = nullptr);
