#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/File.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/HostilePlists.h"
#include "tests/support/TempDir.h"

namespace {

using corvane::test::TempDir;
using ns::UserDefaults;
using ns::Value;

class UserDefaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A home of its own, and a package without Info.plist: the default
    // identifier names the file.
    previousHome = ns::Sandbox::home();
    ns::Sandbox::setHome(home.path());
    ns::Bundle::setMainBundlePath(emptyPackage.path());
    UserDefaults::resetStandardUserDefaults();
  }
  void TearDown() override {
    UserDefaults::resetStandardUserDefaults();
    ns::Bundle::setMainBundlePath("");
    ns::Sandbox::setHome(previousHome);
  }
  std::string standardPath() const { return ns::Sandbox::preferencesDirectory() + "/com.corvane.client.plist"; }
  // As the next launch would see it.
  std::shared_ptr<UserDefaults> reopen() {
    UserDefaults::resetStandardUserDefaults();
    return UserDefaults::standardUserDefaults();
  }
  TempDir home;
  TempDir emptyPackage;
  std::string previousHome;
};

TEST_F(UserDefaultsTest, ValuesSurviveAReopenWithTheirKinds) {
  auto d = UserDefaults::standardUserDefaults();
  EXPECT_EQ(d->path(), standardPath());
  d->setObject_forKey(Value("1"), "sortMethod");
  d->setBool_forKey(true, "isBelongTeam");
  d->setInteger_forKey(0, "viewMode");
  d->setDouble_forKey(2.5, "ratio");
  d->setObject_forKey(Value(ns::Array{Value("file:///a"), Value("file:///b")}), "oldShareImageDataArray");
  d->setObject_forKey(Value(ns::Dictionary{{"k", 1}}), "dict");
  d->setObject_forKey(Value("gone"), "removed");
  d->removeObjectForKey("removed");
  d->setObject_forKey(Value("also gone"), "nilled");
  d->setObject_forKey(Value(), "nilled");

  auto again = reopen();
  EXPECT_NE(again, d);
  EXPECT_EQ(again->stringForKey("sortMethod"), "1");
  EXPECT_TRUE(again->objectForKey("isBelongTeam").isBool());
  EXPECT_TRUE(again->boolForKey("isBelongTeam"));
  EXPECT_TRUE(again->objectForKey("viewMode").isInteger());
  EXPECT_EQ(again->doubleForKey("ratio"), 2.5);
  EXPECT_EQ(again->arrayForKey("oldShareImageDataArray"), (ns::Array{Value("file:///a"), Value("file:///b")}));
  EXPECT_EQ(again->dictionaryForKey("dict"), (ns::Dictionary{{"k", 1}}));
  EXPECT_TRUE(again->objectForKey("removed").isNil());
  EXPECT_TRUE(again->objectForKey("nilled").isNil());
  EXPECT_TRUE(again->objectForKey("never set").isNil());
  EXPECT_TRUE(again->synchronize());
}

TEST_F(UserDefaultsTest, FileNameFollowsTheBundleIdentifier) {
  TempDir package;
  ASSERT_TRUE(ns::writeToFile_atomically(Value(ns::Dictionary{{"CFBundleIdentifier", "com.corvane.other"}}),
                                         package.file("Info.plist")));
  ns::Bundle::setMainBundlePath(package.path());
  auto d = reopen();
  EXPECT_EQ(d->path(), ns::Sandbox::preferencesDirectory() + "/com.corvane.other.plist");
  d->setObject_forKey(Value("x"), "k");
  EXPECT_TRUE(ns::FileManager::defaultManager()->fileExistsAtPath(d->path()));
}

TEST_F(UserDefaultsTest, TypedGettersCoerceAsThePlatformDoes) {
  auto d = UserDefaults::standardUserDefaults();
  d->setObject_forKey(Value("12abc"), "text12");
  d->setObject_forKey(Value("YES"), "yes");
  d->setObject_forKey(Value(3), "three");
  d->setObject_forKey(Value(1.75), "real");
  d->setObject_forKey(Value(ns::Array{Value(1)}), "list");
  d->setObject_forKey(Value(ns::Data{1}), "bytes");
  EXPECT_EQ(d->integerForKey("text12"), 12);
  EXPECT_TRUE(d->boolForKey("yes"));
  EXPECT_TRUE(d->boolForKey("three"));
  EXPECT_EQ(d->stringForKey("three"), "3");
  EXPECT_EQ(d->integerForKey("real"), 1);
  EXPECT_EQ(d->doubleForKey("text12"), 12.0);
  EXPECT_EQ(d->stringForKey("list"), std::nullopt);
  EXPECT_EQ(d->stringForKey("missing"), std::nullopt);
  EXPECT_EQ(d->integerForKey("list"), 0);
  EXPECT_FALSE(d->boolForKey("bytes"));
  EXPECT_EQ(d->arrayForKey("text12"), std::nullopt);
  EXPECT_EQ(d->dictionaryForKey("list"), std::nullopt);
}

