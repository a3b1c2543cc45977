// One clock for every delay, timer and time-out of the process.
//
// Production runs on the real monotonic clock. Tests switch to the virtual
// clock before anything is scheduled; time then moves only when the test
// advances it (or, with auto-advance on, when every thread waits on a timer).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/foundation/Date.h"

namespace ns {

class Clock {
 public:
  // Seconds on the monotonic clock (since process start, or virtual seconds).
  static TimeInterval now();

  static bool isVirtual();
  // Switches the process to the virtual clock, starting at 0 and at the given
  // wall-clock date for ns::Date::date(). Call before anything is scheduled.
  static void useVirtualClock(Date wallClockAtZero = Date::dateWithTimeIntervalSince1970(1767225600.0));

  // Virtual clock only: moves time forward by dt, firing every entry that
  // falls due in deadline order. On the main thread (outside a main-queue
  // block) the main queue is drained after each firing, so that work
  // scheduled by a timer at t also fires when it falls inside the window.
  static void advance(TimeInterval dt);
  // Advances to the next scheduled entry, if any; answers whether one fired.
  static bool advanceToNext();
  // Virtual clock only: when every participant waits and only timers remain,
  // time jumps to the next timer instead of reporting a stall.
  static void setAutoAdvance(bool on);

  // How long (real seconds) every waiting thread may make no progress under
  // the virtual clock before the process reports where each one waits and
  // fails. Default 30.
  static void setStallLimit(double realSeconds);

  // Number of pending scheduled entries (timers, delayed blocks, timed waits).
  static std::size_t pendingCount();
  // Virtual time of the next entry, or a negative value when none.
  static TimeInterval nextDeadline();
};

// Something outside the dispatch queues that may still produce events (a
// network transfer in flight, a monitor thread): while a token lives, the
// process is not idle, so a stall is not reported and time does not jump.
class ActivityToken {
 public:
  explicit ActivityToken(std::string what);
  ~ActivityToken();
  ActivityToken(const ActivityToken&) = delete;
  ActivityToken& operator=(const ActivityToken&) = delete;

  // How many tokens live now (a program waiting for its transfers to end).
  static std::size_t liveCount();

 private:
  std::uint64_t id_;
};

}  // namespace ns
