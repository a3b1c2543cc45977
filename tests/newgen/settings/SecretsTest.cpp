// The token id and the pass code live only in the keychain: older settings
// files that still hold them hand them over to it, saves keep them out of
// every file, and a removed value removes its item.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "newgen/request/PXDRequestManager.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "platform/security/Keychain.h"
#include "tests/newgen/settings/SettingsFixture.h"

namespace {

struct Secret {
  SessionSecret which;
  const char* fileKey;
  std::optional<std::string> (PXDData::*get)() const;
  void (PXDData::*set)(std::optional<std::string>);
};

const Secret kSecrets[] = {
    {SessionSecret::TokenId, "tokenid", &PXDData::sTokenId, &PXDData::setSTokenId},
    {SessionSecret::PassCode, "passCode", &PXDData::sPassCode, &PXDData::setSPassCode},
};

// Every regular file of the sandbox but the keychain's own that holds the text.
std::vector<std::string> filesHolding(const std::string& text) {
  const std::filesystem::path keychain = std::filesystem::weakly_canonical(sec::Keychain::defaultKeychain().path());
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(ns::Sandbox::home())) {
    if (!entry.is_regular_file()) continue;
    if (std::filesystem::weakly_canonical(entry.path()) == keychain) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.find(text) != std::string::npos) found.push_back(entry.path().string());
  }
  return found;
}

class SecretsTest : public SettingsFixture {};

TEST_F(SecretsTest, AnOlderFilesSecretMovesIntoTheKeychain) {
  struct Case {
    const char* name;
    std::optional<std::string> inFile;
    std::optional<std::string> inKeychain;
    std::optional<std::string> expected;
  } cases[] = {
      {"only in the file", "from-file", std::nullopt, "from-file"},
      {"the file wins over the item", "from-file", "from-keychain", "from-file"},
      {"only in the keychain", std::nullopt, "from-keychain", "from-keychain"},
      {"nowhere", std::nullopt, std::nullopt, std::nullopt},
  };
  auto s = store();
  for (const Secret& secret : kSecrets) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(secret.fileKey) + ": " + c.name);
      ns::Dictionary file{{"bIsLogin", true}};
      if (c.inFile) file.set(secret.fileKey, *c.inFile);
      writeSettings(file);
      ASSERT_TRUE(SessionKeychain::store(secret.which, c.inKeychain));

      s->initDataFromFile();
      EXPECT_EQ((*s.*secret.get)(), c.expected);
      EXPECT_EQ(SessionKeychain::read(secret.which), c.expected);
      // Out of the file at once; the rest of it stays.
      EXPECT_EQ(readSettings(), ns::Dictionary({{"bIsLogin", true}}));

      // Saves keep it out, and the item keeps it for the next launch.
      ASSERT_TRUE(s->saveDataToFile());
      EXPECT_FALSE(readSettings().contains(secret.fileKey));
      (*s.*secret.set)(std::string("stale"));
      s->initDataFromFile();
      EXPECT_EQ((*s.*secret.get)(), c.expected);
    }
  }
  // The token is the session's: it reached the request manager.
  writeSettings(ns::Dictionary{{"tokenid", "T-migrated"}});
  s->initDataFromFile();
  EXPECT_EQ(PXDRequestManager::sharedManager()->tokenID(), "T-migrated");
}

TEST_F(SecretsTest, ASecretThatIsGoneLeavesTheKeychain) {
  auto s = store();
  s->setSTokenId(std::string("T-1"));
  s->setSPassCode(std::string("1234"));
  ASSERT_TRUE(s->saveDataToFile());
  EXPECT_EQ(SessionKeychain::read(SessionSecret::TokenId), "T-1");
  EXPECT_EQ(SessionKeychain::read(SessionSecret::PassCode), "1234");

  s->setSTokenId(std::string("T-2"));
  s->setSPassCode(std::nullopt);
  ASSERT_TRUE(s->saveDataToFile());
  EXPECT_EQ(SessionKeychain::read(SessionSecret::TokenId), "T-2");
  EXPECT_EQ(SessionKeychain::read(SessionSecret::PassCode), std::nullopt);
  sec::KeychainItem item;
  EXPECT_EQ(sec::Keychain::defaultKeychain().copyMatching(
                sec::KeychainQuery{SessionKeychain::kService, std::string("passCode"), std::nullopt}, &item),
            sec::status::itemNotFound);
}

TEST_F(SecretsTest, AfterASavedSessionNoFileButTheKeychainHoldsTheSecrets) {
  const std::string token = "tok-6f1c2a9e4b7d";
  const std::string passCode = "pass-83b0c5d1";
  // An older file that still held them, so the reading path runs too.
  writeSettings(ns::Dictionary{{"tokenid", token}, {"passCode", passCode}, {"userid", "u-9"}, {"bIsLogin", true}});
  auto s = store();
  ASSERT_EQ(s->sTokenId(), token);
  ASSERT_EQ(s->sPassCode(), passCode);
  // Gone from the file as soon as the keychain holds them.
  EXPECT_EQ(filesHolding(token), std::vector<std::string>{});
  EXPECT_EQ(filesHolding(passCode), std::vector<std::string>{});
  s->setSAccount(std::string("alice"));
  ASSERT_TRUE(s->saveDataToFile());
  s->savePhotoInfoToFile();
  // Every other place the store writes to.
  s->universalCoreDataOperator()->universalManagedObjectContext()->save();
  s->coreDataOperator()->saveContext();

  for (const std::string& secret : {token, passCode}) {
    SCOPED_TRACE(secret);
    EXPECT_EQ(filesHolding(secret), std::vector<std::string>{});
  }
  // The scan can see what a file holds: the user id did go to disk.
  EXPECT_FALSE(filesHolding("u-9").empty());
  EXPECT_EQ(SessionKeychain::read(SessionSecret::TokenId), token);
  EXPECT_EQ(SessionKeychain::read(SessionSecret::PassCode), passCode);
}

}  // namespace