TEST_F(UserDefaultsTest, RegisteredDefaultsAnswerButAreNeverWritten) {
  auto d = UserDefaults::standardUserDefaults();
  d->registerDefaults({{"WifiOnly", true}, {"sortMethod", "0"}});
  EXPECT_TRUE(d->boolForKey("WifiOnly"));
  d->setObject_forKey(Value("1"), "sortMethod");
  EXPECT_EQ(d->stringForKey("sortMethod"), "1");
  d->removeObjectForKey("sortMethod");
  EXPECT_EQ(d->stringForKey("sortMethod"), "0");
  d->setObject_forKey(Value(1), "other");
  auto stored = ns::dictionaryWithContentsOfFile(d->path());
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->keys(), std::vector<std::string>{"other"});
  auto rep = d->dictionaryRepresentation();
  EXPECT_TRUE(rep.contains("WifiOnly"));
  EXPECT_TRUE(rep.contains("other"));
  EXPECT_TRUE(reopen()->objectForKey("WifiOnly").isNil());
}

TEST_F(UserDefaultsTest, AppGroupSuiteLivesInTheGroupContainer) {
  const std::string group = "group.com.corvane.share";
  auto suite = UserDefaults::initWithSuiteName(group);
  EXPECT_EQ(suite, UserDefaults::initWithSuiteName(group));
  EXPECT_NE(suite, UserDefaults::standardUserDefaults());
  EXPECT_EQ(UserDefaults::initWithSuiteName(""), UserDefaults::standardUserDefaults());
  suite->setBool_forKey(true, "isLogin");
  suite->setObject_forKey(Value(ns::Array{Value("a.jpg")}), "shareImageDataArray");
  std::string expected =
      ns::Sandbox::containerForSecurityApplicationGroup(group) + "/Library/Preferences/" + group + ".plist";
  EXPECT_EQ(suite->path(), expected);
  // The extension's side: another process reading the same file.
  auto onDisk = ns::dictionaryWithContentsOfFile(expected);
  ASSERT_TRUE(onDisk);
  EXPECT_EQ(onDisk->get("isLogin"), Value(true));
  EXPECT_TRUE(UserDefaults::standardUserDefaults()->objectForKey("isLogin").isNil());
  UserDefaults::resetStandardUserDefaults();
  EXPECT_TRUE(UserDefaults::initWithSuiteName(group)->boolForKey("isLogin"));
  // A group name cannot lead the file out of its container.
  auto odd = UserDefaults::initWithSuiteName("../../evil");
  odd->setObject_forKey(Value(1), "k");
  EXPECT_EQ(odd->path().rfind(ns::Sandbox::home() + "/AppGroups/", 0), 0u);
  EXPECT_EQ(odd->path().find("/../"), std::string::npos);
}

// An unreadable or malformed file is no file: the values start empty and the
// next write replaces it.
TEST_F(UserDefaultsTest, AMalformedFileReadsAsNoFile) {
  const std::string group = "group.com.corvane.client";
  const std::string contents[] = {corvane::test::binaryPlistWithNulInKey(),
                                  corvane::test::binaryPlistSharingWithoutBound(60), "garbage"};
  for (const auto& bytes : contents) {
    for (bool suite : {false, true}) {
      SCOPED_TRACE(std::to_string(bytes.size()) + (suite ? " bytes, the group's file" : " bytes, the standard file"));
      auto reopenDefaults = [&] {
        return suite ? UserDefaults::initWithSuiteName(group) : UserDefaults::standardUserDefaults();
      };
      const std::string path = reopenDefaults()->path();
      UserDefaults::resetStandardUserDefaults();
      std::filesystem::create_directories(std::filesystem::path(path).parent_path());
      ASSERT_TRUE(ns::File::writeAtomically(path, std::string_view(bytes)));
      auto d = reopenDefaults();
      EXPECT_TRUE(d->dictionaryRepresentation().empty() ||
                  d->dictionaryRepresentation().keys() == std::vector<std::string>{"AppleLanguages"});
      EXPECT_TRUE(d->objectForKey("a").isNil());
      d->setBool_forKey(true, "newShare");
      UserDefaults::resetStandardUserDefaults();
      EXPECT_TRUE(reopenDefaults()->boolForKey("newShare"));
      UserDefaults::resetStandardUserDefaults();
    }
  }
}

