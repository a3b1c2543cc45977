#include "platform/foundation/Dispatch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <sstream>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/DispatchCore.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PeerAnswering.h"
#include "platform/foundation/RunLoop.h"

namespace ns {
namespace detail {

namespace {
const std::thread::id kMainThread = std::this_thread::get_id();

thread_local std::vector<QueueCore*> tlsQueues;
thread_local std::string tlsThreadName;
thread_local bool tlsInWorkerJob = false;
thread_local int tlsWorkerWaitDepth = 0;

std::string whereText(const std::source_location& w) {
  std::string file = w.file_name();
  auto slash = file.find_last_of('/');
  if (slash != std::string::npos) file = file.substr(slash + 1);
  return file + ":" + std::to_string(w.line());
}
}  // namespace

std::string threadName() {
  if (std::this_thread::get_id() == kMainThread) return "main thread";
  if (!tlsThreadName.empty()) return tlsThreadName;
  std::ostringstream out;
  out << "thread " << std::this_thread::get_id();
  return out.str();
}

Global& global() {
  // Never destroyed: worker threads may outlive static destruction.
  static Global* g = [] {
    auto* p = new Global;
    p->mainCore = std::make_shared<QueueCore>("com.apple.main-thread", true, 1);
    return p;
  }();
  return *g;
}

long Global::readyWaiters(std::uint64_t except) const {
  long n = 0;
  for (const auto& [id, w] : waiters)
    if (id != except && (w.aborted || (w.ready && w.ready()))) ++n;
  return n;
}

void Global::changed() {
  ++gen;
  for (Sleeper* s : sleepers) {
    if (s->wake && !s->wake()) continue;
    ++sleeperWakeups;
    s->cv.notify_one();
  }
  if (virtualClock || watchdog) timekeeperCv.notify_one();
}

void sleepUntil(std::unique_lock<std::mutex>& lock, const std::function<bool()>& until) {
  Global& g = global();
  Sleeper self;
  self.wake = until;
  g.sleepers.push_back(&self);
  self.cv.wait(lock, until);
  g.sleepers.erase(std::find(g.sleepers.begin(), g.sleepers.end(), &self));
}

double Global::now() const {
  if (virtualClock) return vnow.load();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - realStart).count();
}

// ---------------------------------------------------------------- watchdog

namespace {

std::string reportLocked(Global& g, const char* headline) {
  std::ostringstream out;
  out << headline << "\n";
  for (const auto& [id, w] : g.waiters) out << "  " << w.thread << " waits: " << w.what << "\n";
  for (const auto& [id, t] : g.tokens) out << "  in flight: " << t << "\n";
  out << "  scheduled entries: " << g.entries.size();
  if (!g.entries.empty()) out << " (next at t=" << g.entries.begin()->first.first << ")";
  out << "; virtual clock " << (g.virtualClock ? "on" : "off") << ", now t=" << g.now() << "\n";
  out << "  main queue: " << g.mainCore->items.size() << " block(s) waiting";
  return out.str();
}

// Every thread waits and nothing but the network (tokens) can move.
bool quietLocked(Global& g) {
  return g.activeJobs == 0 && g.readyWaiters() == 0 && !g.mainActive && g.firesInFlight == 0 &&
         !(g.mainDraining && !g.mainCore->items.empty());
}

// Hands the report to the main thread's wait (which throws), or fails the
// process when no wait on the main thread can take it.
void deliverReportLocked(Global& g, const std::string& report) {
  for (auto& [id, w] : g.waiters) {
    if (w.onMainThread) {
      w.aborted = true;
      w.report = report;
      g.changed();
      return;
    }
  }
  std::fprintf(stderr, "%s\n", report.c_str());
  std::fflush(stderr);
  std::abort();
}

void fireEntryUnlocked(std::unique_lock<std::mutex>& lock, Global& g) {
  auto it = g.entries.begin();
  double deadline = it->first.first;
  Entry e = std::move(it->second);
  g.entryDeadline.erase(it->first.second);
  g.entries.erase(it);
  if (g.virtualClock && deadline > g.vnow.load()) g.vnow.store(deadline);
  if (e.fireLocked) e.fireLocked();
  if (e.fire) {
    ++g.firesInFlight;
    g.changed();
    lock.unlock();
    e.fire();
    lock.lock();
    --g.firesInFlight;
  }
  g.changed();
}

// Under the virtual clock with only the network pending: whether it has been
// silent long enough for time to move to the next deadline.
bool networkWaitOverLocked(Global& g, double silentFor) {
  const double needed =
      g.networkWaitLimit >= 0 ? g.networkWaitLimit : g.entries.begin()->first.first - g.vnow.load();
  return silentFor >= needed;
}

// Under the virtual clock with only the network pending: whether the first
// entry is the application's own delayed work (a one-shot block or timer)
// and the network has been busy, moving bytes, for as long as the real
// clock would take to reach it since it was asked for. On a device the
// program's "later" comes while its requests are in flight (a batch of them
// on a queue of its own); a time-out or a timed wait still needs the silence
// above. Neither a web page's engine at work nor the time before the work
// was asked for counts: a wait on those would otherwise end, or not, by how
// fast the machine ran.
bool workDueWhileBusyLocked(Global& g) {
  const auto& [key, first] = *g.entries.begin();
  const double busyFor = g.busySeconds - std::max(first.busyAtAsk, g.busyAtMove);
  return first.work && busyFor >= key.first - g.vnow.load();
}

// Real seconds the deadlock state must hold, unchanged, before it is told.
constexpr double kDeadlockGrace = 3;

// The most one look of the timekeeper counts. A look that comes later finds a
// process that was not run meanwhile (a busy machine's pause, a stopped
// process): no thread of it could act, so that time is no one's silence.
constexpr double kLongestLook = 1;

std::chrono::steady_clock::time_point realNow(const Global& g) {
  return std::chrono::steady_clock::now() +
         std::chrono::duration_cast<std::chrono::steady_clock::duration>(
             std::chrono::duration<double>(g.realSkewForTesting.load()));
}

// Fires due entries (real clock), moves the virtual clock when asked to or
// when only the network is pending, and (with the watchdog) reports
// deadlocks and stalls. Quiet and silence are counted in the time the
// timekeeper watched the process run.
void timekeeper() {
  tlsThreadName = "timekeeper";
  Global& g = global();
  std::unique_lock<std::mutex> lock(g.m);
  std::uint64_t lastGen = g.gen;
  std::uint64_t lastProgress = g.networkProgress.load();
  auto lastLook = realNow(g);
  double quietFor = 0;   // no change
  double silentFor = 0;  // no change and no bytes moved
  // `pending` says the last look found only the network pending.
  bool pending = false;
  double movedAt = g.vnow.load();
  for (;;) {
    if (!g.virtualClock) {
      while (!g.entries.empty() && g.entries.begin()->first.first <= g.now()) fireEntryUnlocked(lock, g);
    }
    const auto now = realNow(g);
    const double look = std::min(std::chrono::duration<double>(now - lastLook).count(), kLongestLook);
    lastLook = now;
    quietFor += look;
    silentFor += look;
    if (g.gen != lastGen) {
      lastGen = g.gen;
      quietFor = silentFor = 0;
    }
    bool moved = false;
    if (const auto progress = g.networkProgress.load(); progress != lastProgress) {
      lastProgress = progress;
      silentFor = 0;
      moved = true;
    }
    // A slow answer is no silence: only a request nobody works on waits for
    // its time-out.
    if (g.peersAnswering.load() > 0) silentFor = 0, moved = true;
    if (pending && moved) g.busySeconds += look;
    if (const double v = g.vnow.load(); v != movedAt) {
      movedAt = v;
      g.busyAtMove = g.busySeconds;
    }
    ++g.timekeeperLooks;
    g.lookCv.notify_all();
    pending = false;
    if (!g.waiters.empty() && quietLocked(g)) {
      if (!g.tokens.empty()) {
        pending = true;
        if (g.virtualClock && !g.entries.empty() &&
            (networkWaitOverLocked(g, silentFor) || workDueWhileBusyLocked(g))) {
          fireEntryUnlocked(lock, g);
          continue;
        }
      } else if (g.entries.empty()) {
        // A thread of its own (a transfer's, a server's) can be between
        // ending its token and queueing its callback; only a quiet that
        // outlasts a busy machine's pause is a deadlock.
        if (g.watchdog && quietFor >= kDeadlockGrace)
          deliverReportLocked(g, reportLocked(g, "deadlock: every thread waits and nothing is scheduled"));
      } else if (g.virtualClock && g.autoAdvance) {
        fireEntryUnlocked(lock, g);
        continue;
      }
    }
    // A transfer in flight is progress: its end (or time-out) will come.
    if (g.watchdog && g.virtualClock && !g.waiters.empty() && g.tokens.empty() && quietFor > g.stallLimit) {
      deliverReportLocked(g, reportLocked(g, "stall: no progress while threads wait"));
      quietFor = 0;
    }
    if (g.virtualClock) {
      g.timekeeperCv.wait_for(lock, std::chrono::milliseconds(g.tokens.empty() ? 250 : 50));
    } else if (!g.entries.empty()) {
      double dt = g.entries.begin()->first.first - g.now();
      if (dt > 0) g.timekeeperCv.wait_for(lock, std::chrono::duration<double>(std::min(dt, 1.0)));
    } else {
      g.timekeeperCv.wait_for(lock, std::chrono::seconds(1));
    }
  }
}

void startTimekeeper() {
  static std::once_flag once;
  std::call_once(once, [] { std::thread(timekeeper).detach(); });
}

}  // namespace

std::uint64_t scheduleLocked(double deadline, Entry e) {
  Global& g = global();
  startTimekeeper();
  std::uint64_t id = g.nextId++;
  e.busyAtAsk = g.busySeconds;
  auto it = g.entries.emplace(std::make_pair(deadline, id), std::move(e)).first;
  g.entryDeadline[id] = deadline;
  // An entry due before the one the timekeeper sleeps towards wakes it.
  if (it == g.entries.begin()) g.timekeeperCv.notify_one();
  g.changed();
  return id;
}

void cancelLocked(std::uint64_t id) {
  Global& g = global();
  auto it = g.entryDeadline.find(id);
  if (it == g.entryDeadline.end()) return;
  g.entries.erase(std::make_pair(it->second, id));
  g.entryDeadline.erase(it);
  g.changed();
}

// ------------------------------------------------------------ waits

ExpectingWait::ExpectingWait(std::unique_lock<std::mutex>& lock, std::string what,
                             std::source_location where, bool drainsMain)
    : lock_(lock), onMain_(std::this_thread::get_id() == kMainThread), drainsMain_(drainsMain) {
  Global& g = global();
  startTimekeeper();
  id_ = g.nextId++;
  WaiterInfo info;
  info.thread = threadName();
  if (!tlsQueues.empty()) info.thread += " [" + tlsQueues.back()->label + "]";
  info.what = what + " (" + whereText(where) + ")";
  info.onMainThread = onMain_;
  g.waiters.emplace(id_, std::move(info));
  wasWorkerActive_ = tlsInWorkerJob && tlsWorkerWaitDepth == 0;
  if (wasWorkerActive_) --g.activeJobs;
  if (tlsInWorkerJob) ++tlsWorkerWaitDepth;
  if (onMain_) {
    g.mainActive = false;
    g.mainDraining = drainsMain;
  }
  g.changed();
}

ExpectingWait::~ExpectingWait() {
  Global& g = global();
  g.waiters.erase(id_);
  if (tlsInWorkerJob) --tlsWorkerWaitDepth;
  if (wasWorkerActive_) ++g.activeJobs;
  if (onMain_) {
    g.mainActive = true;
    g.mainDraining = false;
  }
  g.changed();
}

void ExpectingWait::setReady(std::function<bool()> ready) {
  auto it = global().waiters.find(id_);
  if (it != global().waiters.end()) it->second.ready = std::move(ready);
}

void ExpectingWait::sleep(const std::function<bool()>& until) {
  sleepUntil(lock_, [&] { return until() || aborted(); });
}

bool ExpectingWait::aborted() const {
  auto it = global().waiters.find(id_);
  return it != global().waiters.end() && it->second.aborted;
}

void ExpectingWait::check() const {
  auto it = global().waiters.find(id_);
  if (it != global().waiters.end() && it->second.aborted) throw DispatchError(it->second.report);
}

// ------------------------------------------------------------ worker pool

namespace {

class Pool {
 public:
  static Pool& get() {
    static Pool* p = new Pool;
    return *p;
  }
  void submit(std::function<void()> job) {
    std::lock_guard<std::mutex> lock(m_);
    jobs_.push_back(std::move(job));
    if (static_cast<long>(jobs_.size()) > idle_) {
      // With no room for another thread (memory or threads run out) the job
      // waits for a worker there is; with none at all nothing could run it.
      try {
        std::thread([this, n = serial_ + 1] { loop(n); }).detach();
        ++serial_;
        ++threads_;
      } catch (const std::system_error& e) {
        if (threads_ == 0) throw;
        ns::Log(std::string("dispatch: no new worker (") + e.what() + "); the job waits for one there is");
        cv_.notify_one();
      }
    } else {
      cv_.notify_one();
    }
  }
  long threadCount() {
    std::lock_guard<std::mutex> lock(m_);
    return threads_;
  }

