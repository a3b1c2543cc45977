// The old store's settings file: the 23 keys it keeps, with their types on
// disk and their values when absent; the new generation's own keys gone after
// an old save; the two secrets only in the keychain; the first launch and the
// port rule for HTTPS.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "common/store/SessionKeychain.h"
#include "newgen/store/PXDData.h"
#include "oldgen/request/KMRequestManager.h"
#include "platform/security/Keychain.h"
#include "tests/oldgen/store/OldSettingsFixture.h"

namespace {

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
  std::function<ns::Value(KMData&)> get;
  std::function<void(KMData&, const ns::Value&)> set;
};

#define BOOL_KEY(k, prop, setter, savedValue, absentValue)                                            \
  Key {                                                                                                \
    k, ns::Value(savedValue), ns::Value(absentValue), [](KMData& s) { return ns::Value(s.prop()); }, \
        [](KMData& s, const ns::Value& v) { s.setter(v.boolValue()); }                                 \
  }
#define TEXT_KEY(k, prop, setter, savedValue, absentValue)                               \
  Key {                                                                                   \
    k, ns::Value(savedValue), absentValue, [](KMData& s) { return text(s.prop()); },      \
        [](KMData& s, const ns::Value& v) { s.setter(optionalText(v)); }                  \
  }
#define NUMBER_KEY(k, prop, setter, savedValue)                                \
  Key {                                                                         \
    k, ns::Value(savedValue), ns::Value(), [](KMData& s) { return s.prop(); }, \
        [](KMData& s, const ns::Value& v) { s.setter(v); }                      \
  }

// The old generation's 23 keys.
std::vector<Key> keys() {
  return {
      BOOL_KEY("isAvailableNetwork", sIsAvailableNetwork, setSIsAvailableNetwork, true, true),
      BOOL_KEY("sOpenFingerprint", sOpenFingerprint, setSOpenFingerprint, true, false),
      NUMBER_KEY("lastHandleTime", sLastHandleTime, setSLastHandleTime, 1700000000.25),
      NUMBER_KEY("lastHandleTimePasswordLock", sLastHandleTimePasswordLock, setSLastHandleTimePasswordLock, 1700000100),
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
      Key{"korpPort", ns::Value(443), ns::Value(OldSettingsFixture::kPackageKorp),
          [](KMData& s) { return ns::Value(static_cast<long long>(s.sKORPPort())); },
          [](KMData& s, const ns::Value& v) { s.setSKORPPort(static_cast<std::uint64_t>(v.integerValue())); }},
      Key{"vlspFormatPort", ns::Value(8443), ns::Value(OldSettingsFixture::kPackageVlsp),
          [](KMData& s) { return ns::Value(static_cast<long long>(s.sVLSPFormatPort())); },
          [](KMData& s, const ns::Value& v) { s.setSVLSPFormatPort(static_cast<std::uint64_t>(v.integerValue())); }},
      Key{"korp", ns::Value(9998), ns::Value(9999),
          [](KMData& s) { return ns::Value(static_cast<long long>(s.sPortKORP())); },
          [](KMData& s, const ns::Value& v) { s.setSPortKORP(v.integerValue()); }},
      Key{"vlspformat", ns::Value(9123), ns::Value(9124),
          [](KMData& s) { return ns::Value(static_cast<long long>(s.sPortVLSPFORMAT())); },
          [](KMData& s, const ns::Value& v) { s.setSPortVLSPFORMAT(v.integerValue()); }},
      BOOL_KEY("KMWifiPromptAppearedWhileAppStart", isAlertShowedWhileAppStart, setIsAlertShowedWhileAppStart, true,
               false),
  };
}

// A value unlike the saved one, so that reading the file back must change it.
ns::Value other(const ns::Value& saved) {
  if (saved.isBool()) return ns::Value(!saved.boolValue());
  if (saved.isString()) return ns::Value("something else");
  if (saved.isInteger()) return ns::Value(saved.integerValue() + 1);
  return ns::Value();
}

// Every regular file of the sandbox but the keychain's own that holds the text.
std::vector<std::string> filesHolding(const std::string& needle) {
  const std::filesystem::path keychain = std::filesystem::weakly_canonical(sec::Keychain::defaultKeychain().path());
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(ns::Sandbox::home())) {
    if (!entry.is_regular_file()) continue;
    if (std::filesystem::weakly_canonical(entry.path()) == keychain) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.find(needle) != std::string::npos) found.push_back(entry.path().string());
  }
  return found;
}

