// The arithmetic both media players' controls share: the time text, the
// count of buffering changes before an original rendition falls back to SD,
// how a drag decides between seeking and volume or brightness, and where a
// drag or a rendition change puts the position. The views gather the facts
// and carry the answers out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace player {

// "00:SS" up to 59 seconds, "MM:SS" up to 3599, "HH:MM:SS" from an hour on.
std::string timeText(std::int64_t seconds);
// "MM:SS" of whole minutes (past 59 too) and seconds: "75:00" for 4500.
std::string minutesText(std::int64_t seconds);

// How a local player turns the media's times into the whole seconds it
// shows and how it writes its total and elapsed time: the new generation
// cuts, keeps the elapsed time within the total and writes hours from an
// hour on; the old rounds (t + 0.5, cut) and writes minutes and seconds.
struct LocalPlayerClock {
  bool rounds = false;
  bool elapsedWithinTotal = true;
  std::string (*write)(std::int64_t seconds) = timeText;

  std::int64_t wholeSeconds(double seconds) const;
  static LocalPlayerClock newGeneration() { return {}; }
  static LocalPlayerClock oldGeneration() { return {true, false, minutesText}; }
};

// Buffering changes a not yet ready original rendition may see before it
// falls back to SD: 30 in the cloud edition, 7 elsewhere.
int fallBackLimit(bool cloudEdition);

// Counts one item's buffering changes. The count is only reset for a new
// item and the test is for equality, so an item falls back at most once.
class FallBackCounter {
 public:
  explicit FallBackCounter(int limit) : limit_(limit) {}
  // One more change; true when this one is the limit while the item is not
  // ready and the original rendition is the one loading.
  bool changeSeen(bool itemReady, bool sdLoaded);
  void reset() { count_ = 0; }
  std::int64_t count() const { return count_; }
  int limit() const { return limit_; }

 private:
  int limit_;
  std::int64_t count_ = 0;
};

// The stored numbers of a drag's direction.
enum class DragDirection : unsigned { Sideways = 0, Upright = 1, Undecided = 2 };

// Points a finger moves before a drag is decided.
inline constexpr double kDragDecision = 30;

// The direction after a move of (dx, dy) from where the touch began: a
// decided direction holds; sideways is tested first.
DragDirection decideDrag(DragDirection current, double dx, double dy);

// An upright drag that began right of the middle sets the volume; at the
// middle or left of it, the brightness.
bool dragSetsVolume(double startX, double width);

// The level an upright drag asks for: 300 points cover the whole range,
// moving up raises. Not clamped.
float dragLevel(float startLevel, double dy);

// When the finger moved up and the volume slider stayed 0.1 or more below
// the level asked for, the slider is nudged (to 0.1, then the level again).
bool volumeNeedsNudge(double dy, float level, float sliderValue);

// The online player's sideways drag: a drag across the whole width moves
// 180 seconds; the fraction stays within 0...1.
double seekFraction(double startFraction, double dx, double width, double duration);

// The position where a drag starts, as a fraction: whole seconds over the
// duration (not a number while the duration is 0).
double startFraction(std::int64_t wholeSeconds, double duration);

// The local player's sideways drag: 6 points a second from the start
// second, within 0 and the whole seconds of the duration.
std::int32_t seekSeconds(std::int64_t startSeconds, float dx, std::int64_t durationSeconds);

// A progress fraction t / duration, when it lies within 0...1 (not while the
// duration is 0, indefinite or not a number).
std::optional<float> progressFraction(std::int64_t wholeSeconds, double duration);

// What a rendition change keeps of the position to seek the new rendition to.
struct SavedPosition {
  bool restore = false;
  std::int64_t current = 0;  // whole seconds
  float fraction = 0;        // current / duration
};
// Nothing at the start or with the slider at its end.
SavedPosition positionToRestore(bool sliderAtEnd, double currentSeconds, double duration);

}  // namespace player
