// The work a test left for later (a start decision half a second after an
// upload's end, a delayed save) run at the test's end, while its fixture
// still stands: the virtual clock is the process's, so left alone it would
// fall due inside the next test of the same process.
#pragma once

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"

namespace corvane::test {

// Moves the clock to each one-shot delayed block or timer due within
// `bound` seconds and runs what it queued on the main queue.
inline void runWorkLeftForLater(double bound = 2) {
  const double until = ns::Clock::now() + bound;
  for (double next = ns::Clock::nextWorkDeadline(); next >= 0 && next <= until; next = ns::Clock::nextWorkDeadline())
    ns::Clock::advance(next > ns::Clock::now() ? next - ns::Clock::now() : 0);
  ns::RunLoop::main().drain();
}

}  // namespace corvane::test
