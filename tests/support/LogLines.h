// The platform log's lines while one of these lives (written from any
// thread, read on the main one).
#pragma once

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/Log.h"

namespace corvane::test {

class LogLines {
 public:
  LogLines() {
    ns::setLogSink([this](const std::string& line) {
      std::lock_guard lock(m_);
      lines_.push_back(line);
    });
  }
  ~LogLines() { ns::setLogSink(nullptr); }
  LogLines(const LogLines&) = delete;
  LogLines& operator=(const LogLines&) = delete;

  // Lines that hold `part`.
  std::size_t count(const std::string& part) const {
    std::lock_guard lock(m_);
    return std::count_if(lines_.begin(), lines_.end(),
                         [&](const std::string& l) { return l.find(part) != std::string::npos; });
  }
  // Lines that are exactly `line`.
  long exactly(const std::string& line) const {
    std::lock_guard lock(m_);
    return static_cast<long>(std::count(lines_.begin(), lines_.end(), line));
  }
  // Every line, one a line: for a failure's message.
  std::string all() const {
    std::lock_guard lock(m_);
    std::string out;
    for (const auto& l : lines_) out += l + "\n";
    return out;
  }
  void clear() {
    std::lock_guard lock(m_);
    lines_.clear();
  }

 private:
  mutable std::mutex m_;
  std::vector<std::string> lines_;
};

}  // namespace corvane::test