TEST_F(UserDefaultsTest, SynchronizeTakesInWhatAnotherProcessWrote) {
  auto suite = UserDefaults::initWithSuiteName("group.x");
  suite->setBool_forKey(false, "newShare");
  ASSERT_TRUE(ns::PropertyList::writePropertyList_toFile_format(Value(ns::Dictionary{{"newShare", true}}),
                                                                suite->path()));
  EXPECT_FALSE(suite->boolForKey("newShare"));
  EXPECT_TRUE(suite->synchronize());
  EXPECT_TRUE(suite->boolForKey("newShare"));
}

// A launch sets the same flags every time; only a change reaches the disk,
// and a number of another kind is a change.
TEST_F(UserDefaultsTest, SettingWhatIsStoredWritesNothing) {
  struct Case {
    const char* name;
    Value first;
    Value second;
    bool written;
  };
  const Case cases[] = {
      {"the same integer", Value(2), Value(2), false},
      {"the same text", Value("a"), Value("a"), false},
      {"the same flag", Value(true), Value(true), false},
      {"another text", Value("a"), Value("b"), true},
      {"a real of the same value", Value(2), Value(2.0), true},
      {"a flag for a number", Value(1), Value(true), true},
  };
  auto fileId = [](const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_ino;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = UserDefaults::standardUserDefaults();
    d->setObject_forKey(c.first, "key");
    const auto before = fileId(d->path());
    d->setObject_forKey(c.second, "key");
    EXPECT_EQ(fileId(d->path()) != before, c.written);
    auto again = reopen();
    EXPECT_EQ(again->objectForKey("key").type(), c.second.type());
    EXPECT_EQ(again->objectForKey("key"), c.second);
  }

  // Another process rewrote the file: the same value is written over it.
  auto suite = UserDefaults::initWithSuiteName("group.x");
  suite->setBool_forKey(false, "newShare");
  ASSERT_TRUE(ns::PropertyList::writePropertyList_toFile_format(Value(ns::Dictionary{{"newShare", true}}),
                                                                suite->path()));
  suite->setBool_forKey(false, "newShare");
  EXPECT_EQ(ns::dictionaryWithContentsOfFile(suite->path()), (ns::Dictionary{{"newShare", false}}));
}

TEST_F(UserDefaultsTest, AppleLanguagesComeFromTheDeviceUnlessSet) {
  ns::DeviceSettings s = ns::DeviceSettings::current();
  s.languages = {"en-US", "zh-Hans-CN"};
  ns::DeviceSettings::set(s);
  auto d = UserDefaults::standardUserDefaults();
  EXPECT_EQ(d->arrayForKey("AppleLanguages"), (ns::Array{Value("en-US"), Value("zh-Hans-CN")}));
  EXPECT_TRUE(d->dictionaryRepresentation().contains("AppleLanguages"));
  d->setObject_forKey(Value(ns::Array{Value("zh-Hant")}), "AppleLanguages");
  EXPECT_EQ(d->arrayForKey("AppleLanguages"), (ns::Array{Value("zh-Hant")}));
  d->removeObjectForKey("AppleLanguages");
  s.languages = {"fr"};
  ns::DeviceSettings::set(s);
  EXPECT_EQ(d->arrayForKey("AppleLanguages"), (ns::Array{Value("fr")}));
}

TEST_F(UserDefaultsTest, ValuesWithoutAPropertyListFormAreRefused) {
  auto d = UserDefaults::standardUserDefaults();
  d->setObject_forKey(Value("kept"), "before");
  std::vector<std::string> lines;
  ns::setLogSink([&](const std::string& line) { lines.push_back(line); });
  d->setObject_forKey(Value::null(), "null");
  d->setObject_forKey(Value(ns::Dictionary{{"inner", Value::null()}}), "before");
  ns::setLogSink(nullptr);
  EXPECT_EQ(lines.size(), 2u);
  EXPECT_TRUE(d->objectForKey("null").isNil());
  EXPECT_EQ(d->stringForKey("before"), "kept");
  // Later writes still reach the file.
  d->setObject_forKey(Value("after"), "after");
  EXPECT_EQ(reopen()->stringForKey("after"), "after");
  EXPECT_EQ(UserDefaults::standardUserDefaults()->stringForKey("before"), "kept");
}

TEST_F(UserDefaultsTest, ConcurrentWritersLoseNothing) {
  auto d = UserDefaults::standardUserDefaults();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([d, t] {
      for (int i = 0; i < 5; ++i) {
        d->setInteger_forKey(i, "t" + std::to_string(t) + "-" + std::to_string(i));
        (void)d->objectForKey("t0-0");
      }
    });
  }
  for (auto& th : threads) th.join();
  auto again = reopen();
  for (int t = 0; t < 4; ++t)
    for (int i = 0; i < 5; ++i) EXPECT_EQ(again->integerForKey("t" + std::to_string(t) + "-" + std::to_string(i)), i);
}

}  // namespace
