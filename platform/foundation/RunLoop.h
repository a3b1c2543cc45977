// The main run loop (it drains the main queue and runs due timers) and timers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <source_location>
#include <string>

#include "platform/foundation/Date.h"
#include "platform/foundation/Dispatch.h"

namespace ns {

class RunLoop {
 public:
  // The main thread's loop. Only the main run loop exists: the system's code
  // spins nothing else.
  static RunLoop& main();
  static RunLoop& current();

  // Runs until stop() is called. Waiting here is idle, not a stall.
  void run();
  void stop();

  // Spins re-entrantly until the condition holds: runs main-queue blocks and
  // due timers meanwhile. If the condition cannot become true because every
  // thread waits and nothing is scheduled, throws DispatchError naming where
  // each one waits.
  void runUntil(const std::function<bool()>& condition,
                std::source_location where = std::source_location::current());
  // One pass as the platform's run-mode call: runs what is ready, or waits
  // until something is or the date (on the process clock) passes. Answers
  // whether anything ran.
  bool runMode_beforeDate(Date limit, std::source_location where = std::source_location::current());
  void runUntilDate(Date limit);

  // Runs main-queue blocks until the main queue is empty and no block is
  // queued or running on any other queue. Network transfers are not waited
  // for (use runUntil). Answers the number of main-queue blocks run.
  std::size_t drain();
  // As drain, and until no activity token lives (a transfer in flight), all
  // read at one moment: what a transfer's end queues has run by the return.
  // Reading liveCount() after a drain cannot tell that, since a transfer may
  // end and queue its work in between. Timers are not waited for.
  std::size_t runUntilIdle(std::source_location where = std::source_location::current());
  // Runs the blocks on the main queue now, without waiting for other queues.
  std::size_t runPending();

  // From any thread: what a wait of the loop reads changed outside the
  // queues (a test server's thread recorded a request), so runUntil reads its
  // condition again. Counts as progress for the watchdog.
  static void wakeUp();

  // Work that waits until the program has nothing left to do: the block
  // runs on the main queue once the loop next waits for the outside with
  // nothing to run (in run()), or once a caller that brought the program to
  // rest says so (restReached). Never inside a drain or a wait for a
  // condition: work still under way is no rest.
  void performAtRest(Block block);
  // The program is at rest: the blocks waiting for it are queued on the main
  // queue. Answers how many.
  std::size_t restReached();

 private:
  RunLoop() = default;
  bool stopped_ = false;
};

class Timer : public std::enable_shared_from_this<Timer> {
 public:
  using Callback = std::function<void(Timer&)>;
  // Scheduled on the main run loop.
  static std::shared_ptr<Timer> scheduledTimerWithTimeInterval(TimeInterval interval, bool repeats,
                                                               Callback block);
  // Not scheduled until added with schedule().
  static std::shared_ptr<Timer> timerWithTimeInterval(TimeInterval interval, bool repeats,
                                                      Callback block);
  ~Timer();

  void schedule();
  // Runs the block now; a one-shot timer is then invalid.
  void fire();
  void invalidate();
  bool isValid() const;
  TimeInterval timeInterval() const { return interval_; }
  // Date of the next firing.
  Date fireDate() const;

 private:
  Timer(TimeInterval interval, bool repeats, Callback block);
  void arm(TimeInterval deadline);
  void onDue(std::uint64_t generation);

  TimeInterval interval_;
  bool repeats_;
  Callback block_;
  bool valid_ = true;
  std::uint64_t entry_ = 0;
  std::uint64_t generation_ = 0;
  TimeInterval deadline_ = 0;
};

}  // namespace ns
