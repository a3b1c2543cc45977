// Internal to the foundation stand-in: the one lock that guards the clock,
// the scheduled entries, every queue's items and the activity record used to
// tell a stall or a deadlock from a wait that will end. The lock is one
// because the virtual clock and the watchdog judge all of that at once; a
// change wakes only the threads whose wait it can end, each on a condition
// of its own.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <source_location>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/Dispatch.h"

namespace ns::detail {

class QueueCore {
 public:
  QueueCore(std::string label, bool isMain, long width) : label(std::move(label)), isMain(isMain), width(width) {}
  const std::string label;
  const bool isMain;
  long width;             // guarded by the global lock
  bool suspended = false; // guarded by the global lock
  std::deque<Block> items;  // guarded by the global lock
  long running = 0;         // drain jobs scheduled or running
  long executing = 0;       // of those, jobs inside a block
  std::weak_ptr<Executor> owner;
};

struct WaiterInfo {
  std::string thread;
  std::string what;
  bool onMainThread = false;
  bool aborted = false;
  std::string report;
  // True once the wait can end: such a thread is about to run again.
  std::function<bool()> ready;
};

// A thread asleep under the global lock: woken when `wake` holds after a
// change (every change when it is empty).
struct Sleeper {
  std::condition_variable cv;
  std::function<bool()> wake;
};

struct Entry {
  std::function<void()> fire;  // called without the lock
  std::function<void()> fireLocked;  // called with the lock held
  // A one-shot delayed block or timer: work the application asked for.
  bool work = false;
  // The network's busy seconds (Global::busySeconds) when it was asked for.
  double busyAtAsk = 0;
};

struct Global {
  std::mutex m;
  std::vector<Sleeper*> sleepers;
  // The timekeeper's own condition: under the virtual clock or the watchdog
  // it judges every change; otherwise only an earlier deadline wakes it.
  std::condition_variable timekeeperCv;
  std::uint64_t gen = 0;
  // Wake-ups handed to sleepers, for tests that count them.
  std::uint64_t sleeperWakeups = 0;

  // Clock.
  bool virtualClock = false;
  std::atomic<double> vnow{0};
  Date wallAtZero;
  std::chrono::steady_clock::time_point realStart = std::chrono::steady_clock::now();
  bool autoAdvance = false;
  bool watchdog = false;
  double stallLimit = 30;
  double networkWaitLimit = -1;
  // Bumped whenever a token's transfer moves bytes.
  std::atomic<std::uint64_t> networkProgress{0};
  // Answers a peer of the process's own is working on (PeerAnswering).
  std::atomic<std::size_t> peersAnswering{0};
  // Real seconds, under the virtual clock, that only the network was pending
  // and moving bytes; and their count when the virtual clock last moved.
  // Each entry keeps its own start, so work asked for later, or another
  // entry coming first meanwhile, neither lends nor takes busy time.
  double busySeconds = 0;
  double busyAtMove = 0;
  // The timekeeper's looks at the process, for tests that wait for one; and
  // real seconds added to what it reads from the steady clock, for tests that
  // stand for a process the machine did not run for a while.
  std::uint64_t timekeeperLooks = 0;
  std::condition_variable lookCv;
  std::atomic<double> realSkewForTesting{0};

  // Scheduled entries by (deadline, id).
  std::map<std::pair<double, std::uint64_t>, Entry> entries;
  std::map<std::uint64_t, double> entryDeadline;
  std::uint64_t nextId = 1;
  long firesInFlight = 0;
  // Waiters whose wait can end (global lock held); `except` is left out.
  long readyWaiters(std::uint64_t except = 0) const;

  // Activity.
  long activeJobs = 0;  // drain jobs scheduled or running, not waiting
  std::map<std::uint64_t, std::string> tokens;
  bool mainActive = true;
  bool mainDraining = false;
  std::map<std::uint64_t, WaiterInfo> waiters;

  std::shared_ptr<QueueCore> mainCore;

  void changed();
  double now() const;
};

Global& global();

// Sleeps (global lock held) until `until` holds, woken only by changes after
// which it does.
void sleepUntil(std::unique_lock<std::mutex>& lock, const std::function<bool()>& until);

// Registers the calling thread as waiting for something that should happen;
// lets the watchdog report deadlocks and stalls. Use with the global lock held.
class ExpectingWait {
 public:
  ExpectingWait(std::unique_lock<std::mutex>& lock, std::string what, std::source_location where,
                bool drainsMain = false);
  ~ExpectingWait();
  // What ends the wait (read under the global lock), so that a thread whose
  // wait can end counts as busy until it runs.
  void setReady(std::function<bool()> ready);
  // Sleeps until `until` holds or the watchdog aborts this wait.
  void sleep(const std::function<bool()>& until);
  // Throws DispatchError when the watchdog aborted this wait.
  void check() const;
  bool aborted() const;
  std::uint64_t id() const { return id_; }

 private:
  std::unique_lock<std::mutex>& lock_;
  std::uint64_t id_;
  bool onMain_;
  bool drainsMain_;
  bool wasWorkerActive_;
};

// Scheduler (global lock held).
std::uint64_t scheduleLocked(double deadline, Entry e);
void cancelLocked(std::uint64_t id);

// Waits (global lock held) until ready() holds or the time-out on the process
// clock passes; a negative time-out waits forever. False on time-out.
bool timedWait(std::unique_lock<std::mutex>& lock, double timeout, const std::string& what,
               std::source_location where, const std::function<bool()>& ready);

// Queue operations (take the global lock themselves).
void enqueue(const std::shared_ptr<QueueCore>& core, Block block);
void setWidth(const std::shared_ptr<QueueCore>& core, long width);
void setSuspended(const std::shared_ptr<QueueCore>& core, bool suspended);
void syncOnto(const std::shared_ptr<QueueCore>& core, long width, Block block, std::source_location where);
bool onQueueStack(const QueueCore* core);
const std::vector<QueueCore*>& queueStack();
void pushMainBlockMark(QueueCore* core);
void popMainBlockMark();
long poolThreadCount();

// Name of the calling thread for reports.
std::string threadName();

}  // namespace ns::detail
