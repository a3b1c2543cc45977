#include "platform/foundation/Log.h"

#include <cstdio>
#include <mutex>

namespace ns {

namespace {
// Both live to the process's end: threads of their own log while the
// process's objects go.
std::mutex& logMutex() {
  static std::mutex* m = new std::mutex;
  return *m;
}
std::function<void(const std::string&)>& logSink() {
  static auto* sink = new std::function<void(const std::string&)>;
  return *sink;
}
}  // namespace

void Log(std::string_view text) {
  std::lock_guard<std::mutex> lock(logMutex());
  if (auto& sink = logSink()) {
    sink(std::string(text));
    return;
  }
  std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
}

void setLogSink(std::function<void(const std::string&)> sink) {
  std::lock_guard<std::mutex> lock(logMutex());
  logSink() = std::move(sink);
}

}  // namespace ns
