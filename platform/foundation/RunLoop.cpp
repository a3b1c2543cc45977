/*
 * Runs main-queue blocks on the main thread and builds timers on top of them. Blocks are popped
 * under the global lock and run with it released, so they may queue work, touch timers or spin the
 * loop again. The run, drain and wait methods share that single step and differ in when they stop
 * and what they wait for. A due timer does not run its callback directly: its entry queues a block
 * on the main queue, which checks that the timer is still armed the same way. Shared state changes
 * under the global lock, followed by a change notice that wakes the waits.
 */
#include "platform/foundation/RunLoop.h"

#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/DispatchCore.h"

namespace ns {

namespace {

using detail::global;

// A scope object, so the mark is popped even when the block throws.
struct MainBlockMark {
  MainBlockMark() { detail::pushMainBlockMark(global().mainCore.get()); }
  ~MainBlockMark() { detail::popMainBlockMark(); }
};

// Pops and runs one main-queue block; the lock is released while it runs.
// Exceptions leave the block to the code that spins the loop.
bool runOneLocked(std::unique_lock<std::mutex>& lock) {
  auto& g = global();
  auto& items = g.mainCore->items;
  if (items.empty()) return false;
  Block block = std::move(items.front());
  items.pop_front();
  g.changed();
  lock.unlock();
  struct Relock {
    std::unique_lock<std::mutex>& l;
    ~Relock() { l.lock(); }
  } relock{lock};
  MainBlockMark mark;
  block();
  // The block's captures are destroyed here, while the lock is still released. Left to the end of
  // the scope, they would go after the relock, and a destructor that takes the global lock would
  // deadlock.
  block = nullptr;
  return true;
}

// Guarded by the global lock.
std::vector<Block>& atRest() {
  // Allocated once and never freed, so it stays usable while static objects are being destroyed.
  static auto* blocks = new std::vector<Block>;
  return *blocks;
}

// Global lock held. The blocks waiting for rest go to the main queue.
std::size_t queueAtRestLocked() {
  auto& waiting = atRest();
  const std::size_t n = waiting.size();
  if (n == 0) return 0;
  auto& g = global();
  for (auto& block : waiting) g.mainCore->items.push_back(std::move(block));
  waiting.clear();
  g.changed();
  return n;
}

void requireMain(const char* what) {
  if (!isMainThread()) throw DispatchError(std::string(what) + " runs on the main thread only");
}

}  // namespace

RunLoop& RunLoop::main() {
  static RunLoop* loop = new RunLoop;
  return *loop;
}

RunLoop& RunLoop::current() {
  requireMain("the run loop");
  return main();
}

void RunLoop::run() {
  requireMain("RunLoop::run");
  auto& g = global();
  std::unique_lock<std::mutex> lock(g.m);
  // Cleared on entry, so only a stop() made after this point ends the loop.
  stopped_ = false;
  while (!stopped_) {
    // One block per pass: a stop() called inside a block takes effect before the next one, and the
    // remaining blocks stay queued.
    if (runOneLocked(lock)) continue;
    if (queueAtRestLocked() != 0) continue;
    // Waiting for outside events is idle, not a stall.
    g.mainActive = false;
    g.mainDraining = true;
    g.changed();
    detail::sleepUntil(lock, [&] { return !g.mainCore->items.empty() || stopped_; });
    g.mainActive = true;
    g.mainDraining = false;
    g.changed();
  }
}

void RunLoop::stop() {
  auto& g = global();
  std::lock_guard<std::mutex> lock(g.m);
  stopped_ = true;
  g.changed();
}

void RunLoop::runUntil(const std::function<bool()>& condition, std::source_location where) {
  requireMain("RunLoop::runUntil");
  auto& g = global();
  for (;;) {
    std::uint64_t before;
    {
      std::lock_guard<std::mutex> lock(g.m);
      // Read before the condition. Say it is 7 and the condition is false, but another thread
      // makes a change meanwhile: the generation is then no longer 7, and the condition is read
      // again instead of sleeping through the change.
      before = g.gen;
    }
    // Called without the lock, since a condition may itself use functions that take it.
    if (condition()) return;
    std::unique_lock<std::mutex> lock(g.m);
    if (runOneLocked(lock)) continue;
    // What made the condition true may have happened while it was read.
    if (g.gen != before) continue;
    detail::ExpectingWait wait(lock, "run loop until a condition holds", where, true);
    const auto seen = g.gen;
    // Any change ends the wait, not just a queued block, because the condition may depend on
    // anything. The next pass reads it again.
    wait.setReady([&] { return g.gen != seen; });
    wait.sleep([&] { return g.gen != seen; });
    wait.check();
  }
}

bool RunLoop::runMode_beforeDate(Date limit, std::source_location where) {
  requireMain("RunLoop::runMode_beforeDate");
  auto& g = global();
  // Read before locking: the clock takes the same lock.
  const double wait = limit.timeIntervalSinceDate(Date::date());
  std::unique_lock<std::mutex> lock(g.m);
  if (g.mainCore->items.empty()) {
    if (wait <= 0) return false;
    // Shared with the scheduled entry, so the flag outlives this call for as long as the entry's
    // closure exists.
    auto passed = std::make_shared<bool>(false);
    std::uint64_t entry = 0;
    // A date a billion seconds or more away gets no entry at all; only a queued block ends that
    // wait.
    if (wait < 1e9) {
      detail::Entry e;
      e.fireLocked = [passed] { *passed = true; };
      entry = detail::scheduleLocked(g.now() + wait, std::move(e));
    }
    {
      detail::ExpectingWait w(lock, "run loop before a date", where, true);
      w.setReady([&] { return !g.mainCore->items.empty() || *passed; });
      w.sleep([&] { return !g.mainCore->items.empty() || *passed; });
      if (entry) detail::cancelLocked(entry);
      if (g.mainCore->items.empty() && !*passed) w.check();
    }
  }
  // The count is fixed first, so blocks queued by these blocks wait for the next pass. The queue
  // may also run dry early when one of them spins the loop itself.
  std::size_t n = g.mainCore->items.size();
  std::size_t ran = 0;
  while (ran < n && runOneLocked(lock)) ++ran;
  return ran > 0;
}

void RunLoop::runUntilDate(Date limit) {
  while (limit.timeIntervalSinceDate(Date::date()) > 0) runMode_beforeDate(limit);
  // Runs what is already queued even if the date had passed on entry.
  runPending();
}

namespace {

// Runs main-queue blocks until the main queue is empty and no block is queued
// or running on any other queue (and, with `transfers`, no activity token
// lives), all read at one moment.
std::size_t drainLocked(std::unique_lock<std::mutex>& lock, bool transfers, const char* what,
                        std::source_location where) {
  auto& g = global();
  std::size_t count = 0;
  for (;;) {
    if (runOneLocked(lock)) {
      ++count;
      continue;
    }
    // Captured by reference below: the first check uses 0, and those made during the wait use the
    // wait's own id.
    std::uint64_t self = 0;
    auto quiet = [&] {
      return g.activeJobs == 0 && g.firesInFlight == 0 && g.readyWaiters(self) == 0 &&
             (!transfers || g.tokens.empty());
    };
    if (quiet()) return count;
    detail::ExpectingWait wait(lock, what, where, true);
    self = wait.id();
    wait.setReady([&] { return !g.mainCore->items.empty() || quiet(); });
    wait.sleep([&] { return !g.mainCore->items.empty() || quiet(); });
    wait.check();
  }
}

}  // namespace

std::size_t RunLoop::drain() {
  requireMain("RunLoop::drain");
  std::unique_lock<std::mutex> lock(global().m);
  return drainLocked(lock, false, "draining the main queue", std::source_location::current());
}

std::size_t RunLoop::runUntilIdle(std::source_location where) {
  requireMain("RunLoop::runUntilIdle");
  std::unique_lock<std::mutex> lock(global().m);
  return drainLocked(lock, true, "running until no work or transfer is left", where);
}

std::size_t RunLoop::runPending() {
  requireMain("RunLoop::runPending");
  auto& g = global();
  std::unique_lock<std::mutex> lock(g.m);
  std::size_t n = g.mainCore->items.size();
  std::size_t ran = 0;
  while (ran < n && runOneLocked(lock)) ++ran;
  return ran;
}

void RunLoop::performAtRest(Block block) {
  if (!block) return;
  auto& g = global();
  std::lock_guard<std::mutex> lock(g.m);
  atRest().push_back(std::move(block));
}

std::size_t RunLoop::restReached() {
  std::lock_guard<std::mutex> lock(global().m);
  return queueAtRestLocked();
}

void RunLoop::wakeUp() {
  auto& g = global();
  std::lock_guard<std::mutex> lock(g.m);
  g.changed();
}

// ---------------------------------------------------------------- Timer

Timer::Timer(TimeInterval interval, bool repeats, Callback block)
    : interval_(interval < 0.0001 ? 0.0001 : interval), repeats_(repeats), block_(std::move(block)) {}

Timer::~Timer() = default;

std::shared_ptr<Timer> Timer::scheduledTimerWithTimeInterval(TimeInterval interval, bool repeats,
                                                             Callback block) {
  auto t = timerWithTimeInterval(interval, repeats, std::move(block));
  t->schedule();
  return t;
}

std::shared_ptr<Timer> Timer::timerWithTimeInterval(TimeInterval interval, bool repeats, Callback block) {
  // The constructor is private, which rules out std::make_shared.
  return std::shared_ptr<Timer>(new Timer(interval, repeats, std::move(block)));
}

void Timer::schedule() {
  auto& g = global();
  std::lock_guard<std::mutex> lock(g.m);
  if (!valid_) return;
  // Scheduling again replaces the earlier entry and restarts the interval from now.
  arm(g.now() + interval_);
}

// Global lock held. The run loop keeps a scheduled timer alive until it is
// invalidated, as the platform does.
void Timer::arm(TimeInterval deadline) {
  if (entry_) detail::cancelLocked(entry_);
  deadline_ = deadline;
  // A fired entry's block may still sit on the main queue when the timer is re-armed or
  // invalidated. Both raise the generation, so a block queued under 3 finds 4 and does nothing.
  const auto gen = ++generation_;
  detail::Entry e;
  auto self = shared_from_this();
  e.fire = [self, gen] { DispatchQueue::main()->async([self, gen] { self->onDue(gen); }); };
  e.work = !repeats_;
  entry_ = detail::scheduleLocked(deadline, std::move(e));
}

void Timer::onDue(std::uint64_t generation) {
  auto& g = global();
  {
    std::lock_guard<std::mutex> lock(g.m);
    if (!valid_ || generation != generation_) return;
    entry_ = 0;
    if (repeats_) {
      // Counted from the old deadline, so small delays do not add up. With interval 1 and deadline
      // 10, running at 10.3 gives 11, while running at 12.5 gives 13.5.
      double next = deadline_ + interval_;
      const double now = g.now();
      if (next <= now) next = now + interval_;  // missed firings are skipped
      arm(next);
    } else {
      valid_ = false;
    }
  }
  // The callback runs without the lock and may drop the last outside reference; this one keeps the
  // timer alive until it returns.
  auto keep = shared_from_this();
  block_(*this);
}

void Timer::fire() {
  bool run;
  {
    std::lock_guard<std::mutex> lock(global().m);
    run = valid_;
  }
  if (!run) return;
  auto keep = shared_from_this();
  block_(*this);
  if (!repeats_) invalidate();
}

void Timer::invalidate() {
  auto& g = global();
  std::lock_guard<std::mutex> lock(g.m);
  valid_ = false;
  ++generation_;
  if (entry_) detail::cancelLocked(entry_);
  entry_ = 0;
}

bool Timer::isValid() const {
  std::lock_guard<std::mutex> lock(global().m);
  return valid_;
}

Date Timer::fireDate() const {
  double remaining;
  {
    std::lock_guard<std::mutex> lock(global().m);
    // The deadline is on the scheduler's clock, so it is turned into a date through the time
    // remaining.
    remaining = deadline_ - global().now();
  }
  return Date::date().dateByAddingTimeInterval(remaining);
}

}  // namespace ns
