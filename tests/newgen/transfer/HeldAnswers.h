// Waiting for requests the local server holds while the main queue runs: the
// upload steps need the main queue, and a hold catches its requests on the
// server's own threads.
#pragma once

#include <chrono>
#include <cstddef>

#include "tests/support/TestServer.h"

namespace corvane::test {

// Runs the main queue until the hold has caught `n` requests in all; false
// when its real-time bound (a safety net, never a timing) passed first.
inline bool runMainUntilHeld(const TestServer::Hold& held, std::size_t n) {
  return held.runMainUntilHeld(n, std::chrono::minutes(5));
}

}  // namespace corvane::test
