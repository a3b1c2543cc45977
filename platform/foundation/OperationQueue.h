// Operation queues: a queue of block operations that runs at most a given
// number at once (the data store's request queue runs several, its upload
// queue one).
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Dispatch.h"

namespace ns {

class Operation {
 public:
  explicit Operation(Block block) : block_(std::move(block)) {}
  virtual ~Operation() = default;
  virtual void main() {
    if (block_) block_();
  }
  void cancel() { cancelled_ = true; }
  bool isCancelled() const { return cancelled_; }
  bool isFinished() const { return finished_; }
  bool isExecuting() const { return executing_; }

 private:
  friend class OperationQueue;
  Block block_;
  std::atomic<bool> cancelled_{false};
  std::atomic<bool> finished_{false};
  std::atomic<bool> executing_{false};
};

class OperationQueue : public Executor, public std::enable_shared_from_this<OperationQueue> {
 public:
  static constexpr long kDefaultMaxConcurrentOperationCount = -1;

  static std::shared_ptr<OperationQueue> create(std::string name = "operation queue");
  // The queue whose operation runs on this thread, or nullptr.
  static std::shared_ptr<OperationQueue> currentQueue();
  ~OperationQueue() override;

  void setMaxConcurrentOperationCount(long n);  // -1: as many as the system allows
  long maxConcurrentOperationCount() const;
  void setName(std::string name);
  std::string name() const;

  void addOperation(std::shared_ptr<Operation> op);
  void addOperationWithBlock(Block block);
  // Operations not yet started are cancelled and finish without running.
  void cancelAllOperations();
  std::size_t operationCount() const;
  void waitUntilAllOperationsAreFinished(std::source_location where = std::source_location::current());
  void setSuspended(bool suspended);
  bool isSuspended() const;

  void async(Block block) override { addOperationWithBlock(std::move(block)); }
  void sync(Block block, std::source_location where = std::source_location::current()) override;
  bool isCurrent() const override;
  std::string label() const override { return name(); }

 private:
  explicit OperationQueue(std::string name);
  std::shared_ptr<detail::QueueCore> core_;
  struct State;
  std::shared_ptr<State> s_;
};

}  // namespace ns
