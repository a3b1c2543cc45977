#include "platform/foundation/OperationQueue.h"

#include <list>

#include "platform/foundation/DispatchCore.h"

namespace ns {

using detail::global;

struct OperationQueue::State {
  // Guarded by the global lock.
  std::string name;
  long maxConcurrent = kDefaultMaxConcurrentOperationCount;
  std::size_t count = 0;
  std::list<std::weak_ptr<Operation>> pending;
};

OperationQueue::OperationQueue(std::string name)
    : core_(std::make_shared<detail::QueueCore>(name, false, -1)), s_(std::make_shared<State>()) {
  s_->name = std::move(name);
}

OperationQueue::~OperationQueue() = default;

std::shared_ptr<OperationQueue> OperationQueue::create(std::string name) {
  auto q = std::shared_ptr<OperationQueue>(new OperationQueue(std::move(name)));
  std::lock_guard<std::mutex> lock(global().m);
  q->core_->owner = q;
  return q;
}

std::shared_ptr<OperationQueue> OperationQueue::currentQueue() {
  const auto& stack = detail::queueStack();
  if (stack.empty()) return nullptr;
  std::lock_guard<std::mutex> lock(global().m);
  return std::dynamic_pointer_cast<OperationQueue>(stack.back()->owner.lock());
}

void OperationQueue::setMaxConcurrentOperationCount(long n) {
  {
    std::lock_guard<std::mutex> lock(global().m);
    s_->maxConcurrent = n;
  }
  detail::setWidth(core_, n <= 0 ? -1 : n);
}

long OperationQueue::maxConcurrentOperationCount() const {
  std::lock_guard<std::mutex> lock(global().m);
  return s_->maxConcurrent;
}

void OperationQueue::setName(std::string name) {
  std::lock_guard<std::mutex> lock(global().m);
  s_->name = std::move(name);
}

std::string OperationQueue::name() const {
  std::lock_guard<std::mutex> lock(global().m);
  return s_->name;
}

void OperationQueue::addOperation(std::shared_ptr<Operation> op) {
  std::list<std::weak_ptr<Operation>>::iterator slot;
  {
    auto& g = global();
    std::lock_guard<std::mutex> lock(g.m);
    ++s_->count;
    slot = s_->pending.insert(s_->pending.end(), op);
    g.changed();
  }
  auto s = s_;
  detail::enqueue(core_, [s, op, slot] {
    {
      std::lock_guard<std::mutex> lock(global().m);
      s->pending.erase(slot);
    }
    if (!op->isCancelled()) {
      op->executing_ = true;
      op->main();
      op->executing_ = false;
    }
    op->finished_ = true;
    auto& g = global();
    std::lock_guard<std::mutex> lock(g.m);
    --s->count;
    g.changed();
  });
}

void OperationQueue::addOperationWithBlock(Block block) { addOperation(std::make_shared<Operation>(std::move(block))); }

void OperationQueue::cancelAllOperations() {
  std::lock_guard<std::mutex> lock(global().m);
  for (auto& w : s_->pending)
    if (auto op = w.lock()) op->cancel();
}

std::size_t OperationQueue::operationCount() const {
  std::lock_guard<std::mutex> lock(global().m);
  return s_->count;
}

void OperationQueue::waitUntilAllOperationsAreFinished(std::source_location where) {
  auto& g = global();
  std::unique_lock<std::mutex> lock(g.m);
  auto s = s_;
  detail::timedWait(lock, -1, "operations of " + s->name + " to finish", where, [s] { return s->count == 0; });
}

void OperationQueue::setSuspended(bool suspended) { detail::setSuspended(core_, suspended); }

bool OperationQueue::isSuspended() const {
  std::lock_guard<std::mutex> lock(global().m);
  return core_->suspended;
}

void OperationQueue::sync(Block block, std::source_location where) {
  long width;
  {
    std::lock_guard<std::mutex> lock(global().m);
    width = core_->width;
  }
  detail::syncOnto(core_, width, std::move(block), where);
}

bool OperationQueue::isCurrent() const {
  const auto& stack = detail::queueStack();
  return !stack.empty() && stack.back() == core_.get();
}

}  // namespace ns