 private:
  void loop(long n) {
    tlsThreadName = "worker " + std::to_string(n);
    std::unique_lock<std::mutex> lock(m_);
    for (;;) {
      if (!jobs_.empty()) {
        auto job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        job();
        lock.lock();
        continue;
      }
      ++idle_;
      bool woke = cv_.wait_for(lock, std::chrono::seconds(5), [this] { return !jobs_.empty(); });
      --idle_;
      if (!woke) {
        --threads_;
        return;
      }
    }
  }
  std::mutex m_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> jobs_;
  long idle_ = 0;
  long threads_ = 0;
  long serial_ = 0;
};

void runBlockOnWorker(QueueCore* core, Block& block) {
  tlsQueues.push_back(core);
  try {
    block();
  } catch (const std::exception& e) {
    ns::Log(std::string("uncaught exception in a block on ") + core->label + ": " + e.what());
    std::terminate();
  } catch (...) {
    ns::Log(std::string("uncaught exception in a block on ") + core->label);
    std::terminate();
  }
  tlsQueues.pop_back();
}

void drainJob(std::shared_ptr<QueueCore> core) {
  Global& g = global();
  tlsInWorkerJob = true;
  tlsWorkerWaitDepth = 0;
  std::unique_lock<std::mutex> lock(g.m);
  for (;;) {
    if (core->items.empty() || core->suspended) {
      --core->running;
      --g.activeJobs;
      g.changed();
      break;
    }
    Block block = std::move(core->items.front());
    core->items.pop_front();
    ++core->executing;
    lock.unlock();
    runBlockOnWorker(core.get(), block);
    block = nullptr;  // release captures outside the lock
    lock.lock();
    --core->executing;
    g.changed();
  }
  tlsInWorkerJob = false;
}

// Starts drain jobs up to the queue's width (global lock held).
void kickLocked(const std::shared_ptr<QueueCore>& core, std::vector<std::shared_ptr<QueueCore>>& toStart) {
  Global& g = global();
  long width = core->width <= 0 ? 64 : core->width;
  while (!core->suspended && core->running < width &&
         core->running - core->executing < static_cast<long>(core->items.size())) {
    ++core->running;
    ++g.activeJobs;
    toStart.push_back(core);
  }
}

void startJobs(std::vector<std::shared_ptr<QueueCore>>& toStart) {
  for (auto& c : toStart) Pool::get().submit([c] { drainJob(c); });
}

}  // namespace

void enqueue(const std::shared_ptr<QueueCore>& core, Block block) {
  Global& g = global();
  std::vector<std::shared_ptr<QueueCore>> toStart;
  {
    std::lock_guard<std::mutex> lock(g.m);
    core->items.push_back(std::move(block));
    if (!core->isMain) kickLocked(core, toStart);
    g.changed();
  }
  startJobs(toStart);
}

void setWidth(const std::shared_ptr<QueueCore>& core, long width) {
  Global& g = global();
  std::vector<std::shared_ptr<QueueCore>> toStart;
  {
    std::lock_guard<std::mutex> lock(g.m);
    core->width = width;
    kickLocked(core, toStart);
  }
  startJobs(toStart);
}

void setSuspended(const std::shared_ptr<QueueCore>& core, bool suspended) {
  Global& g = global();
  std::vector<std::shared_ptr<QueueCore>> toStart;
  {
    std::lock_guard<std::mutex> lock(g.m);
    core->suspended = suspended;
    kickLocked(core, toStart);
    g.changed();
  }
  startJobs(toStart);
}

bool onQueueStack(const QueueCore* core) {
  for (auto* c : tlsQueues)
    if (c == core) return true;
  return false;
}

const std::vector<QueueCore*>& queueStack() { return tlsQueues; }

void pushMainBlockMark(QueueCore* core) { tlsQueues.push_back(core); }
void popMainBlockMark() { tlsQueues.pop_back(); }

long poolThreadCount() { return Pool::get().threadCount(); }

}  // namespace detail

