// The delegate steps of a batch of entries, carried out on the delegate a
// request names at the moment a step runs: "next" and "resend" are queued on
// the global queue of default priority (a multi-delete's "next" on the main
// queue), "dialog" and "end" are called at once on the calling thread (the
// screens move their work to the main queue themselves). A request without a
// delegate, or a delegate without the step, takes nothing.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "common/errors/ErrorMapping.h"

class BatchDelegateSteps : public ErrorBatchDelegate {
 public:
  // What the delegate does for each step; an empty call is a step it lacks.
  struct Calls {
    std::function<void()> next;
    std::function<void(const std::string& ondup)> resend;
    std::function<void()> dialog;
    std::function<void()> end;
  };
  enum class NextQueue { Global, Main };

  // `delegateCalls` is asked when a step runs (so the delegate is read then);
  // it keeps what it needs alive, the request included.
  explicit BatchDelegateSteps(std::function<Calls()> delegateCalls, NextQueue nextQueue = NextQueue::Global);

  void performBatchStep(const BatchStep& step) override;

 private:
  std::function<Calls()> delegateCalls_;
  NextQueue nextQueue_;
};
