#include "common/errors/BatchDelegateSteps.h"

#include "platform/foundation/Dispatch.h"

BatchDelegateSteps::BatchDelegateSteps(std::function<Calls()> delegateCalls, NextQueue nextQueue)
    : delegateCalls_(std::move(delegateCalls)), nextQueue_(nextQueue) {}

void BatchDelegateSteps::performBatchStep(const BatchStep& step) {
  auto calls = delegateCalls_;
  switch (step.kind) {
    case BatchStep::Kind::Next: {
      auto queue = nextQueue_ == NextQueue::Main ? ns::DispatchQueue::main() : ns::DispatchQueue::global();
      queue->async([calls] {
        if (auto c = calls ? calls() : Calls{}; c.next) c.next();
      });
      break;
    }
    case BatchStep::Kind::Resend:
      ns::DispatchQueue::global()->async([calls, ondup = step.ondup] {
        if (auto c = calls ? calls() : Calls{}; c.resend) c.resend(ondup);
      });
      break;
    case BatchStep::Kind::Dialog:
      if (auto c = calls ? calls() : Calls{}; c.dialog) c.dialog();
      break;
    case BatchStep::Kind::End:
      if (auto c = calls ? calls() : Calls{}; c.end) c.end();
      break;
    case BatchStep::Kind::Set:
      // Batch values are the performer's.
      break;
  }
}
