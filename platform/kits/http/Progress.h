// How far a transfer has come, as the HTTP-client package hands it to a
// progress callback.
#pragma once

#include <cstdint>

namespace kit {

class Progress {
 public:
  Progress(std::int64_t completed, std::int64_t total) : completed_(completed), total_(total) {}
  std::int64_t completedUnitCount() const { return completed_; }
  // -1 (or 0) when the size is not known.
  std::int64_t totalUnitCount() const { return total_; }
  // 0 to 1; 0 while the total is not known.
  double fractionCompleted() const {
    if (total_ <= 0) return 0;
    double f = static_cast<double>(completed_) / static_cast<double>(total_);
    return f > 1 ? 1 : f;
  }

 private:
  std::int64_t completed_;
  std::int64_t total_;
};

}  // namespace kit
