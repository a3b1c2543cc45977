// The program's own clock: delayed blocks, timers, timed waits, run-loop
// dates and request time-outs on real time, with intervals of a fraction of
// a second. Nothing here moves time; each test waits on the run loop.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"
#include "tests/platform/foundation/URLLoadingTestSupport.h"
#include "tests/support/TestServer.h"

namespace {

using Steady = std::chrono::steady_clock;

double secondsSince(Steady::time_point start) {
  return std::chrono::duration<double>(Steady::now() - start).count();
}

TEST(RealClock, IsTheProcessClockAndItsDateIsTheMachines) {
  EXPECT_FALSE(ns::Clock::isVirtual());
  EXPECT_NEAR(ns::Date::date().timeIntervalSince1970(), ns::Date::realDate().timeIntervalSince1970(), 1.0);
  EXPECT_THROW(ns::Clock::advance(1), ns::DispatchError);
}

TEST(RealClock, DelayedBlocksRunInDeadlineOrderOnceTheirTimeHasCome) {
  const auto start = Steady::now();
  const double clockStart = ns::Clock::now();
  std::vector<std::string> fired;
  std::vector<double> at;
  auto main = ns::DispatchQueue::main();
  main->after(0.3, [&] {
    fired.push_back("0.3");
    at.push_back(ns::Clock::now() - clockStart);
  });
  ns::dispatchAfter(0.1, main, [&] {
    fired.push_back("0.1");
    at.push_back(ns::Clock::now() - clockStart);
  });
  ns::RunLoop::main().runUntil([&] { return fired.size() == 2; });
  EXPECT_EQ(fired, (std::vector<std::string>{"0.1", "0.3"}));
  EXPECT_GE(at[0], 0.1);
  EXPECT_GE(at[1], 0.3);
  EXPECT_GE(secondsSince(start), 0.3);
}

TEST(RealClock, TimersRepeatUntilInvalidatedAndAnInvalidatedOneNeverFires) {
  const auto start = Steady::now();
  int repeats = 0;
  bool cancelledFired = false;
  bool done = false;
  auto cancelled = ns::Timer::scheduledTimerWithTimeInterval(0.1, false, [&](ns::Timer&) { cancelledFired = true; });
  cancelled->invalidate();
  auto repeating = ns::Timer::scheduledTimerWithTimeInterval(0.05, true, [&](ns::Timer& t) {
    if (++repeats == 4) t.invalidate();
  });
  auto last = ns::Timer::scheduledTimerWithTimeInterval(0.3, false, [&](ns::Timer&) { done = true; });
  // A busy machine may skip a repeat that came too late, never add one.
  ns::RunLoop::main().runUntil([&] { return done && repeats == 4; });
  EXPECT_FALSE(repeating->isValid());
  EXPECT_FALSE(cancelledFired);
  EXPECT_FALSE(last->isValid());
  EXPECT_GE(secondsSince(start), 0.3);
}

TEST(RealClock, TimedWaitsEndWhenTheirTimeIsUp) {
  ns::Semaphore never(0);
  auto start = Steady::now();
  EXPECT_FALSE(never.wait(0.2));
  EXPECT_GE(secondsSince(start), 0.2);

  ns::Semaphore signalled(0);
  ns::dispatchAfter(0.1, ns::DispatchQueue::global(), [&] { signalled.signal(); });
  start = Steady::now();
  EXPECT_TRUE(signalled.wait(5));
  EXPECT_LT(secondsSince(start), 5.0);

  start = Steady::now();
  EXPECT_FALSE(ns::RunLoop::main().runMode_beforeDate(ns::Date::date().dateByAddingTimeInterval(0.2)));
  EXPECT_GE(secondsSince(start), 0.2);
}

// A request whose server holds the answer ends in its time-out, after that
// much real time, and not before.
TEST(RealClock, ARequestTimesOutAfterItsInterval) {
  corvane::test::TestServer server;
  server.answerJSON("/dir", "list", ns::Dictionary{});
  auto hold = server.hold("/dir", "list");
  ns::URLRequest request(server.url("/dir", "list"));
  request.setTimeoutInterval(0.4);
  const auto start = Steady::now();
  auto r = urltest::runData(
      ns::URLSession::sessionWithConfiguration(ns::URLSessionConfiguration::defaultSessionConfiguration()), request);
  EXPECT_EQ(r->code(), ns::NSURLErrorTimedOut);
  EXPECT_GE(secondsSince(start), 0.4);
  hold.release();
}

}  // namespace