class OldSettingsFileTest : public OldSettingsFixture {};

TEST_F(OldSettingsFileTest, EveryOldKeyComesBackAndTheNewGenerationsOwnAreGoneAfterAnOldSave) {
  ASSERT_EQ(keys().size(), 23u);
  // The new store saves first, with its own two keys; an older layout's
  // keys and a key of nobody stand there too.
  auto newStore = PXDData::sharedInstance();
  newStore->setIsEnableWaterMark(true);
  newStore->setSInternalLinkPasteChangeCount(ns::Value(7));
  ASSERT_TRUE(newStore->saveDataToFile());
  ns::Dictionary before = readSettings();
  ASSERT_TRUE(before.contains("isEnableWaterMark"));
  ASSERT_TRUE(before.contains("sInternalLinkPasteChangeCount"));
  before.set("somethingElse", 1);
  writeSettings(before);

  auto s = store();
  for (const Key& k : keys()) k.set(*s, k.saved);
  ASSERT_TRUE(s->saveDataToFile());

  const ns::Dictionary saved = readSettings();
  EXPECT_EQ(saved.size(), keys().size());
  for (const Key& k : keys()) {
    SCOPED_TRACE(k.key);
    // Booleans stay booleans and ports stay integers: the shell and the
    // other generation read them so.
    EXPECT_EQ(saved.get(k.key), k.saved);
  }
  for (const char* gone : {"isEnableWaterMark", "sInternalLinkPasteChangeCount", "somethingElse", "ip", "tokenid",
                           "passCode"})
    EXPECT_FALSE(saved.contains(gone)) << gone;

  for (const Key& k : keys()) k.set(*s, other(k.saved));
  s->initDataFromFile();
  for (const Key& k : keys()) {
    SCOPED_TRACE(k.key);
    EXPECT_EQ(k.get(*s), k.saved);
  }
  // The session's setters reached the old request manager.
  auto manager = KMRequestManager::sharedManager();
  EXPECT_EQ(manager->userID(), "u-42");
  EXPECT_EQ(manager->sPortKORP(), 9998u);
  EXPECT_EQ(manager->sPortVLSPFORMAT(), 9123u);
  EXPECT_FALSE(manager->useHttps());
}

TEST_F(OldSettingsFileTest, AMissingValueWritesNoKey) {
  auto s = store();
  for (const Key& k : keys()) k.set(*s, k.saved);
  s->setSUserId(std::nullopt);
  s->setSLastHandleTime(ns::Value());
  s->setSDeviceToken(std::nullopt);
  ASSERT_TRUE(s->saveDataToFile());
  const ns::Dictionary saved = readSettings();
  for (const char* key : {"userid", "lastHandleTime", "deviceToken"}) EXPECT_FALSE(saved.contains(key)) << key;
  EXPECT_EQ(saved.size(), keys().size() - 3);
  s->initDataFromFile();
  EXPECT_EQ(s->sDeviceToken(), "empty");
  EXPECT_EQ(s->sUserId(), std::nullopt);
}

TEST_F(OldSettingsFileTest, TheTokenAndThePassCodeLiveOnlyInTheKeychain) {
  // An earlier version's file still holds both: they move at once.
  writeSettings(ns::Dictionary{{"userid", "u-42"}, {"tokenid", "tok-from-file-31"}, {"passCode", "pc-from-file-47"}});
  auto s = store();
  s->initDataFromFile();
  EXPECT_EQ(s->sTokenId(), "tok-from-file-31");
  EXPECT_EQ(s->sPassCode(), "pc-from-file-47");
  EXPECT_EQ(KMRequestManager::sharedManager()->tokenID(), "tok-from-file-31");
  EXPECT_EQ(SessionKeychain::read(SessionSecret::TokenId), "tok-from-file-31");
  EXPECT_EQ(SessionKeychain::read(SessionSecret::PassCode), "pc-from-file-47");
  EXPECT_EQ(readSettings().get("userid"), ns::Value("u-42"));
  EXPECT_TRUE(filesHolding("tok-from-file-31").empty());
  EXPECT_TRUE(filesHolding("pc-from-file-47").empty());

  // A save keeps the new values out of every file; the next read finds them.
  s->setSTokenId(std::string("tok-saved-58"));
  s->setSPassCode(std::string("pc-saved-69"));
  ASSERT_TRUE(s->saveDataToFile());
  EXPECT_EQ(filesHolding("tok-saved-58"), std::vector<std::string>{});
  EXPECT_EQ(filesHolding("pc-saved-69"), std::vector<std::string>{});
  s->setSTokenId(std::nullopt);
  s->setSPassCode(std::nullopt);
  s->initDataFromFile();
  EXPECT_EQ(s->sTokenId(), "tok-saved-58");
  EXPECT_EQ(s->sPassCode(), "pc-saved-69");
}