// ---------------------------------------------------------------- Clock

TimeInterval Clock::now() { return detail::global().now(); }

bool Clock::isVirtual() {
  std::lock_guard<std::mutex> lock(detail::global().m);
  return detail::global().virtualClock;
}

void Clock::useVirtualClock(Date wallClockAtZero) {
  auto& g = detail::global();
  std::lock_guard<std::mutex> lock(g.m);
  g.virtualClock = true;
  g.vnow.store(0);
  g.wallAtZero = wallClockAtZero;
  g.changed();
}

bool Clock::advanceToNext() {
  auto& g = detail::global();
  std::unique_lock<std::mutex> lock(g.m);
  if (g.entries.empty()) return false;
  detail::fireEntryUnlocked(lock, g);
  return true;
}

namespace {
// The virtual clock moves in whole nanoseconds: steps that add up to a delay
// (0.1 s six times, 0.02 s thirty times) reach the entry due at that delay
// exactly, however far the clock has run, where a sum of seconds in floating
// point falls short of it or passes it by a rounding.
std::int64_t ticksOf(double seconds) {
  constexpr double kLongest = 9e9;  // seconds; later is never, for a test
  if (seconds >= kLongest) return static_cast<std::int64_t>(kLongest * 1e9);
  if (seconds <= -kLongest) return -static_cast<std::int64_t>(kLongest * 1e9);
  return std::llround(seconds * 1e9);
}
double secondsOf(std::int64_t ticks) { return static_cast<double>(ticks) / 1e9; }
}  // namespace

