// Keyed basic animations and transactions, as layers run them: a value of a
// key path moves from a start to an end over a duration, along a timing
// curve, once or repeated, forward only or there and back again.
//
// Animations run on ns::Clock (virtual in tests): a layer shows the value of
// its newest running animation of a key path, else its own value, and an
// animation is gone once its last run has ended. They change nothing the
// layer stores: when one ends, the stored value shows again.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/Geometry.h"

namespace ui {

// The platform's default duration: what an animation of duration 0 and an
// implicit action last.
inline constexpr double kDefaultAnimationDuration = 0.25;

// The named timing curves (none set: linear).
enum class MediaTimingFunctionName { Linear, EaseIn, EaseOut, EaseInEaseOut, Default };

class BasicAnimation {
 public:
  static std::shared_ptr<BasicAnimation> animationWithKeyPath(std::string keyPath);

  const std::string& keyPath() const { return keyPath_; }
  // Number values (a stroke's end, a turn). No start value: the animation
  // starts from the value on screen when it is added.
  const std::optional<double>& fromValue() const { return fromValue_; }
  void setFromValue(std::optional<double> v) { fromValue_ = v; }
  const std::optional<double>& toValue() const { return toValue_; }
  void setToValue(std::optional<double> v) { toValue_ = v; }
  // Point values ("position"); none: as above.
  const std::optional<Point>& fromPoint() const { return fromPoint_; }
  void setFromValue(Point p) { fromPoint_ = p; }
  const std::optional<Point>& toPoint() const { return toPoint_; }
  void setToValue(Point p) { toPoint_ = p; }
  // Seconds of one way; 0 means the default duration.
  double duration() const { return duration_; }
  void setDuration(double d) { duration_ = d; }
  // How many times it runs (0: once); the largest float runs it without end.
  float repeatCount() const { return repeatCount_; }
  void setRepeatCount(float n) { repeatCount_ = n; }
  // Each run goes back to the start after reaching the end (a run then
  // lasts twice the duration).
  bool autoreverses() const { return autoreverses_; }
  void setAutoreverses(bool v) { autoreverses_ = v; }
  const std::optional<MediaTimingFunctionName>& timingFunction() const { return timingFunction_; }
  void setTimingFunction(std::optional<MediaTimingFunctionName> f) { timingFunction_ = f; }

 private:
  std::string keyPath_;
  std::optional<double> fromValue_;
  std::optional<double> toValue_;
  std::optional<Point> fromPoint_;
  std::optional<Point> toPoint_;
  double duration_ = 0;
  float repeatCount_ = 0;
  bool autoreverses_ = false;
  std::optional<MediaTimingFunctionName> timingFunction_;
};

// A transaction groups layer changes; the only setting kept is whether they
// run their implicit actions. Transactions nest; the innermost one decides.
class Transaction {
 public:
  static void begin();
  static void commit();
  static void setDisableActions(bool disable);
  static bool disableActions();
};

// Where along from→to (0...1, eased) an animation stands `elapsed` seconds
// after it began; none once its last run has ended.
std::optional<double> animationFraction(const BasicAnimation& animation, double elapsed);

inline double interpolated(double from, double to, double f) { return from + (to - from) * f; }
inline Point interpolated(Point from, Point to, double f) {
  return {interpolated(from.x, to.x, f), interpolated(from.y, to.y, f)};
}

// The running animations of one layer whose values are of one kind, oldest
// first. An empty key is no key: such an animation replaces none.
template <class Value>
class RunningAnimations {
 public:
  // Starts a copy of the animation now, from `from` to `to`.
  void add(const BasicAnimation& animation, const std::string& key, Value from, Value to);
  // The newest running one's value for the key path.
  std::optional<Value> value(const std::string& keyPath) const;
  std::shared_ptr<const BasicAnimation> forKey(const std::string& key) const;
  void remove(const std::string& key);
  void clear() { runs_.clear(); }
  std::vector<std::string> keys() const;
  bool empty() const;

 private:
  struct Run {
    std::string key;
    std::shared_ptr<const BasicAnimation> animation;
    Value from{};
    Value to{};
    double begin = 0;
  };
  void prune() const;
  mutable std::vector<Run> runs_;
};

extern template class RunningAnimations<double>;
extern template class RunningAnimations<Point>;

}  // namespace ui
