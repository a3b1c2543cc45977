// Log lines written from any thread while one lives, read on the main one.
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
  std::size_t count(const std::string& part) const {
    std::lock_guard lock(m_);
    return std::count_if(lines_.begin(), lines_.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
  }

 private:
  mutable std::mutex m_;
  std::vector<std::string> lines_;
};

}  // namespace corvane::test