void Clock::advance(TimeInterval dt) {
  auto& g = detail::global();
  const bool onMain = isMainThread();
  std::int64_t target;
  {
    std::lock_guard<std::mutex> lock(g.m);
    if (!g.virtualClock) throw DispatchError("Clock::advance needs the virtual clock");
    target = ticksOf(g.vnow.load()) + ticksOf(dt > 0 ? dt : 0);
  }
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(g.m);
      if (g.entries.empty() || ticksOf(g.entries.begin()->first.first) > target) {
        if (ticksOf(g.vnow.load()) < target) g.vnow.store(secondsOf(target));
        g.changed();
        break;
      }
      detail::fireEntryUnlocked(lock, g);
    }
    if (onMain) RunLoop::main().drain();
  }
  if (onMain) RunLoop::main().drain();
}

void Clock::setAutoAdvance(bool on) {
  std::lock_guard<std::mutex> lock(detail::global().m);
  detail::global().autoAdvance = on;
  detail::global().changed();
}

void Clock::setWatchdogEnabled(bool on) {
  std::lock_guard<std::mutex> lock(detail::global().m);
  detail::global().watchdog = on;
  detail::global().changed();
}

void Clock::setStallLimit(double realSeconds) {
  std::lock_guard<std::mutex> lock(detail::global().m);
  detail::global().stallLimit = realSeconds;
}

