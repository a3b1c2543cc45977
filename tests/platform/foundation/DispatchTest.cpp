#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/DispatchCore.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/PeerAnswering.h"
#include "platform/foundation/RunLoop.h"

namespace {

TEST(MainQueue, RunsBlocksInOrderWhenDrained) {
  std::vector<int> order;
  auto main = ns::DispatchQueue::main();
  for (int i = 0; i < 5; ++i) main->async([&order, i] { order.push_back(i); });
  EXPECT_TRUE(order.empty());
  EXPECT_EQ(ns::RunLoop::main().drain(), 5u);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(MainQueue, BackgroundWorkPostingBackIsDrainedToo) {
  std::vector<std::string> seen;
  auto q = ns::DispatchQueue::serial("test.serial");
  q->async([&] {
    ns::DispatchQueue::main()->async([&] { seen.push_back("from worker"); });
  });
  ns::RunLoop::main().drain();
  EXPECT_EQ(seen, (std::vector<std::string>{"from worker"}));
}

TEST(RunLoop, SpinsReentrantlyUntilConditionHolds) {
  bool done = false;
  std::vector<int> order;
  auto main = ns::DispatchQueue::main();
  main->async([&] {
    order.push_back(1);
    // A block that spins the loop itself, as a synchronous caller does.
    ns::RunLoop::main().runUntil([&] { return done; });
    order.push_back(4);
  });
  main->async([&] { order.push_back(2); });
  main->async([&] {
    order.push_back(3);
    done = true;
  });
  ns::RunLoop::main().drain();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

// A transfer's end queues its work and then lets its token go, as a URL
// task's does: the wait returns only once that work has run, however soon
// after the token goes the main thread looks.
TEST(RunLoop, RunUntilIdleRunsWhatATransferQueuedBeforeItsTokenWent) {
  for (int round = 0; round < 100; ++round) {
    SCOPED_TRACE(round);
    auto token = std::make_shared<ns::ActivityToken>("a transfer");
    bool answered = false;
    std::thread transfer([&token, &answered] {
      ns::DispatchQueue::main()->async([&answered] { answered = true; });
      token.reset();
    });
    EXPECT_EQ(ns::RunLoop::main().runUntilIdle(), 1u);
    EXPECT_TRUE(answered);
    EXPECT_EQ(ns::ActivityToken::liveCount(), 0u);
    transfer.join();
  }
}

// Work put off until the program rests runs neither in a drain nor in a wait
// for a condition (work still under way), only once the loop waits for the
// outside with nothing to run, or a caller says the program is at rest; once.
TEST(RunLoop, WorkPutOffUntilRestRunsOnlyOnceTheLoopHasNothingToDo) {
  auto& loop = ns::RunLoop::main();
  std::vector<std::string> ran;
  std::mutex m;
  std::condition_variable cv;
  bool rested = false;
  loop.performAtRest([&] {
    ran.push_back("rest");
    {
      std::lock_guard lock(m);
      rested = true;
    }
    cv.notify_all();
    loop.stop();
  });
  ns::DispatchQueue::main()->async([&] { ran.push_back("queued"); });
  loop.drain();
  // The loop waits for another thread's answer.
  std::atomic<bool> answered{false};
  std::thread worker;
  loop.runUntil([&] {
    if (!worker.joinable())
      worker = std::thread([&answered] {
        answered = true;
        ns::RunLoop::wakeUp();
      });
    return answered.load();
  });
  worker.join();
  loop.runUntilIdle();
  EXPECT_EQ(ran, (std::vector<std::string>{"queued"})) << "a drain or a wait for a condition is no rest";

  // The loop waits for the outside: what waited for rest runs first (and
  // here ends the loop; should it never run, the guard does).
  ns::DispatchQueue::main()->async([&] { ran.push_back("before the wait"); });
  std::thread guard([&] {
    std::unique_lock lock(m);
    if (!cv.wait_for(lock, std::chrono::seconds(30), [&] { return rested; }))
      ns::DispatchQueue::main()->async([&loop] { loop.stop(); });
  });
  loop.run();
  guard.join();
  EXPECT_EQ(ran, (std::vector<std::string>{"queued", "before the wait", "rest"}));

  // Said by a caller that brought the program to rest; nothing runs twice.
  loop.performAtRest([&] { ran.push_back("told"); });
  EXPECT_EQ(loop.restReached(), 1u);
  EXPECT_EQ(loop.restReached(), 0u);
  loop.drain();
  EXPECT_EQ(ran, (std::vector<std::string>{"queued", "before the wait", "rest", "told"}));
}

TEST(RunLoop, RunBeforeADateWithAnEmptyQueueWaitsForThatDate) {
  ns::Clock::setAutoAdvance(true);
  const double before = ns::Clock::now();
  EXPECT_FALSE(ns::RunLoop::main().runMode_beforeDate(ns::Date::date().dateByAddingTimeInterval(3)));
  EXPECT_DOUBLE_EQ(ns::Clock::now(), before + 3.0);
  bool ran = false;
  ns::DispatchQueue::main()->after(1.0, [&] { ran = true; });
  EXPECT_TRUE(ns::RunLoop::main().runMode_beforeDate(ns::Date::date().dateByAddingTimeInterval(10)));
  EXPECT_TRUE(ran);
  ns::Clock::setAutoAdvance(false);
}

TEST(VirtualClock, DispatchAfterFiresOnlyWhenTimePasses) {
  std::vector<std::string> fired;
  auto main = ns::DispatchQueue::main();
  main->after(2.0, [&] { fired.push_back("2s"); });
  main->after(1.0, [&] { fired.push_back("1s"); });
  ns::Clock::advance(0.999);
  EXPECT_TRUE(fired.empty());
  ns::Clock::advance(0.001);
  EXPECT_EQ(fired, (std::vector<std::string>{"1s"}));
  const double before = ns::Clock::now();
  ns::Clock::advance(5);
  EXPECT_EQ(fired, (std::vector<std::string>{"1s", "2s"}));
  EXPECT_DOUBLE_EQ(ns::Clock::now(), before + 5.0);
}

TEST(VirtualClock, WorkScheduledByATimerInsideTheWindowFiresInOrder) {
  const double start = ns::Clock::now();
  std::vector<double> at;
  ns::DispatchQueue::main()->after(1.0, [&] {
    at.push_back(ns::Clock::now() - start);
    ns::DispatchQueue::main()->after(1.5, [&] { at.push_back(ns::Clock::now() - start); });
  });
  ns::Clock::advance(10);
  EXPECT_EQ(at, (std::vector<double>{1.0, 2.5}));
}

// Steps that add up to a delay reach what is due at that delay, wherever the
// clock stands when it is asked for: a test stepping a screen 0.02 s at a time
// meets the 600 ms timer on its thirtieth step, never a step later.
TEST(VirtualClock, StepsThatAddUpToADelayReachWhatIsDueAtIt) {
  struct Row {
    double step;
    int count;
  };
  const Row rows[] = {{0.1, 6}, {0.02, 30}, {0.3, 7}, {0.001, 2000}, {0.25, 8}};
  for (const Row& r : rows) {
    // Wherever earlier tests and steps left it.
    for (int start = 0; start < 25; ++start) {
      SCOPED_TRACE(testing::Message() << r.step << " s x " << r.count << " from t=" << ns::Clock::now());
      const double delay = r.step * r.count;
      int delayed = 0;
      int timed = 0;
      ns::DispatchQueue::main()->after(delay, [&] { ++delayed; });
      auto timer = ns::Timer::scheduledTimerWithTimeInterval(delay, false, [&](ns::Timer&) { ++timed; });
      for (int i = 0; i + 1 < r.count; ++i) ns::Clock::advance(r.step);
      EXPECT_EQ(delayed + timed, 0) << "fired a step early";
      ns::Clock::advance(r.step);
      EXPECT_EQ(delayed, 1);
      EXPECT_EQ(timed, 1);
      timer->invalidate();
      ns::Clock::advance(0.37 + 0.013 * start);
    }
  }
}

TEST(Timer, RepeatingTimerFiresEachIntervalUntilInvalidated) {
  int fires = 0;
  auto t = ns::Timer::scheduledTimerWithTimeInterval(1.0, true, [&](ns::Timer& timer) {
    if (++fires == 3) timer.invalidate();
  });
  ns::Clock::advance(2.5);
  EXPECT_EQ(fires, 2);
  ns::Clock::advance(10);
  EXPECT_EQ(fires, 3);
  EXPECT_FALSE(t->isValid());
}

TEST(Timer, OneShotTimerCanBeInvalidatedBeforeItFires) {
  int fires = 0;
  auto t = ns::Timer::scheduledTimerWithTimeInterval(3.0, false, [&](ns::Timer&) { ++fires; });
  ns::Clock::advance(2);
  t->invalidate();
  ns::Clock::advance(5);
  EXPECT_EQ(fires, 0);
  auto u = ns::Timer::scheduledTimerWithTimeInterval(3.0, false, [&](ns::Timer&) { ++fires; });
  ns::Clock::advance(3);
  EXPECT_EQ(fires, 1);
  EXPECT_FALSE(u->isValid());
}

TEST(Semaphore, TimedWaitEndsWhenTheVirtualClockPassesItsTimeOut) {
  ns::Semaphore sem(0);
  std::atomic<int> result{-1};
  auto q = ns::DispatchQueue::serial("waiter");
  q->async([&] { result = sem.wait(5.0) ? 1 : 0; });
  // The waiter is parked until time moves; advance past its time-out.
  ns::RunLoop::main().drain();
  EXPECT_EQ(result.load(), -1);
  ns::Clock::advance(5.0);
  ns::RunLoop::main().runUntil([&] { return result.load() != -1; });
  EXPECT_EQ(result.load(), 0);
}

// A change wakes only the threads whose wait it can end: blocks on another
// queue, and time that stops short of a waiter's deadline, leave it asleep.
TEST(Wakeups, OnlyTheWaitAChangeEndsIsWoken) {
  auto& g = ns::detail::global();
  auto wakeups = [&] {
    std::lock_guard<std::mutex> lock(g.m);
    return g.sleeperWakeups;
  };
  auto asleep = [&] {
    std::lock_guard<std::mutex> lock(g.m);
    return g.sleepers.size();
  };
  ns::Semaphore sem(0);
  std::atomic<int> result{-1};
  auto parked = ns::DispatchQueue::serial("parked waiter");
  parked->async([&] { result = sem.wait(5.0) ? 1 : 0; });
  ns::RunLoop::main().runUntil([&] { return asleep() == 1; });

  const auto before = wakeups();
  auto busy = ns::DispatchQueue::serial("unrelated work");
  ns::Group group;
  std::atomic<int> ran{0};
  for (int i = 0; i < 200; ++i) group.async(busy, [&] { ++ran; });
  EXPECT_TRUE(group.wait());
  ns::Clock::advance(1.0);
  EXPECT_EQ(ran.load(), 200);
  EXPECT_EQ(result.load(), -1);
  // The main thread's own wait for the group ends once (a change or two more
  // may find it not yet running); the parked waiter never hears of it.
  EXPECT_LE(wakeups() - before, 4u);

  const auto beforeDeadline = wakeups();
  ns::Clock::advance(4.0);
  ns::RunLoop::main().runUntil([&] { return result.load() != -1; });
  EXPECT_EQ(result.load(), 0);
  EXPECT_GE(wakeups() - beforeDeadline, 1u);
}

TEST(Semaphore, SignalReleasesAWaiterOnAnotherThread) {
  ns::Semaphore sem(0);
  std::atomic<bool> got{false};
  ns::DispatchQueue::global()->async([&] { got = sem.wait(); });
  sem.signal();
  ns::RunLoop::main().runUntil([&] { return got.load(); });
  EXPECT_TRUE(got.load());
}

TEST(SyncDispatch, OntoTheQueueOneRunsOnFailsLoudly) {
  EXPECT_THROW(ns::DispatchQueue::main()->sync([] {}), ns::DispatchError);
  auto q = ns::DispatchQueue::serial("self");
  std::atomic<int> outcome{0};
  q->async([&] {
    try {
      q->sync([] {});
      outcome = 1;
    } catch (const ns::DispatchError&) {
      outcome = 2;
    }
  });
  ns::RunLoop::main().drain();
  EXPECT_EQ(outcome.load(), 2);
}

TEST(SyncDispatch, WorkerSyncOntoMainRunsWhileMainSpins) {
  std::atomic<bool> ran{false};
  std::atomic<bool> done{false};
  ns::DispatchQueue::global()->async([&] {
    ns::DispatchQueue::main()->sync([&] { ran = ns::isMainThread(); });
    done = true;
  });
  ns::RunLoop::main().runUntil([&] { return done.load(); });
  EXPECT_TRUE(ran.load());
}

TEST(OperationQueue, WidthOneNeverOverlaps) {
  auto q = ns::OperationQueue::create("uploads");
  q->setMaxConcurrentOperationCount(1);
  std::atomic<int> inside{0};
  std::atomic<int> maxInside{0};
  std::atomic<int> done{0};
  // The first operation stays inside until every other one was added (a
  // count of yields in every operation never ended on a core shared with
  // busy loops).
  ns::Semaphore allAdded(0);
  for (int i = 0; i < 20; ++i) {
    q->addOperationWithBlock([&, i] {
      int now = ++inside;
      int prev = maxInside.load();
      while (now > prev && !maxInside.compare_exchange_weak(prev, now)) {
      }
      if (i == 0) {
        allAdded.wait();
        // A wider queue's next worker is given a while to enter; a right
        // queue passes however short that while is.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
        while (inside.load() == 1 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
      }
      --inside;
      ++done;
    });
  }
  allAdded.signal();
  q->waitUntilAllOperationsAreFinished();
  EXPECT_EQ(done.load(), 20);
  EXPECT_EQ(maxInside.load(), 1);
}

TEST(OperationQueue, WiderQueueRunsOperationsAtOnce) {
  auto q = ns::OperationQueue::create("requests");
  q->setMaxConcurrentOperationCount(3);
  ns::Semaphore allIn(0);
  ns::Semaphore release(0);
  for (int i = 0; i < 3; ++i) {
    q->addOperationWithBlock([&] {
      allIn.signal();
      release.wait();
    });
  }
  // All three must be inside at once, or these waits never end.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(allIn.wait(10));
  for (int i = 0; i < 3; ++i) release.signal();
  q->waitUntilAllOperationsAreFinished();
  EXPECT_EQ(q->operationCount(), 0u);
}

TEST(OperationQueue, CancelledOperationsDoNotRun) {
  auto q = ns::OperationQueue::create("cancel");
  q->setSuspended(true);
  std::atomic<int> ran{0};
  for (int i = 0; i < 4; ++i) q->addOperationWithBlock([&] { ++ran; });
  q->cancelAllOperations();
  q->setSuspended(false);
  q->waitUntilAllOperationsAreFinished();
  EXPECT_EQ(ran.load(), 0);
}

TEST(Group, NotifiesOnceAllWorkLeft) {
  ns::Group group;
  std::atomic<int> count{0};
  bool notified = false;
  for (int i = 0; i < 5; ++i) group.async(ns::DispatchQueue::global(), [&] { ++count; });
  group.notify(ns::DispatchQueue::main(), [&] { notified = true; });
  ns::RunLoop::main().runUntil([&] { return notified; });
  EXPECT_EQ(count.load(), 5);
}

TEST(Deadlock, EveryThreadWaitingWithNothingScheduledIsReported) {
  ns::Semaphore never(0);
  try {
    never.wait();
    FAIL() << "the wait returned";
  } catch (const ns::DispatchError& e) {
    std::string report = e.what();
    EXPECT_NE(report.find("deadlock"), std::string::npos) << report;
    EXPECT_NE(report.find("main thread waits: semaphore"), std::string::npos) << report;
    EXPECT_NE(report.find("DispatchTest.cpp"), std::string::npos) << report;
  }
}

TEST(Deadlock, WorkerAndMainWaitingOnEachOtherAreBothNamed) {
  ns::Semaphore mainWaits(0);
  ns::Semaphore workerWaits(0);
  auto q = ns::DispatchQueue::serial("com.test.worker");
  q->async([&] {
    workerWaits.wait();
    mainWaits.signal();
  });
  try {
    mainWaits.wait();
    FAIL() << "the wait returned";
  } catch (const ns::DispatchError& e) {
    std::string report = e.what();
    EXPECT_NE(report.find("[com.test.worker] waits: semaphore"), std::string::npos) << report;
    EXPECT_NE(report.find("main thread waits"), std::string::npos) << report;
  }
  workerWaits.signal();
  ns::RunLoop::main().drain();
}

TEST(Deadlock, AutoAdvanceEndsATimedWaitInsteadOfStalling) {
  ns::Clock::setAutoAdvance(true);
  ns::Semaphore sem(0);
  const double before = ns::Clock::now();
  EXPECT_FALSE(sem.wait(30));
  EXPECT_GE(ns::Clock::now() - before, 30.0);
  ns::Clock::setAutoAdvance(false);
}

// A process the machine did not run for a while (a loaded machine's pause, a
// stopped process) was not quiet meanwhile: none of its threads could act.
// Neither the watchdog nor the silent-network rule may count that time.
TEST(Watchdog, APauseOfTheWholeProcessIsNotQuietTime) {
  struct Case {
    const char* name;
    bool transfer;   // a token in flight
    bool scheduled;  // a timer ahead
  } cases[] = {
      {"a silent transfer with a deadline ahead", true, true},
      {"a wait with a timer ahead", false, true},
      {"a wait with nothing scheduled", false, false},
  };
  auto& g = ns::detail::global();
  ns::Clock::setStallLimit(5);
  ns::Clock::setNetworkWaitLimit(5);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<ns::ActivityToken> transfer;
    if (c.transfer) transfer = std::make_unique<ns::ActivityToken>("a transfer that sends nothing");
    std::shared_ptr<ns::Timer> timer;
    if (c.scheduled) timer = ns::Timer::scheduledTimerWithTimeInterval(10, false, [](ns::Timer&) {});
    const double before = ns::Clock::now();
    std::atomic<bool> resumed{false};
    std::thread machine([&] {
      std::unique_lock<std::mutex> lock(g.m);
      g.lookCv.wait(lock, [&] { return !g.mainActive; });
      // The process stops for a minute and a half while the main thread waits.
      g.realSkewForTesting = g.realSkewForTesting.load() + 90;
      const auto looked = g.timekeeperLooks;
      g.lookCv.wait(lock, [&] { return g.timekeeperLooks > looked; });
      resumed = true;
      g.changed();
    });
    EXPECT_NO_THROW(ns::RunLoop::main().runUntil([&] { return resumed.load(); }));
    machine.join();
    EXPECT_EQ(ns::Clock::now(), before);
    if (timer) timer->invalidate();
  }
  ns::Clock::setStallLimit(30);
  ns::Clock::setNetworkWaitLimit(30);
}

// A peer of the process at work on an answer (a local server's thread) is
// no silence of the network: however long a busy machine keeps it from
// answering, the clock waits for the answer, not for the next deadline (a
// request's time-out). Once nobody works on it, the transfer is silent.
TEST(Watchdog, APeerAtWorkOnAnAnswerIsNoSilence) {
  auto& g = ns::detail::global();
  ns::Clock::setNetworkWaitLimit(0.5);
  auto transfer = std::make_unique<ns::ActivityToken>("a transfer a peer answers slowly");
  auto timer = ns::Timer::scheduledTimerWithTimeInterval(10, false, [](ns::Timer&) {});
  const double before = ns::Clock::now();
  std::atomic<bool> answered{false};
  std::thread peer([&] {
    ns::PeerAnswering working;
    std::unique_lock<std::mutex> lock(g.m);
    g.lookCv.wait(lock, [&] { return !g.mainActive; });
    // The answer takes twice the silence the network rule waits for, in
    // looks of the timekeeper at the process.
    const auto looked = g.timekeeperLooks;
    g.lookCv.wait(lock, [&] { return g.timekeeperLooks > looked + 20; });
    answered = true;
    g.changed();
  });
  EXPECT_NO_THROW(ns::RunLoop::main().runUntil([&] { return answered.load(); }));
  peer.join();
  EXPECT_EQ(ns::Clock::now(), before);
  EXPECT_NO_THROW(ns::RunLoop::main().runUntil([&] { return ns::Clock::now() > before; }));
  EXPECT_GE(ns::Clock::now(), before + 10);
  timer->invalidate();
  ns::Clock::setNetworkWaitLimit(30);
}

// A stand-in for the network, on a thread of its own, under one token: at
// each look of the timekeeper it moves bytes (or not) and lets the look
// stand for half a second of the process's run, for `looks` looks or
// until `stop` holds; `atLook(n)` runs (without the lock) before the n-th.
// Paced by the timekeeper's looks, it counts the same on any machine.
void standInNetwork(int looks, bool bytes, const std::atomic<bool>& stop, std::atomic<bool>& ended,
                    const std::function<void(int)>& atLook = nullptr) {
  auto& g = ns::detail::global();
  {
    ns::ActivityToken transfer("requests one after another");
    for (int n = 0; n < looks && !stop; ++n) {
      if (atLook) atLook(n);
      std::unique_lock<std::mutex> lock(g.m);
      if (bytes) ns::ActivityToken::noteProgress();
      g.realSkewForTesting = g.realSkewForTesting.load() + 0.5;
      const auto looked = g.timekeeperLooks;
      g.lookCv.wait(lock, [&] { return stop || g.timekeeperLooks > looked; });
    }
  }
  std::lock_guard<std::mutex> lock(g.m);
  ended = true;
  g.changed();
}

// The program's own "later" (a delayed block, a one-shot timer) comes while
// its requests keep the network busy (a batch of them on a queue of its
// own), after as long as the real clock takes to reach it, as on a device;
// anything else (a repeating timer, a time-out) still waits for silence.
TEST(VirtualClock, TheProgramsOwnDelayedWorkComesWhileRequestsKeepTheNetworkBusy) {
  struct Case {
    const char* name;
    bool work;
  } cases[] = {{"a delayed block", true}, {"a one-shot timer", true}, {"a repeating timer", false}};
  int row = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::atomic<bool> fired{false};
    std::atomic<bool> ended{false};
    // Read as it comes: the stand-in network ends as soon as it sees it.
    std::atomic<bool> firedWhileBusy{false};
    const auto fire = [&] {
      firedWhileBusy = !ended.load();
      fired = true;
    };
    const double before = ns::Clock::now();
    std::shared_ptr<ns::Timer> timer;
    if (row++ == 0)
      ns::dispatchAfter(0.2, ns::DispatchQueue::main(), fire);
    else
      timer = ns::Timer::scheduledTimerWithTimeInterval(0.2, !c.work, [&](ns::Timer&) { fire(); });
    // Bytes move between every two looks, for ten seconds of the process's
    // run at most: the network is never silent.
    std::thread requests([&] { standInNetwork(20, true, fired, ended); });
    EXPECT_NO_THROW(ns::RunLoop::main().runUntil([&] { return fired.load() || ended.load(); }));
    requests.join();
    EXPECT_EQ(firedWhileBusy.load(), c.work);
    EXPECT_DOUBLE_EQ(ns::Clock::now(), c.work ? before + 0.2 : before);
    if (timer) timer->invalidate();
  }
}

// Entries that come and go before the program's own "later" (a request's
// time-out set and cancelled with each request of a batch) take none of the
// busy time it has counted since it was asked for.
TEST(VirtualClock, TheProgramsDelayedWorkKeepsItsBusyTimeWhileEntriesComeAndGoBeforeIt) {
  std::atomic<bool> fired{false};
  std::atomic<bool> ended{false};
  std::atomic<bool> firedWhileBusy{false};
  const double before = ns::Clock::now();
  ns::dispatchAfter(2, ns::DispatchQueue::main(), [&] {
    firedWhileBusy = !ended.load();
    fired = true;
  });
  std::shared_ptr<ns::Timer> earlier;
  std::thread requests([&] {
    // A minute of the process's run at most (a look the main thread was busy
    // in counts nothing, and a loaded machine has many); every two looks (a
    // second) an entry due before the work comes or goes, so a count that
    // restarted with the first entry would never reach the work's two
    // seconds, however long it ran.
    standInNetwork(120, true, fired, ended, [&](int n) {
      if (n % 4 == 1) earlier = ns::Timer::scheduledTimerWithTimeInterval(1, true, [](ns::Timer&) {});
      if (n % 4 == 3 && earlier) earlier->invalidate(), earlier.reset();
    });
  });
  EXPECT_NO_THROW(ns::RunLoop::main().runUntil([&] { return fired.load() || ended.load(); }));
  requests.join();
  if (earlier) earlier->invalidate();
  EXPECT_TRUE(firedWhileBusy.load());
  EXPECT_DOUBLE_EQ(ns::Clock::now(), before + 2);
}

// What counts towards the program's own "later" is the network moving bytes
// after the work was asked for: neither a busy spell before it (the clock
// still where it was) nor a token that moves nothing (a web page's engine
// at work) brings it, however long the machine takes.
TEST(VirtualClock, TheProgramsDelayedWorkCountsOnlyTheNetworksBusyTimeSinceItWasAsked) {
  struct Case {
    const char* name;
    int askedAtLook, looks;  // of the stand-in network
    bool bytes;
  } cases[] = {{"asked after twelve seconds of requests", 24, 29, true},
               {"while a token moves nothing for fifteen seconds", 0, 30, false}};
  ns::Clock::setNetworkWaitLimit(100);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::atomic<bool> fired{false};
    std::atomic<bool> ended{false};
    const double before = ns::Clock::now();
    // Asked for ten seconds later; a look counts a second at most, so what
    // follows the asking stays short of it on any machine.
    std::thread requests([&] {
      standInNetwork(c.looks, c.bytes, fired, ended, [&](int n) {
        if (n == c.askedAtLook) ns::dispatchAfter(10, ns::DispatchQueue::main(), [&] { fired = true; });
      });
    });
    EXPECT_NO_THROW(ns::RunLoop::main().runUntil([&] { return fired.load() || ended.load(); }));
    requests.join();
    EXPECT_FALSE(fired.load()) << "the work came before its time";
    EXPECT_EQ(ns::Clock::now(), before);
    ns::Clock::advance(10);
    EXPECT_TRUE(fired.load());
  }
  ns::Clock::setNetworkWaitLimit(30);
}

}  // namespace

