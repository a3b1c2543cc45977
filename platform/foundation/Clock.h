// One clock for every delay, timer and time-out of the process.
//
// The program runs on the real monotonic clock unless asked otherwise. Tests
// (and scripted runs that ask for it) switch to the virtual clock before
// anything is scheduled; time then moves only when it is advanced, when
// auto-advance is on and every thread waits on a timer, or when only the
// network is pending (below).
//
// The watchdog that reports deadlocks and stalls is for tests: it is off
// unless turned on, so a program's waits end only when what they wait for
// happens.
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

  // Turns the watchdog on or off (off by default): with it, a wait that can
  // never end (every thread waits and nothing is scheduled) and, under the
  // virtual clock, a wait without progress for the stall limit are reported
  // (thrown on the main thread's wait, or the process aborts).
  static void setWatchdogEnabled(bool on);
  // How long (real seconds) every waiting thread may make no progress under
  // the virtual clock before the watchdog reports where each one waits.
  // Default 30. A URL task in flight counts as progress.
  static void setStallLimit(double realSeconds);
  // Under the virtual clock, when every thread waits and only the network is
  // pending, time moves to the next deadline once the network has been
  // silent for this many real seconds. Negative (the default): as long as the
  // real clock would take to reach that deadline, so a time-out against a
  // silent server ends as it would on the real clock. Real seconds here and
  // in the stall limit are seconds the process was run: a pause of the whole
  // process (a busy machine's) is no one's silence. The application's own
  // delayed work (a one-shot delayed block or timer) does not wait for
  // silence: it comes once the network has moved bytes, since the work was
  // asked for, for as long as the real clock would take to reach it, as on
  // a device, where it comes while requests are in flight. A token that
  // moves nothing (a web page's engine at work) does not bring it.
  static void setNetworkWaitLimit(double realSeconds);

  // Number of pending scheduled entries (timers, delayed blocks, timed waits).
  static std::size_t pendingCount();
  // Time of the next entry, or a negative value when none.
  static TimeInterval nextDeadline();
  // Time of the next one-shot delayed block or one-shot timer (the work the
  // application has asked to do later; not repeating timers, time-outs or
  // timed waits), or a negative value when none.
  static TimeInterval nextWorkDeadline();
};

// Something outside the dispatch queues that may still produce events (a
// network transfer in flight, a monitor thread): while a token lives, the
// process is not idle, so no stall is reported and auto-advance does not
// jump; only the network rule above moves the virtual clock.
class ActivityToken {
 public:
  explicit ActivityToken(std::string what);
  ~ActivityToken();
  ActivityToken(const ActivityToken&) = delete;
  ActivityToken& operator=(const ActivityToken&) = delete;

  // How many tokens live now (a program waiting for its transfers to end).
  static std::size_t liveCount();
  // Bytes moved for some token: the network is not silent.
  static void noteProgress();

 private:
  std::uint64_t id_;
};

}  // namespace ns
