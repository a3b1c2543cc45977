// Dispatch queues, semaphores, groups, one-time initialisation and the
// creation lock of shared instances.
//
// The main queue is drained by the main run loop (RunLoop.h) on the process's
// initial thread. Serial and concurrent queues run on a shared pool of real
// threads that grows while blocks wait and shrinks when idle, so many
// short-lived queues leave no threads behind.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <source_location>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"

namespace ns {

using Block = std::function<void()>;

// A misuse that would hang the program, reported instead of hanging.
class DispatchError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// Every queue kind the code hands blocks to (dispatch queues, operation
// queues, a session's delegate queue).
class Executor {
 public:
  virtual ~Executor() = default;
  virtual void async(Block block) = 0;
  // The block runs and returns before sync returns. Throws DispatchError when
  // called from a block already running on this queue.
  virtual void sync(Block block, std::source_location where = std::source_location::current()) = 0;
  virtual bool isCurrent() const = 0;
  virtual std::string label() const = 0;
};

namespace detail {
class QueueCore;
}

enum class QueuePriority { High, Default, Low, Background };

class DispatchQueue : public Executor, public std::enable_shared_from_this<DispatchQueue> {
 public:
  static std::shared_ptr<DispatchQueue> main();
  static std::shared_ptr<DispatchQueue> global(QueuePriority p = QueuePriority::Default);
  static std::shared_ptr<DispatchQueue> serial(std::string label);
  static std::shared_ptr<DispatchQueue> concurrent(std::string label);
  // The queue whose block runs on this thread (main queue on the main thread
  // outside any block), or nullptr on a thread of no queue.
  static std::shared_ptr<DispatchQueue> current();

  ~DispatchQueue() override;

  void async(Block block) override;
  void sync(Block block, std::source_location where = std::source_location::current()) override;
  void after(TimeInterval delay, Block block);
  bool isCurrent() const override;
  std::string label() const override;
  bool isMain() const;

  // Internal: the core the pool and run loop work on.
  detail::QueueCore& core() { return *core_; }
  explicit DispatchQueue(std::shared_ptr<detail::QueueCore> core);

 private:
  std::shared_ptr<detail::QueueCore> core_;
};

// dispatch_after onto any executor.
void dispatchAfter(TimeInterval delay, std::shared_ptr<Executor> queue, Block block);
bool isMainThread();

class Semaphore {
 public:
  explicit Semaphore(long value = 0);
  ~Semaphore();
  void signal();
  // Waits until signalled; false when the time-out (on the process clock)
  // passed first. A negative time-out waits forever.
  bool wait(TimeInterval timeout = -1, std::source_location where = std::source_location::current());

 private:
  struct State;
  std::shared_ptr<State> s_;
};

class Group {
 public:
  Group();
  void enter();
  void leave();
  void async(const std::shared_ptr<Executor>& queue, Block block);
  // Runs block on queue once the group is empty (at once if it already is).
  void notify(const std::shared_ptr<Executor>& queue, Block block);
  bool wait(TimeInterval timeout = -1, std::source_location where = std::source_location::current());

 private:
  struct State;
  std::shared_ptr<State> s_;
};

using OnceFlag = std::once_flag;
template <class F>
void dispatchOnce(OnceFlag& flag, F&& f) {
  std::call_once(flag, std::forward<F>(f));
}

using RecursiveLock = std::recursive_mutex;

// The creation rule of the system's shared instances: the object is published
// before it is loaded, under a re-entrant lock, so that code run by the
// loading that asks for the shared instance gets the one being set up.
template <class T>
class SharedInstance {
 public:
  template <class Make, class Load>
  std::shared_ptr<T> get(Make&& make, Load&& load) {
    std::lock_guard<std::recursive_mutex> lock(m_);
    if (!p_) {
      p_ = make();
      load(*p_);
    }
    return p_;
  }
  template <class Make>
  std::shared_ptr<T> get(Make&& make) {
    return get(std::forward<Make>(make), [](T&) {});
  }
  std::shared_ptr<T> peek() {
    std::lock_guard<std::recursive_mutex> lock(m_);
    return p_;
  }
  // Tests only: forget the instance.
  void reset() {
    std::lock_guard<std::recursive_mutex> lock(m_);
    p_.reset();
  }
  // Tests only: forget the instance, which lives on until the process ends:
  // what reached it by reference may still use it.
  void forgetKeepingAlive() {
    static std::mutex keptMutex;
    static auto* kept = new std::vector<std::shared_ptr<T>>();
    std::lock_guard<std::recursive_mutex> lock(m_);
    if (!p_) return;
    std::lock_guard<std::mutex> keptLock(keptMutex);
    kept->push_back(std::move(p_));
  }

 private:
  std::recursive_mutex m_;
  std::shared_ptr<T> p_;
};

}  // namespace ns
