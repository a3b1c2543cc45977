// Waiting for requests the local server holds while the main queue runs: the
// upload steps need the main queue, and a hold catches its requests on the
// server's own threads.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <thread>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/TestServer.h"

namespace corvane::test {

// Runs the main queue until the hold has caught `n` requests in all; false
// when its real-time bound (a safety net, never a timing) passed first.
inline bool runMainUntilHeld(const TestServer::Hold& held, std::size_t n) {
  auto caught = std::make_shared<std::atomic<int>>(-1);
  std::thread waker([&held, n, caught] {
    *caught = held.waitUntilHeld(n, std::chrono::minutes(5)) ? 1 : 0;
    ns::DispatchQueue::main()->async([] {});
  });
  ns::RunLoop::main().runUntil([caught] { return caught->load() >= 0; });
  waker.join();
  return caught->load() == 1;
}

}  // namespace corvane::test
