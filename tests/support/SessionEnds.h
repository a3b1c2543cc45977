// Waiting for a URL task's end to reach its session without running the main
// queue, where the session's events go: the moment a person's tap can come
// between a transfer's end and the events that tell it.
#pragma once

#include <chrono>

#include "platform/foundation/URLSessionCore.h"
#include "platform/foundation/URLSessionTask.h"

namespace corvane::test {

// True once the task has ended on the network's side; false when the
// real-time bound (a safety net, never a timing) passed first.
inline bool sessionHasTheEndOf(const ns::URLSessionTaskPtr& task,
                               std::chrono::milliseconds bound = std::chrono::seconds(20)) {
  const auto until = std::chrono::steady_clock::now() + bound;
  while (task->state() != ns::NSURLSessionTaskStateCompleted) {
    if (std::chrono::steady_clock::now() > until) return false;
    // A whole pass of the network's loop: a byte that arrived is read.
    ns::detail::NetworkEngine::shared().settle(std::chrono::milliseconds(100));
  }
  return true;
}

}  // namespace corvane::test