void Clock::setNetworkWaitLimit(double realSeconds) {
  std::lock_guard<std::mutex> lock(detail::global().m);
  detail::global().networkWaitLimit = realSeconds;
  detail::global().changed();
}

std::size_t Clock::pendingCount() {
  std::lock_guard<std::mutex> lock(detail::global().m);
  return detail::global().entries.size();
}

TimeInterval Clock::nextDeadline() {
  std::lock_guard<std::mutex> lock(detail::global().m);
  auto& g = detail::global();
  return g.entries.empty() ? -1 : g.entries.begin()->first.first;
}

TimeInterval Clock::nextWorkDeadline() {
  std::lock_guard<std::mutex> lock(detail::global().m);
  for (const auto& [key, entry] : detail::global().entries)
    if (entry.work) return key.first;
  return -1;
}

Date Date::realDate() {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  return Date::dateWithTimeIntervalSince1970(std::chrono::duration<double>(now).count());
}

Date Date::date() {
  auto& g = detail::global();
  bool isVirtual;
  Date base;
  {
    std::lock_guard<std::mutex> lock(g.m);
    isVirtual = g.virtualClock;
    base = g.wallAtZero;
  }
  if (isVirtual) return base.dateByAddingTimeInterval(g.vnow.load());
  return realDate();
}

TimeInterval Date::timeIntervalSinceNow() const { return timeIntervalSinceDate(Date::date()); }

