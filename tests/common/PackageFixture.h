// An application package of the test's own: a temp folder the main bundle
// points at, with files the test writes into it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/File.h"
#include "tests/support/TempDir.h"

class PackageFixture : public testing::Test {
 protected:
  void SetUp() override { ns::Bundle::setMainBundlePath(package_.path()); }
  void TearDown() override { ns::Bundle::setMainBundlePath(""); }

  // Writes a file at a path relative to the package, folders included.
  void writePackageFile(const std::string& relative, std::string_view content) {
    std::filesystem::path path = std::filesystem::path(package_.path()) / relative;
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(ns::File::writeAtomically(path.string(), content));
  }
  void writePackageFile(const std::string& relative, const ns::Data& content) {
    std::filesystem::path path = std::filesystem::path(package_.path()) / relative;
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(ns::File::writeAtomically(path.string(), ns::File::Bytes(content)));
  }
  const std::string& packagePath() const { return package_.path(); }

 private:
  corvane::test::TempDir package_;
};
