// The settings file: every key the new store keeps, with its type on disk,
// its value when the key is absent, the HTTPS rule, and saves that fail.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "newgen/request/PXDRequestManager.h"
#include "platform/foundation/File.h"
#include "tests/newgen/settings/SettingsFixture.h"

namespace {

// With optionalText this maps a missing text to Nil and back, so text properties fit the table's
// Value columns.
ns::Value text(const std::optional<std::string>& s) { return s ? ns::Value(*s) : ns::Value(); }
std::optional<std::string> optionalText(const ns::Value& v) {
  return v.isString() ? std::optional<std::string>(v.string()) : std::nullopt;
}

// One key of the file: the value a save writes for it, the value the store
// starts with when the key is absent, and the property behind it.
struct Key {
  const char* key;
  ns::Value saved;
  ns::Value absent;
  // The store is passed in rather than captured, so keys() can build the table without one.
  std::function<ns::Value(PXDData&)> get;
  std::function<void(PXDData&, const ns::Value&)> set;
};

// prop and setter are pasted in as member names. Both values are wrapped here, so plain true and
// false can be given.
#define BOOL_KEY(k, prop, setter, savedValue, absentValue)                                   \
  Key {                                                                                       \
    k, ns::Value(savedValue), ns::Value(absentValue), [](PXDData& s) { return ns::Value(s.prop()); }, \
        [](PXDData& s, const ns::Value& v) { s.setter(v.boolValue()); }                       \
  }
// absentValue is not wrapped, unlike the saved one: a row must be able to pass Nil for no text as
// well as a real default such as "empty".
#define TEXT_KEY(k, prop, setter, savedValue, absentValue)                                                  \
  Key {                                                                                                      \
    k, ns::Value(savedValue), absentValue, [](PXDData& s) { return text(s.prop()); },                        \
        [](PXDData& s, const ns::Value& v) { s.setter(optionalText(v)); }                                    \
  }
// These properties are Values themselves, so the number passes through without conversion and is
// Nil when absent.
#define NUMBER_KEY(k, prop, setter, savedValue)                                                             \
  Key {                                                                                                      \
    k, ns::Value(savedValue), ns::Value(), [](PXDData& s) { return s.prop(); },                              \
        [](PXDData& s, const ns::Value& v) { s.setter(v); }                                                  \
  }

// The table has to be complete: the round-trip test compares the number of keys on disk with the
// number of rows, so a key added to the save needs a row here.
std::vector<Key> keys() {
  return {
      // A fresh install starts online (no file at all).
      BOOL_KEY("isAvailableNetwork", sIsAvailableNetwork, setSIsAvailableNetwork, true, true),
      BOOL_KEY("sOpenFingerprint", sOpenFingerprint, setSOpenFingerprint, true, false),
      NUMBER_KEY("lastHandleTime", sLastHandleTime, setSLastHandleTime, 1700000000.25),
      NUMBER_KEY("lastHandleTimePasswordLock", sLastHandleTimePasswordLock, setSLastHandleTimePasswordLock, 1700000100),
      NUMBER_KEY("sInternalLinkPasteChangeCount", sInternalLinkPasteChangeCount, setSInternalLinkPasteChangeCount, 7),
      TEXT_KEY("customerAuthTypeID", sCustomerAuthTypeID, setSCustomerAuthTypeID, "auth-2", ns::Value()),
      TEXT_KEY("Ename", sEname, setSEname, "示例公司", ns::Value()),
      TEXT_KEY("name", sPName, setSPName, "张三", ns::Value()),
      TEXT_KEY("sPAccount", sPAccount, setSPAccount, "zhangsan", ns::Value()),
      TEXT_KEY("userid", sUserId, setSUserId, "u-42", ns::Value()),
      BOOL_KEY("bIsLogin", sFlagIsLogin, setSFlagIsLogin, true, false),
      BOOL_KEY("isNewBigVersion", isNewBigVersion, setIsNewBigVersion, true, false),
      TEXT_KEY("deviceToken", sDeviceToken, setSDeviceToken, "device-7", ns::Value("empty")),
      // Absent: the port rule for 9999 and 9124.
      BOOL_KEY("UseHttps", sUseHttps, setSUseHttps, false, true),
      BOOL_KEY("WifiOnly", sWifiOnly, setSWifiOnly, false, true),
      BOOL_KEY("CellularWarning", sCellularWarning, setSCellularWarning, false, true),
      TEXT_KEY("lastUser", lastUser, setLastUser, "lisi", ns::Value()),
      TEXT_KEY("logoutUrl", logoutUrl, setLogoutUrl, "https://sso.example.test/logout", ns::Value()),
      TEXT_KEY("authorizedBackURL", authorizedBackURL, setAuthorizedBackURL, "caller://back", ns::Value()),
      // Absent: 0 stored, so the package's ports answer.
      Key{"korpPort", ns::Value(443), ns::Value(SettingsFixture::kPackageKorp),
          [](PXDData& s) { return ns::Value(static_cast<long long>(s.sKORPPort())); },
          [](PXDData& s, const ns::Value& v) { s.setSKORPPort(static_cast<std::uint64_t>(v.integerValue())); }},
      Key{"vlspFormatPort", ns::Value(8443), ns::Value(SettingsFixture::kPackageVlsp),
          [](PXDData& s) { return ns::Value(static_cast<long long>(s.sVLSPFormatPort())); },
          [](PXDData& s, const ns::Value& v) { s.setSVLSPFormatPort(static_cast<std::uint64_t>(v.integerValue())); }},
      Key{"korp", ns::Value(9998), ns::Value(9999), [](PXDData& s) { return ns::Value(static_cast<long long>(s.sPortKORP())); },
          [](PXDData& s, const ns::Value& v) { s.setSPortKORP(v.integerValue()); }},
      Key{"vlspformat", ns::Value(9123), ns::Value(9124),
          [](PXDData& s) { return ns::Value(static_cast<long long>(s.sPortVLSPFORMAT())); },
          [](PXDData& s, const ns::Value& v) { s.setSPortVLSPFORMAT(v.integerValue()); }},
      BOOL_KEY("isEnableWaterMark", isEnableWaterMark, setIsEnableWaterMark, true, false),
      BOOL_KEY("KMWifiPromptAppearedWhileAppStart", isAlertShowedWhileAppStart, setIsAlertShowedWhileAppStart, true,
               false),
  };
}

// A value unlike the saved one, so that reading the file back must change it.
ns::Value other(const ns::Value& saved) {
  if (saved.isBool()) return ns::Value(!saved.boolValue());
  if (saved.isString()) return ns::Value("something else");
  // 443 becomes 444, which keeps the type and changes only the value.
  if (saved.isInteger()) return ns::Value(saved.integerValue() + 1);
  // Any other kind becomes Nil. That still differs, since no row saves Nil.
  return ns::Value();
}

class SettingsFileTest : public SettingsFixture {};

// All three contents must end the same way: no file, text that does not parse, and a property list
// whose root is an array and not a dictionary.
TEST_F(SettingsFileTest, AMissingOrUnreadableFileGivesEveryAbsentKeyValue) {
  // The cast gives the braced list one element type; a bare nullptr beside string literals would
  // not compile here.
  for (const char* content : {static_cast<const char*>(nullptr), "not a property list", "<plist><array/></plist>"}) {
    SCOPED_TRACE(content ? content : "no file");
    removeSettings();
    if (content) {
      ASSERT_TRUE(ns::File::writeAtomically(settingsPath(), std::string_view(content)));
    }
    auto s = store();
    // Values from another life, which the read must replace.
    for (const Key& k : keys()) k.set(*s, k.saved);
    // This setting has no row in the table, so it is spoiled and checked by hand.
    s->setSMinSizeForCellularWarning(0);
    s->initDataFromFile();
    for (const Key& k : keys()) {
      SCOPED_TRACE(k.key);
      EXPECT_EQ(k.get(*s), k.absent);
    }
    EXPECT_EQ(s->sMinSizeForCellularWarning(), kWarningSize);
    EXPECT_EQ(s->sTokenId(), std::nullopt);
    EXPECT_EQ(s->sPassCode(), std::nullopt);
    EXPECT_EQ(s->sIpAddress(), std::nullopt);  // the server store is empty
    EXPECT_EQ(s->sAccount(), std::nullopt);
  }
}

// Goes both ways: the setters fill the store and the saved file is compared with the table, then
// the store is filled with other values and the read must bring the saved ones back.
TEST_F(SettingsFileTest, EverySettingComesBackFromTheFileWithItsOwnType) {
  // Keys of older layouts and of nobody: a save of this store drops them.
  writeSettings(ns::Dictionary{{"ip", "192.0.2.1"}, {"account", "old"}, {"somethingElse", 1}});
  auto s = store();
  for (const Key& k : keys()) k.set(*s, k.saved);
  ASSERT_TRUE(s->saveDataToFile());

  const ns::Dictionary saved = readSettings();
  // The planted file had three keys without a row: ip, account and somethingElse. Equal counts
  // show that the save builds the file anew instead of merging into it.
  EXPECT_EQ(saved.size(), keys().size());
  for (const Key& k : keys()) {
    SCOPED_TRACE(k.key);
    // Booleans stay booleans and ports stay integers: the shell and the
    // other generation read them so.
    EXPECT_EQ(saved.get(k.key), k.saved);
  }

  // Without this step a read that did nothing would pass, because the store still holds the saved
  // values.
  for (const Key& k : keys()) k.set(*s, other(k.saved));
  s->initDataFromFile();
  for (const Key& k : keys()) {
    SCOPED_TRACE(k.key);
    EXPECT_EQ(k.get(*s), k.saved);
  }
  // The session's setters reached the request manager.
  auto manager = PXDRequestManager::sharedManager();
  EXPECT_EQ(manager->userID(), "u-42");
  EXPECT_EQ(manager->sPortKORP(), 9998u);
  EXPECT_FALSE(manager->useHttps());
}

// Covers both forms of a missing value, an empty optional and a Nil Value. Neither is written as
// an empty string or zero; the key is left out.
TEST_F(SettingsFileTest, AMissingValueWritesNoKey) {
  auto s = store();
  for (const Key& k : keys()) k.set(*s, k.saved);
  s->setSUserId(std::nullopt);
  s->setSLastHandleTime(ns::Value());
  s->setSDeviceToken(std::nullopt);
  ASSERT_TRUE(s->saveDataToFile());
  const ns::Dictionary saved = readSettings();
  EXPECT_FALSE(saved.contains("userid"));
  EXPECT_FALSE(saved.contains("lastHandleTime"));
  EXPECT_FALSE(saved.contains("deviceToken"));
  EXPECT_EQ(saved.size(), keys().size() - 3);
  s->initDataFromFile();
  // The round trip is not exact here: the token was saved as missing but is read as its default,
  // "empty", while the user id has no default and stays missing.
  EXPECT_EQ(s->sDeviceToken(), "empty");
  EXPECT_EQ(s->sUserId(), std::nullopt);
}

// Without a key the ports decide: 9998 with 9123 gives plain HTTP, while 9999/9124 and the mixed
// 9998/9124 give HTTPS. A key in the file wins over the ports, and a number counts by being zero
// or not, so 0 turns HTTPS off and 2 turns it on.
TEST_F(SettingsFileTest, TheHttpsChoiceFollowsThePortsUnlessTheFileSaysOtherwise) {
  struct Case {
    std::int64_t korp, vlsp;
    ns::Value useHttps;  // Nil: no key
    bool expected;
  } cases[] = {
      {9998, 9123, ns::Value(), false},  // the plain pair
      {9998, 9123, ns::Value(true), true},
      {9999, 9124, ns::Value(), true},
      {9998, 9124, ns::Value(), true},
      {9999, 9124, ns::Value(false), false},
      {9999, 9124, ns::Value(0), false},  // its integer value
      {9998, 9123, ns::Value(2), true},
  };
  auto s = store();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.korp) + "/" + std::to_string(c.vlsp) + " " + c.useHttps.stringValue());
    ns::Dictionary file{{"korp", c.korp}, {"vlspformat", c.vlsp}};
    // Nil stands for a key that is truly absent, so it is not set at all.
    if (!c.useHttps.isNil()) file.set("UseHttps", c.useHttps);
    writeSettings(file);
    // Starts from the wrong answer, so the read has to decide.
    s->setSUseHttps(!c.expected);
    s->initDataFromFile();
    EXPECT_EQ(s->sUseHttps(), c.expected);
    EXPECT_EQ(PXDRequestManager::sharedManager()->useHttps(), c.expected);
  }
}

TEST_F(SettingsFileTest, AFailedSaveIsReportedAndKeepsWhatIsThere) {
  auto s = store();
  // Something that is not a file stands where the settings file goes.
  std::filesystem::create_directories(settingsPath() + "/in-the-way");
  s->setSFlagIsLogin(true);
  // The path holds a folder with something inside. The save must return false and must not clear
  // the folder away to make room for its file.
  EXPECT_FALSE(s->saveDataToFile());
  EXPECT_TRUE(std::filesystem::is_directory(settingsPath() + "/in-the-way"));
}

}  // namespace
