// A package of the test's own (its configuration's warning size, ports and
// develop mode) and the settings file, keychain and server store of the
// test's sandbox, as the old store sees them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "oldgen/store/KMData.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"
#include "tests/common/PackageFixture.h"
#include "tests/support/SharedStoreHere.h"

class OldSettingsFixture : public PackageFixture {
 public:
  static constexpr std::int64_t kWarningSize = 4096;
  static constexpr std::int64_t kPackageKorp = 19999;
  static constexpr std::int64_t kPackageVlsp = 19124;

 protected:
  void SetUp() override {
    PackageFixture::SetUp();
    writePackageFile("config.plist",
                     "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                     "<key>warningSize</key><integer>4096</integer>"
                     "<key>developMode</key><dict><key>isDevelopMode</key><true/></dict>"
                     "<key>ports</key><dict><key>korp</key><integer>19999</integer>"
                     "<key>vlspformat</key><integer>19124</integer></dict>"
                     "</dict></plist>");
    home_.emplace(*store());
    // A language a test chooses is its own: the next test reads its texts
    // in the language it found.
    languageBefore_ = store()->languageType();
  }
  void TearDown() override {
    store()->setLanguageType(languageBefore_);
    home_.reset();
    PackageFixture::TearDown();
  }

  static std::string settingsPath() { return ns::Sandbox::documentsDirectory() + "/Data.txt"; }
  static void writeSettings(const ns::Dictionary& file) {
    ASSERT_TRUE(ns::writeToFile_atomically(ns::Value(file), settingsPath()));
  }
  static void removeSettings() { ns::FileManager::defaultManager()->removeItemAtPath_error(settingsPath()); }
  static ns::Dictionary readSettings() {
    return ns::dictionaryWithContentsOfFile(settingsPath()).value_or(ns::Dictionary{});
  }
  static std::shared_ptr<KMData> store() { return KMData::sharedInstance(); }

 private:
  std::optional<corvane::test::SharedStoreHome<KMData>> home_;
  std::optional<std::int64_t> languageBefore_;
};