ActivityToken::ActivityToken(std::string what) {
  auto& g = detail::global();
  std::lock_guard<std::mutex> lock(g.m);
  id_ = g.nextId++;
  g.tokens.emplace(id_, std::move(what));
  g.changed();
}

ActivityToken::~ActivityToken() {
  auto& g = detail::global();
  std::lock_guard<std::mutex> lock(g.m);
  g.tokens.erase(id_);
  g.changed();
}

void ActivityToken::noteProgress() { ++detail::global().networkProgress; }

PeerAnswering::PeerAnswering() {
  ++detail::global().peersAnswering;
  ActivityToken::noteProgress();
}

PeerAnswering::~PeerAnswering() {
  --detail::global().peersAnswering;
  ActivityToken::noteProgress();
}

std::size_t ActivityToken::liveCount() {
  auto& g = detail::global();
  std::lock_guard<std::mutex> lock(g.m);
  return g.tokens.size();
}

// ---------------------------------------------------------------- queues

bool isMainThread() { return std::this_thread::get_id() == detail::kMainThread; }

DispatchQueue::DispatchQueue(std::shared_ptr<detail::QueueCore> core) : core_(std::move(core)) {}
DispatchQueue::~DispatchQueue() = default;

std::shared_ptr<DispatchQueue> DispatchQueue::main() {
  static std::shared_ptr<DispatchQueue>* q = [] {
    auto* p = new std::shared_ptr<DispatchQueue>(std::make_shared<DispatchQueue>(detail::global().mainCore));
    detail::global().mainCore->owner = *p;
    return p;
  }();
  return *q;
}

std::shared_ptr<DispatchQueue> DispatchQueue::global(QueuePriority p) {
  static std::shared_ptr<DispatchQueue>* qs = [] {
    auto* arr = new std::shared_ptr<DispatchQueue>[4];
    const char* names[] = {"global high", "global default", "global low", "global background"};
    for (int i = 0; i < 4; ++i) {
      arr[i] = std::make_shared<DispatchQueue>(std::make_shared<detail::QueueCore>(names[i], false, -1));
      arr[i]->core_->owner = arr[i];
    }
    return arr;
  }();
  return qs[static_cast<int>(p)];
}

std::shared_ptr<DispatchQueue> DispatchQueue::serial(std::string label) {
  auto q = std::make_shared<DispatchQueue>(std::make_shared<detail::QueueCore>(std::move(label), false, 1));
  q->core_->owner = q;
  return q;
}

std::shared_ptr<DispatchQueue> DispatchQueue::concurrent(std::string label) {
  auto q = std::make_shared<DispatchQueue>(std::make_shared<detail::QueueCore>(std::move(label), false, -1));
  q->core_->owner = q;
  return q;
}

std::shared_ptr<DispatchQueue> DispatchQueue::current() {
  const auto& stack = detail::queueStack();
  if (!stack.empty()) {
    std::lock_guard<std::mutex> lock(detail::global().m);
    if (auto owner = std::dynamic_pointer_cast<DispatchQueue>(stack.back()->owner.lock())) return owner;
    return nullptr;
  }
  if (isMainThread()) return main();
  return nullptr;
}

void DispatchQueue::async(Block block) { detail::enqueue(core_, std::move(block)); }

void DispatchQueue::after(TimeInterval delay, Block block) {
  dispatchAfter(delay, shared_from_this(), std::move(block));
}

bool DispatchQueue::isCurrent() const {
  const auto& stack = detail::queueStack();
  if (!stack.empty()) return stack.back() == core_.get();
  return core_->isMain && isMainThread();
}

std::string DispatchQueue::label() const { return core_->label; }
bool DispatchQueue::isMain() const { return core_->isMain; }

namespace detail {
// Runs block on core and waits for it, refusing the cases that can never end.
void syncOnto(const std::shared_ptr<QueueCore>& core, long width, Block block, std::source_location where) {
  if (core->isMain ? isMainThread() : (width == 1 && onQueueStack(core.get())))
    throw DispatchError("dispatch sync onto the queue it already runs on: " + core->label + " (" +
                        whereText(where) + ")");
  Global& g = global();
  bool done = false;
  std::exception_ptr error;
  enqueue(core, [&] {
    try {
      block();
    } catch (...) {
      error = std::current_exception();
    }
    std::lock_guard<std::mutex> lock(g.m);
    done = true;
    g.changed();
  });
  {
    std::unique_lock<std::mutex> lock(g.m);
    ExpectingWait wait(lock, "dispatch sync onto " + core->label, where);
    wait.setReady([&] { return done; });
    wait.sleep([&] { return done; });
    if (!done) wait.check();
  }
  if (error) std::rethrow_exception(error);
}
}  // namespace detail

