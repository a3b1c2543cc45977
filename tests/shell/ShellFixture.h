// An application package of the test's own (the configuration file and the
// OEM configuration) and a settings file in the test's sandbox, for the
// shell's launch code.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/File.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"
#include "tests/support/TempDir.h"

class ShellFixture : public testing::Test {
 protected:
  void SetUp() override { ns::Bundle::setMainBundlePath(package_.path()); }
  void TearDown() override { ns::Bundle::setMainBundlePath(""); }

  // "config": the edition, the interface version the test server uses, and
  // the cloud edition's server on the loopback address.
  void writeConfig(bool cloudEdition) {
    writePackagePlist("config", ns::Dictionary{
                                    {"APPName", cloudEdition ? "PXC" : "Corvane"},
                                    {"openapi_version", "v1"},
                                    {"cloudServer", ns::Dictionary{{"address", "127.0.0.1"}}},
                                });
  }
  void writePackagePlist(const std::string& name, const ns::Dictionary& root) {
    ASSERT_TRUE(ns::writeToFile_atomically(ns::Value(root), package_.path() + "/" + name + ".plist"));
  }
  void writePackageFile(const std::string& relative, const ns::Data& bytes) {
    std::filesystem::path path = std::filesystem::path(package_.path()) / relative;
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(ns::File::writeAtomically(path.string(), ns::File::Bytes(bytes)));
  }
  void removePackageFile(const std::string& relative) { std::filesystem::remove(packageFile(relative)); }
  std::string packageFile(const std::string& relative) const { return package_.path() + "/" + relative; }

  static std::string settingsPath() { return ns::Sandbox::documentsDirectory() + "/Data.txt"; }
  static void writeSettings(const ns::Dictionary& settings) {
    ASSERT_TRUE(ns::writeToFile_atomically(ns::Value(settings), settingsPath()));
  }
  static ns::Dictionary readSettings() {
    return ns::dictionaryWithContentsOfFile(settingsPath()).value_or(ns::Dictionary{});
  }

 private:
  corvane::test::TempDir package_;
};