namespace {

struct Store {
  int loads = 0;
  std::shared_ptr<Store> seenDuringLoad;
};

ns::SharedInstance<Store>& storeInstance() {
  static ns::SharedInstance<Store> instance;
  return instance;
}

std::shared_ptr<Store> sharedStore() {
  return storeInstance().get([] { return std::make_shared<Store>(); },
                             [](Store& s) {
                               ++s.loads;
                               // Loading asks for the shared instance again, as the settings
                               // rule of the system's stores does.
                               s.seenDuringLoad = sharedStore();
                             });
}

TEST(SharedInstance, ReentryDuringLoadingGetsTheInstanceBeingSetUp) {
  auto a = sharedStore();
  auto b = sharedStore();
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->loads, 1);
  EXPECT_EQ(a->seenDuringLoad, a);
  a->seenDuringLoad.reset();
}

TEST(SharedInstance, ConcurrentFirstCallsMakeOneInstance) {
  ns::SharedInstance<int> instance;
  std::atomic<int> made{0};
  std::vector<std::shared_ptr<int>> got(8);
  ns::Group group;
  for (int i = 0; i < 8; ++i)
    group.async(ns::DispatchQueue::global(), [&, i] {
      got[i] = instance.get([&] {
        ++made;
        return std::make_shared<int>(7);
      });
    });
  group.wait();
  EXPECT_EQ(made.load(), 1);
  for (auto& p : got) EXPECT_EQ(p, got[0]);
}

// A forgotten instance gives way to a new one and stays alive for what
// still reaches it by reference, while nothing holds it.
TEST(SharedInstance, AForgottenInstanceIsMadeAnewAndTheOldOneLivesOn) {
  ns::SharedInstance<int> instance;
  std::weak_ptr<int> first = instance.get([] { return std::make_shared<int>(1); });
  instance.forgetKeepingAlive();
  EXPECT_FALSE(instance.peek());
  EXPECT_FALSE(first.expired());
  EXPECT_EQ(*instance.get([] { return std::make_shared<int>(2); }), 2);
  instance.forgetKeepingAlive();
  instance.forgetKeepingAlive();  // nothing to forget
  EXPECT_FALSE(instance.peek());
}

}  // namespace
