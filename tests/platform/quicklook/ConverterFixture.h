// What the converter's suites share: a temporary folder with the
// converter's profile in it, documents written there, and waits for
// completions on the main run loop.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"
#include "platform/quicklook/DocumentConverter.h"
#include "tests/support/TempDir.h"

namespace corvane::test {

// Whether the process ends (or has ended) within a real-time bound: a wait
// on its end, not on the clock.
inline bool processEnds(pid_t pid) {
  const int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (fd < 0) return errno == ESRCH;
  pollfd p{fd, POLLIN, 0};
  const bool ended = poll(&p, 1, 20000) == 1;
  close(fd);
  return ended;
}

// The stand-in office program told to hold ("hold FIFO BYTES"): it writes
// its temporary file, says so through a named pipe, and runs on.
class OfficeHold {
 public:
  explicit OfficeHold(std::string fifo) : fifo_(std::move(fifo)) {
    mkfifo(fifo_.c_str(), 0600);
    fd_ = open(fifo_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  }
  ~OfficeHold() {
    if (fd_ >= 0) close(fd_);
  }
  std::string orders(std::size_t temporaryBytes) const { return "hold " + fifo_ + " " + std::to_string(temporaryBytes); }
  // The program's pid once it holds, or 0 when it has not said so within
  // a bound.
  pid_t waitUntilItHolds() {
    std::string said;
    for (;;) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 30000) != 1) return 0;
      char buffer[64];
      const ssize_t n = read(fd_, buffer, sizeof buffer);
      if (n > 0) said.append(buffer, static_cast<std::size_t>(n));
      if (said.find('\n') != std::string::npos) return static_cast<pid_t>(std::stol(said));
      if (n == 0) return 0;  // it closed the pipe without a word
    }
  }

 private:
  std::string fifo_;
  int fd_ = -1;
};

struct ConversionResult {
  bool called = false;
  int calls = 0;
  bool onMainThread = false;
  std::optional<std::string> failure;
};

class ConverterFixture : public testing::Test {
 protected:
  void SetUp() override {
    ql::DocumentConverter::setProgramPath("");
    converter().setProfileFolder(profile());
    converter().setLimits(ql::DocumentConverter::kDefaultSeconds, ql::DocumentConverter::kDefaultMemoryBytes);
    converter().setConfinementForTesting({});
    startedBefore_ = converter().childrenStarted();
  }
  void TearDown() override {
    ql::DocumentConverter::setProgramPath("");
    converter().setConfinementForTesting({});
  }

  static ql::DocumentConverter& converter() { return ql::DocumentConverter::shared(); }
  std::string profile() const { return temp.file("converter-profile"); }
  // Children started by this test.
  std::uint64_t started() const { return converter().childrenStarted() - startedBefore_; }

  std::string document(const std::string& name, const std::string& bytes) const {
    const std::string path = temp.file("docs/" + name);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  void convert(const std::string& source, const std::string& kind, const std::string& destination,
               ConversionResult& result) {
    converter().convert(source, kind, destination, [&result](std::optional<std::string> failure) {
      result.called = true;
      ++result.calls;
      result.onMainThread = ns::isMainThread();
      result.failure = std::move(failure);
    });
  }
  static void waitFor(const ConversionResult& result) {
    ns::RunLoop::main().runUntil([&] { return result.called; });
    ns::RunLoop::main().drain();
  }
  static void waitFor(const std::vector<ConversionResult>& results) {
    for (const auto& r : results) waitFor(r);
  }

  // Names in a folder (none when it is missing).
  static std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) names.push_back(e.path().filename());
    return names;
  }
  // Paths under a folder whose names start with `prefix`.
  static std::vector<std::string> filesNamed(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> found;
    std::error_code ec;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder, ec))
      if (e.path().filename().string().rfind(prefix, 0) == 0) found.push_back(e.path());
    return found;
  }

  TempDir temp;

 private:
  std::uint64_t startedBefore_ = 0;
};

}  // namespace corvane::test
