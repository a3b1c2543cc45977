/*
 * Works out from the clock where a running animation stands and blends its two end values
 * accordingly. RunningAnimations keeps a copy of each animation with its start time, and its
 * queries first prune the runs for which animationFraction gives none, so no timer has to end
 * them. animationFraction folds the elapsed time into one pass and sends it through the timing
 * curve. Transactions are separate: a per-thread stack of flags, pushed by begin and popped by
 * commit.
 */
#include "platform/uikit/Animation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/foundation/Clock.h"

namespace ui {

namespace {

// Actions are on unless the innermost open transaction turns them off; a
// nested transaction starts with its parent's setting.
thread_local std::vector<bool> transactionDisablesActions;

double effectiveDuration(double duration) { return duration > 0 ? duration : kDefaultAnimationDuration; }

// The platform's largest finite float as a repeat count runs for ever.
double runsOf(float repeatCount) {
  // Written as a negation so that NaN counts as one run, like zero and negative counts.
  if (!(repeatCount > 0)) return 1;
  if (repeatCount >= std::numeric_limits<float>::max()) return std::numeric_limits<double>::infinity();
  return repeatCount;
}

// The cubic curve from (0, 0) to (1, 1) with control points (x1, y1) and
// (x2, y2), read at x.
double bezier(double x1, double y1, double x2, double y2, double x) {
  auto at = [](double p1, double p2, double t) {
    const double u = 1 - t;
    return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
  };
  double lo = 0, hi = 1, t = x;
  // Bisects for the t whose x coordinate is x, which needs the curve's x to grow with t. With
  // control points (0.42, 0) and (1, 1), x = 0.6575 is met at t = 0.5, where y is 0.5.
  for (int i = 0; i < 60; ++i) {
    const double v = at(x1, x2, t);
    if (std::fabs(v - x) < 1e-9) break;
    (v < x ? lo : hi) = t;
    t = (lo + hi) / 2;
  }
  return at(y1, y2, t);
}

double eased(std::optional<MediaTimingFunctionName> name, double x) {
  if (!name) return x;
  switch (*name) {
    case MediaTimingFunctionName::Linear: return x;
    case MediaTimingFunctionName::EaseIn: return bezier(0.42, 0, 1, 1, x);
    case MediaTimingFunctionName::EaseOut: return bezier(0, 0, 0.58, 1, x);
    case MediaTimingFunctionName::EaseInEaseOut: return bezier(0.42, 0, 0.58, 1, x);
    case MediaTimingFunctionName::Default: return bezier(0.25, 0.1, 0.25, 1, x);
  }
  return x;
}

}  // namespace

std::shared_ptr<BasicAnimation> BasicAnimation::animationWithKeyPath(std::string keyPath) {
  auto animation = std::make_shared<BasicAnimation>();
  animation->keyPath_ = std::move(keyPath);
  return animation;
}

// The parent's setting is read before the push; with no parent it is false, so actions start
// enabled.
void Transaction::begin() { transactionDisablesActions.push_back(disableActions()); }

void Transaction::commit() {
  if (!transactionDisablesActions.empty()) transactionDisablesActions.pop_back();
}

void Transaction::setDisableActions(bool disable) {
  if (!transactionDisablesActions.empty()) transactionDisablesActions.back() = disable;
}

bool Transaction::disableActions() {
  return !transactionDisablesActions.empty() && transactionDisablesActions.back();
}

std::optional<double> animationFraction(const BasicAnimation& animation, double elapsed) {
  const double way = effectiveDuration(animation.duration());
  const double run = animation.autoreverses() ? 2 * way : way;
  elapsed = std::max(0.0, elapsed);
  // With duration 2, autoreverses and 3 repeats, a run lasts 4 seconds and the last ends at 12. At
  // 7 seconds the run is 3 seconds in, so x is 1.5 and folds back to 0.5.
  if (elapsed >= run * runsOf(animation.repeatCount())) return std::nullopt;
  // Within the current run; a repeating one starts again from its start.
  double x = std::fmod(elapsed, run) / way;
  if (x > 1) x = 2 - x;
  return eased(animation.timingFunction(), std::clamp(x, 0.0, 1.0));
}

template <class Value>
void RunningAnimations<Value>::add(const BasicAnimation& animation, const std::string& key, Value from, Value to) {
  // An empty key must not reach remove here: it would match, and drop, the runs added without a
  // key.
  if (!key.empty()) remove(key);
  // The copy shields the run from later changes to the caller's animation.
  runs_.push_back({key, std::make_shared<const BasicAnimation>(animation), from, to, ns::Clock::now()});
}

template <class Value>
void RunningAnimations<Value>::prune() const {
  const double now = ns::Clock::now();
  std::erase_if(runs_, [now](const Run& r) { return !animationFraction(*r.animation, now - r.begin); });
}

template <class Value>
std::optional<Value> RunningAnimations<Value>::value(const std::string& keyPath) const {
  const double now = ns::Clock::now();
  prune();
  // New runs go to the back, so the walk from the end meets the newest one first.
  for (auto it = runs_.rbegin(); it != runs_.rend(); ++it) {
    if (it->animation->keyPath() != keyPath) continue;
    if (auto f = animationFraction(*it->animation, now - it->begin)) return interpolated(it->from, it->to, *f);
  }
  return std::nullopt;
}

template <class Value>
std::shared_ptr<const BasicAnimation> RunningAnimations<Value>::forKey(const std::string& key) const {
  prune();
  for (const Run& r : runs_) {
    if (!key.empty() && r.key == key) return r.animation;
  }
  return nullptr;
}

template <class Value>
void RunningAnimations<Value>::remove(const std::string& key) {
  std::erase_if(runs_, [&key](const Run& r) { return r.key == key; });
}

template <class Value>
std::vector<std::string> RunningAnimations<Value>::keys() const {
  prune();
  std::vector<std::string> keys;
  for (const Run& r : runs_)
    if (!r.key.empty()) keys.push_back(r.key);
  return keys;
}

template <class Value>
bool RunningAnimations<Value>::empty() const {
  prune();
  return runs_.empty();
}

// The template bodies are visible only here, so a further value type needs its own instantiation
// line, matched by an extern one in the header.
template class RunningAnimations<double>;
template class RunningAnimations<Point>;

}  // namespace ui
