// Failures a test injects into the stages of a resource (the download's
// ticket, the upload's steps): each stage answers its error as often as
// told. Not locked: the owner holds its own lock around every call (answer
// takes it).
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <utility>

#include "tests/support/TestServer.h"

namespace corvane::test {

template <class Stage, class Failure>
class StepFailures {
 public:
  // A failure of 0 times clears the stage's.
  void set(Stage stage, Failure failure) {
    if (failure.times && *failure.times == 0) {
      byStage_.erase(stage);
      return;
    }
    byStage_[stage] = std::move(failure);
  }
  void clear() { byStage_.clear(); }
  // The stage's failure for this call, counted off.
  std::optional<Failure> take(Stage stage) {
    auto it = byStage_.find(stage);
    if (it == byStage_.end()) return std::nullopt;
    Failure f = it->second;
    if (it->second.times && --*it->second.times == 0) byStage_.erase(it);
    return f;
  }
  // Writes the stage's error (its status: the code's first three digits),
  // counted off, taking `mu` for the count; true when it answered.
  bool answer(std::mutex& mu, Stage stage, ServerResponse& out, const char* defaultMessage) {
    std::optional<Failure> f;
    {
      std::lock_guard lock(mu);
      f = take(stage);
    }
    if (f)
      out.error(static_cast<int>(f->errcode / 1000), f->errcode, f->errmsg.empty() ? defaultMessage : f->errmsg,
                f->detail);
    return f.has_value();
  }

 private:
  std::map<Stage, Failure> byStage_;
};

}  // namespace corvane::test
