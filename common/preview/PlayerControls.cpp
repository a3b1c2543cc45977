#include "common/preview/PlayerControls.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace player {

std::string timeText(std::int64_t seconds) {
  char text[48];
  const long long s = seconds;
  if (s <= 59) {
    std::snprintf(text, sizeof text, "00:%02lld", s);
  } else if (s <= 3599) {
    std::snprintf(text, sizeof text, "%02lld:%02lld", s / 60, s % 60);
  } else {
    const long long hours = s / 3600;
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", hours, (s - hours * 3600) / 60, s % 60);
  }
  return text;
}

std::string minutesText(std::int64_t seconds) {
  char text[48];
  std::snprintf(text, sizeof text, "%02lld:%02lld", static_cast<long long>(seconds / 60),
                static_cast<long long>(seconds % 60));
  return text;
}

std::int64_t LocalPlayerClock::wholeSeconds(double seconds) const {
  return static_cast<std::int64_t>(rounds ? seconds + 0.5 : seconds);
}

int fallBackLimit(bool cloudEdition) { return cloudEdition ? 30 : 7; }

bool FallBackCounter::changeSeen(bool itemReady, bool sdLoaded) {
  ++count_;
  return count_ == limit_ && !itemReady && !sdLoaded;
}

DragDirection decideDrag(DragDirection current, double dx, double dy) {
  if (current != DragDirection::Undecided) return current;
  if (std::fabs(dx) >= kDragDecision) return DragDirection::Sideways;
  if (std::fabs(dy) >= kDragDecision) return DragDirection::Upright;
  return DragDirection::Undecided;
}

bool dragSetsVolume(double startX, double width) { return startX > width / 2; }

float dragLevel(float startLevel, double dy) { return startLevel - static_cast<float>(dy / 300.0); }

bool volumeNeedsNudge(double dy, float level, float sliderValue) { return dy < 0 && level - sliderValue >= 0.1f; }

double seekFraction(double startFraction, double dx, double width, double duration) {
  const double r = startFraction + dx * 180.0 / (width * duration);
  if (std::isnan(r)) return 0;
  return std::clamp(r, 0.0, 1.0);
}

double startFraction(std::int64_t wholeSeconds, double duration) {
  return static_cast<double>(wholeSeconds) / duration;
}

std::int32_t seekSeconds(std::int64_t startSeconds, float dx, std::int64_t durationSeconds) {
  const float t = std::trunc(dx / 6.0f + static_cast<float>(startSeconds));
  if (t < 0) return 0;
  if (t > static_cast<float>(durationSeconds)) return static_cast<std::int32_t>(durationSeconds);
  return static_cast<std::int32_t>(t);
}

std::optional<float> progressFraction(std::int64_t wholeSeconds, double duration) {
  if (!std::isfinite(duration)) return std::nullopt;
  const float r = static_cast<float>(static_cast<double>(wholeSeconds) / duration);
  if (!(r >= 0.0f && r <= 1.0f)) return std::nullopt;
  return r;
}

SavedPosition positionToRestore(bool sliderAtEnd, double currentSeconds, double duration) {
  SavedPosition saved;
  if (sliderAtEnd) return saved;
  saved.current = std::isfinite(currentSeconds) ? static_cast<std::int64_t>(currentSeconds) : 0;
  saved.fraction = static_cast<float>(static_cast<double>(saved.current) / duration);
  saved.restore = saved.current != 0;
  return saved;
}

}  // namespace player
