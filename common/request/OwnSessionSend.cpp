#include "common/request/OwnSessionSend.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/JSON.h"
#include "common/transfer/JudgedReading.h"

namespace {

// The session's queue while a thread other than the main one waits for its
// answer: that thread runs the session's events itself, a hand-off fewer
// than a queue of their own would cost. Once it stops waiting, what comes
// later (the session's own end) goes to a serial queue.
class WaiterQueue : public ns::Executor {
 public:
  void async(ns::Block block) override {
    std::lock_guard lock(m_);
    if (forwarding_) {
      laterQueue()->async(std::move(block));
      return;
    }
    blocks_.push_back(std::move(block));
    ready_.signal();
  }
  void sync(ns::Block block, std::source_location where) override {
    if (isCurrent()) throw ns::DispatchError("sync on the queue whose block is running");
    ns::Semaphore ran;
    async([&] {
      block();
      ran.signal();
    });
    ran.wait(-1, where);
  }
  bool isCurrent() const override { return runningOn_.load() == std::this_thread::get_id(); }
  std::string label() const override { return "URL session delegate queue"; }

  // Runs the events as they come until `done` holds after one of them; then
  // hands the rest on.
  void runUntil(const std::function<bool()>& done) {
    while (!done()) {
      ready_.wait();
      ns::Block block;
      {
        std::lock_guard lock(m_);
        // Woken by the outcome itself, delivered elsewhere.
        if (blocks_.empty()) continue;
        block = std::move(blocks_.front());
        blocks_.pop_front();
      }
      runningOn_.store(std::this_thread::get_id());
      block();
      runningOn_.store(std::thread::id());
    }
    // Handed on under the lock, so nothing arriving now overtakes them.
    std::lock_guard lock(m_);
    forwarding_ = true;
    for (auto& block : blocks_) laterQueue()->async(std::move(block));
    blocks_.clear();
  }
  // The outcome is in, wherever it ran.
  void wake() { ready_.signal(); }

 private:
  // A session's events stay one at a time and in order after the wait too.
  std::shared_ptr<ns::DispatchQueue> laterQueue() {
    std::lock_guard lock(laterMutex_);
    if (!later_) later_ = ns::DispatchQueue::serial("URL session delegate queue");
    return later_;
  }

  std::mutex laterMutex_;
  std::shared_ptr<ns::DispatchQueue> later_;
  std::mutex m_;
  std::deque<ns::Block> blocks_;
  bool forwarding_ = false;
  ns::Semaphore ready_;
  std::atomic<std::thread::id> runningOn_{};
};

}  // namespace

std::optional<ns::Value> sendOnOwnSessionAndWait(const ns::URLRequest& request,
                                                 const ns::URLSessionConfiguration& configuration,
                                                 std::shared_ptr<ns::URLSessionDelegate> delegate,
                                                 std::function<std::optional<ns::Value>(const RequestOutcome&)> handle,
                                                 std::function<void(const ns::URLSessionDataTaskPtr&)> started) {
  struct Wait {
    std::mutex m;
    bool finished = false;
    std::optional<ns::Value> result;
    ns::Semaphore done;
  };
  auto wait = std::make_shared<Wait>();
  const bool onMain = ns::isMainThread();
  auto waiterQueue = onMain ? nullptr : std::make_shared<WaiterQueue>();
  auto session =
      ns::URLSession::sessionWithConfiguration_delegate_delegateQueue(configuration, std::move(delegate), waiterQueue);
  auto task = session->dataTaskWithRequest_completionHandler(
      request, [wait, waiterQueue, handle = std::move(handle)](std::optional<ns::Data> data,
                                                               ns::URLResponsePtr response, ns::ErrorPtr error) {
        {
          std::lock_guard lock(wait->m);
          // The waiter on the main thread gave up: nobody reads this outcome.
          if (wait->finished) return;
        }
        std::optional<ns::Value> result = handle ? handle(RequestOutcome{std::move(data), std::move(response), std::move(error)})
                                                 : std::nullopt;
        {
          std::lock_guard lock(wait->m);
          if (wait->finished) return;
          wait->finished = true;
          wait->result = std::move(result);
        }
        wait->done.signal();
        if (waiterQueue) waiterQueue->wake();
      });
  if (started) started(task);
  task->resume();
  if (waiterQueue) {
    waiterQueue->runUntil([&wait] {
      std::lock_guard lock(wait->m);
      return wait->finished;
    });
  } else if (!wait->done.wait(request.timeoutInterval() + BaseRequestCore::kMainQueueWaitMargin)) {
    bool gaveUp = false;
    {
      std::lock_guard lock(wait->m);
      if (!wait->finished) {
        wait->finished = true;
        gaveUp = true;
      }
    }
    if (gaveUp) task->cancel();
  }
  std::lock_guard lock(wait->m);
  return wait->result;
}

std::optional<ns::Value> sendOnOwnSessionForAnswer(const std::shared_ptr<BaseRequestCore>& request,
                                                   const ns::URLRequest& built,
                                                   std::shared_ptr<ns::URLSessionDelegate> delegate,
                                                   const TransferAnswers::Row& row,
                                                   std::function<void(const RequestOutcome&)> failed) {
  return sendOnOwnSessionAndWait(
      built, ns::URLSessionConfiguration::defaultSessionConfiguration(), std::move(delegate),
      [request, row, failed = std::move(failed)](const RequestOutcome& outcome) -> std::optional<ns::Value> {
        return TransferAnswers::answerOf(TransferAnswers::read(row, outcome, [&](const RequestOutcome& told) {
          if (failed) failed(outcome);
          request->checkDataException_withResponse_withError(told.data, told.response, told.error);
        }));
      });
}
