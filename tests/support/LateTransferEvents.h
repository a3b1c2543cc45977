// The late events of a download's task as its session delivers them: what a
// transfer stopped on the main queue may still be handed on the session's
// own queue.
#pragma once

#include <chrono>
#include <cstdint>
#include <future>
#include <memory>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/URLSession.h"
#include "platform/foundation/URLSessionTask.h"

namespace corvane::test {

// `events` write events of `bytes` each for the task, handed to the
// session's delegate on its own queue; returns once they were handled
// (false: not within the bound), without running the main queue, so
// whatever they sent there waits for it. A session delivering on the main
// queue has them handled here and now, on the main thread.
inline bool deliverLateWriteEvents(const ns::URLSessionPtr& session, const ns::URLSessionDownloadTaskPtr& task,
                                   int events, std::int64_t bytes, std::int64_t expected) {
  auto delegate = std::dynamic_pointer_cast<ns::URLSessionDownloadDelegate>(session->delegate());
  if (!delegate || !task) return false;
  auto handled = std::make_shared<std::promise<void>>();
  auto done = handled->get_future();
  const bool onMain = session->delegateQueue() == std::static_pointer_cast<ns::Executor>(ns::DispatchQueue::main());
  auto deliver = [=] {
    std::int64_t total = task->countOfBytesReceived();
    for (int i = 0; i < events; ++i) {
      total += bytes;
      delegate->URLSession_downloadTask_didWriteData_totalBytesWritten_totalBytesExpectedToWrite(session, task, bytes,
                                                                                              total, expected);
    }
    handled->set_value();
  };
  if (onMain)
    deliver();
  else
    session->delegateQueue()->async(deliver);
  return done.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
}

}  // namespace corvane::test