void DispatchQueue::sync(Block block, std::source_location where) {
  long width;
  {
    std::lock_guard<std::mutex> lock(detail::global().m);
    width = core_->width;
  }
  detail::syncOnto(core_, width, std::move(block), where);
}

void dispatchAfter(TimeInterval delay, std::shared_ptr<Executor> queue, Block block) {
  auto& g = detail::global();
  std::lock_guard<std::mutex> lock(g.m);
  detail::Entry e;
  e.fire = [queue = std::move(queue), block = std::move(block)]() mutable { queue->async(std::move(block)); };
  e.work = true;
  detail::scheduleLocked(g.now() + (delay > 0 ? delay : 0), std::move(e));
}

// ---------------------------------------------------------------- semaphore

struct Semaphore::State {
  long value;
};

Semaphore::Semaphore(long value) : s_(std::make_shared<State>(State{value})) {}
Semaphore::~Semaphore() = default;

void Semaphore::signal() {
  auto& g = detail::global();
  std::lock_guard<std::mutex> lock(g.m);
  ++s_->value;
  g.changed();
}

namespace detail {
// Waits under the global lock until ready() holds or the time-out passes.
bool timedWait(std::unique_lock<std::mutex>& lock, TimeInterval timeout, const std::string& what,
               std::source_location where, const std::function<bool()>& ready) {
  auto& g = detail::global();
  if (ready()) return true;
  if (timeout == 0) return false;
  auto timedOut = std::make_shared<bool>(false);
  std::uint64_t entry = 0;
  if (timeout > 0) {
    detail::Entry e;
    e.fireLocked = [timedOut] { *timedOut = true; };
    entry = detail::scheduleLocked(g.now() + timeout, std::move(e));
  }
  detail::ExpectingWait wait(lock, what, where);
  wait.setReady([&] { return ready() || *timedOut; });
  wait.sleep([&] { return ready() || *timedOut; });
  if (entry) detail::cancelLocked(entry);
  if (ready()) return true;
  if (!*timedOut) wait.check();
  return false;
}
}  // namespace detail

bool Semaphore::wait(TimeInterval timeout, std::source_location where) {
  auto& g = detail::global();
  std::unique_lock<std::mutex> lock(g.m);
  auto s = s_;
  bool ok = detail::timedWait(lock, timeout, "semaphore", where, [&] { return s->value > 0; });
  if (ok) --s->value;
  return ok;
}

// ---------------------------------------------------------------- group

struct Group::State {
  long count = 0;
  std::vector<std::pair<std::shared_ptr<Executor>, Block>> notifications;
};

Group::Group() : s_(std::make_shared<State>()) {}

void Group::enter() {
  auto& g = detail::global();
  std::lock_guard<std::mutex> lock(g.m);
  ++s_->count;
  g.changed();
}

void Group::leave() {
  auto& g = detail::global();
  std::vector<std::pair<std::shared_ptr<Executor>, Block>> ready;
  {
    std::lock_guard<std::mutex> lock(g.m);
    if (s_->count <= 0) throw DispatchError("group left more often than entered");
    if (--s_->count == 0) ready.swap(s_->notifications);
    g.changed();
  }
  for (auto& [q, b] : ready) q->async(std::move(b));
}

void Group::async(const std::shared_ptr<Executor>& queue, Block block) {
  enter();
  auto s = *this;
  queue->async([s, block = std::move(block)]() mutable {
    block();
    s.leave();
  });
}

void Group::notify(const std::shared_ptr<Executor>& queue, Block block) {
  auto& g = detail::global();
  {
    std::lock_guard<std::mutex> lock(g.m);
    if (s_->count > 0) {
      s_->notifications.emplace_back(queue, std::move(block));
      return;
    }
  }
  queue->async(std::move(block));
}

bool Group::wait(TimeInterval timeout, std::source_location where) {
  auto& g = detail::global();
  std::unique_lock<std::mutex> lock(g.m);
  auto s = s_;
  return detail::timedWait(lock, timeout, "dispatch group", where, [&] { return s->count == 0; });
}

}  // namespace ns