TEST_F(OldSettingsFileTest, AFirstLaunchStartsOnlineWithTheDefaults) {
  struct Case {
    const char* what;
    const char* content;  // nullptr: no file
  } cases[] = {
      {"no settings file", nullptr},
      {"not a property list", "not a property list"},
      // A present key means available, whatever it holds.
      {"the network flag stored as NO",
       "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>isAvailableNetwork</key><false/></dict></plist>"},
  };
  auto s = store();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    removeSettings();
    if (c.content) {
      ASSERT_TRUE(ns::File::writeAtomically(settingsPath(), std::string_view(c.content)));
    }
    // Values from another life, which the read must replace.
    for (const Key& k : keys()) k.set(*s, k.saved);
    s->setSIsAvailableNetwork(false);
    s->setTPlatform(0);
    s->setSMinSizeForCellularWarning(0);
    s->initDataFromFile();
    for (const Key& k : keys()) {
      SCOPED_TRACE(k.key);
      EXPECT_EQ(k.get(*s), k.absent);
    }
    EXPECT_EQ(s->sTokenId(), std::nullopt);
    EXPECT_EQ(s->sPassCode(), std::nullopt);
    EXPECT_EQ(s->sIpAddress(), std::nullopt);  // the server store is empty
    EXPECT_EQ(s->sAccount(), std::nullopt);
    EXPECT_EQ(s->tPlatform(), 1);
    EXPECT_EQ(s->sMinSizeForCellularWarning(), kWarningSize);
    EXPECT_TRUE(s->isDevelopMode());
    auto manager = KMRequestManager::sharedManager();
    EXPECT_EQ(manager->sPortKORP(), 9999u);
    EXPECT_EQ(manager->sPortVLSPFORMAT(), 9124u);
    EXPECT_TRUE(manager->useHttps());
  }
}

TEST_F(OldSettingsFileTest, TheHttpsChoiceFollowsThePortsUnlessTheFileSaysOtherwise) {
  struct Case {
    ns::Value korp, vlsp, useHttps;  // Nil: no key
    bool expected;
  } cases[] = {
      {ns::Value(9998), ns::Value(9123), ns::Value(), false},  // the plain pair
      {ns::Value(9998), ns::Value(9123), ns::Value(1), true},
      {ns::Value(443), ns::Value(), ns::Value(), true},
      {ns::Value(9998), ns::Value(), ns::Value(), true},  // 9124 is not the plain pair's
      {ns::Value(), ns::Value(), ns::Value(0), false},
      {ns::Value(9998), ns::Value(9123), ns::Value(true), true},
  };
  auto s = store();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.korp.stringValue() + "/" + c.vlsp.stringValue() + " " + c.useHttps.stringValue());
    ns::Dictionary file;
    if (!c.korp.isNil()) file.set("korp", c.korp);
    if (!c.vlsp.isNil()) file.set("vlspformat", c.vlsp);
    if (!c.useHttps.isNil()) file.set("UseHttps", c.useHttps);
    writeSettings(file);
    s->setSUseHttps(!c.expected);
    s->initDataFromFile();
    EXPECT_EQ(s->sUseHttps(), c.expected);
    EXPECT_EQ(KMRequestManager::sharedManager()->useHttps(), c.expected);
    EXPECT_EQ(s->sPortKORP(), c.korp.isNil() ? 9999 : c.korp.integerValue());
    EXPECT_EQ(KMRequestManager::sharedManager()->sPortKORP(), static_cast<std::uint64_t>(s->sPortKORP()));
  }
}

}  // namespace
