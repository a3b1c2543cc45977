// What the converter's suites share: a temporary folder with the
// converter's profile in it, documents written there, and waits for
// completions on the main run loop.
#pragma once

#include <gtest/gtest.h>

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
