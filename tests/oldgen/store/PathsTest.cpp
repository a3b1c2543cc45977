// The old generation's folders and files follow the old store's user, keep
// the old names where they differ, and convert document ids as the new one.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "oldgen/store/KMData.h"
#include "oldgen/store/KMUserPathManager.h"
#include "oldgen/store/kmGNSOperator.h"
#include "platform/foundation/Sandbox.h"
#include "tests/common/AccountCaches.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Compares the paths from KMUserPathManager and the id conversions of kmGNSOperator with literal
// results, under a temporary home folder. The home and the old store's user, server address and
// port are shared by the whole process, so SetUp saves them and TearDown puts them back. A case
// chooses its user through the store before it asks for a path. The last three tests hand the path
// class to checks shared through AccountCaches.h.
class OldPathsTest : public testing::Test {
 protected:
  void SetUp() override {
    // The old home has to be read before the next line replaces it, or TearDown would put back the
    // temporary folder.
    previousHome_ = ns::Sandbox::home();
    ns::Sandbox::setHome(home_.path());
    previousUser_ = KMData::sharedInstance()->sUserId();
    previousAddress_ = KMData::sharedInstance()->sIpAddress();
    previousPort_ = KMData::sharedInstance()->sPortKORP();
    // No user is signed in until a case says so, whoever an earlier test
    // signed in.
    KMData::sharedInstance()->setSUserId(std::nullopt);
  }
  // The members are destroyed only after this has run, so the home stops pointing at the temporary
  // folder while that folder's object still lives. The address and port are restored too, although
  // SetUp leaves them alone, because a test may sign in to another server.
  void TearDown() override {
    KMData::sharedInstance()->setSUserId(previousUser_);
    KMData::sharedInstance()->setSIpAddress(previousAddress_);
    KMData::sharedInstance()->setSPortKORP(previousPort_);
    ns::Sandbox::setHome(previousHome_);
  }
  std::string home() const { return home_.path(); }

 private:
  corvane::test::TempDir home_;
  std::string previousHome_;
  std::optional<std::string> previousUser_, previousAddress_;
  std::int64_t previousPort_ = 0;
};

TEST_F(OldPathsTest, PerUserPathsFollowTheOldStoresUser) {
  auto store = KMData::sharedInstance();
  struct Case {
    std::optional<std::string> user;
    std::string cache, photo;
  } cases[] = {{"u-1", "/Documents/u-1/Caches", "/Library/u-1.txt"},
               {"2002", "/Documents/2002/Caches", "/Library/2002.txt"},
               {std::nullopt, "/Documents/(null)/Caches", "/Library/(null).txt"}};
  // The user changes between rounds on the same store, so a path remembered from the round before
  // would fail here. With no user the text "(null)" takes the place of the id, as a real folder or
  // file name.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user.value_or("nil"));
    store->setSUserId(c.user);
    EXPECT_EQ(KMUserPathManager::getFileCacheURLWithForceCreate(false).path(), home() + c.cache);
    // This form with true must give the same path as the plain one with false; the folder is only
    // required to exist after both calls.
    EXPECT_EQ(KMUserPathManager::getFileCacheURLWithForceCreateUsedCache(true).path(), home() + c.cache);
    EXPECT_TRUE(fs::is_directory(home() + c.cache));
    EXPECT_EQ(KMUserPathManager::getUserPhotoSaveInfoURL().path(), home() + c.photo);
  }
  // The loop ends with no user set, and these three paths hold no "(null)" part: they are the same
  // for every user.
  EXPECT_EQ(KMUserPathManager::getUserInfoURL().path(), home() + "/Documents/Data.txt");
  EXPECT_EQ(KMUserPathManager::getRecentFilesInfoURL().path(), home() + "/Documents/History.plist");
  EXPECT_EQ(KMUserPathManager::getDataBasePath().path(), home() + "/Documents/FolderStruct.sqlite");
}

TEST_F(OldPathsTest, TheTemporaryFoldersHaveTheOldNamesAndAreMadeOnlyWhenAsked) {
  struct Case {
    ns::URL (*get)(bool);
    const char* path;
  } cases[] = {{&KMUserPathManager::getFileUploadTempURLWithForceCreate, "/Library/Caches/tempUplaod"},
               {&KMUserPathManager::getPhotoAutoUploadTempURLWithForceCreate, "/Library/Caches/tempPhotoAutoUplaod"},
               {&KMUserPathManager::getShareMessageURLWithForceCreate, "/Library/Caches/shareMessageCache/(null)"}};
  // SetUp signed the user out, which is why the shared-message folder ends in "(null)".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Asking with false has to come first: it must name the folder without making it, and after a
    // call with true that could no longer be seen.
    EXPECT_EQ(c.get(false).path(), home() + c.path);
    EXPECT_FALSE(fs::exists(home() + c.path));
    EXPECT_EQ(c.get(true).path(), home() + c.path);
    EXPECT_TRUE(fs::is_directory(home() + c.path));
  }
  // With the documents folder gone, this getter answers with no URL at all when it may not make
  // the folder, unlike the three above, which still return the path. Callers have to test the
  // result before using it.
  fs::remove_all(home() + "/Documents");
  EXPECT_FALSE(KMUserPathManager::getFolderStructURLWithForceCreate(false));
  EXPECT_EQ(KMUserPathManager::getFolderStructURLWithForceCreate(true)->path(), home() + "/Documents");
}

TEST_F(OldPathsTest, DocumentIdsConvertAsTheWorkedExamplesSay) {
  struct Case {
    const char* in;
    std::string (*convert)(std::string_view);
    const char* out;
  } cases[] = {{"gns://AB12/CD34", &kmGNSOperator::gnsWithNoPrefix, "/AB12/CD34"},
               {"AB12/CD34", &kmGNSOperator::gnsWithNoPrefix, "/AB12/CD34"},
               {"///AB12", &kmGNSOperator::gnsWithNoPrefix, "/AB12"},
               {"/AB12/CD34", &kmGNSOperator::stringWithGNSPrefix, "gns://AB12/CD34"},
               {"AB12", &kmGNSOperator::stringWithGNSPrefix, "gns://AB12"},
               {"gns://AB12/CD34", &kmGNSOperator::objectId, "CD34"}};
  for (const Case& c : cases) EXPECT_EQ(c.convert(c.in), c.out) << c.in;
}

TEST_F(OldPathsTest, ACacheFilesFolderIsMadeOnlyWhenAskedAndDocumentsAlways) {
  KMData::sharedInstance()->setSUserId(std::string("u-1"));
  const std::string cache = KMUserPathManager::getFileCacheURLWithForceCreate(false).path();
  struct Case {
    bool force;
    bool folderMade;
  } cases[] = {{false, false}, {true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.force ? "force" : "no force");
    // The folder is cleared in each round so that only the call below can account for its
    // presence. With force, both AB12 and CD34 have to be made, but never the file itself.
    fs::remove_all(cache + "/AB12");
    const std::string full = cache + "/AB12/CD34/report.docx";
    const ns::URL url = KMUserPathManager::createFileCachePathwithCachePath_relativePath_forceCreate(
        full, "AB12/CD34/report.docx", c.force);
    EXPECT_EQ(url.path(), full);
    // Equal paths alone would not show whether the URL was built as a file or as a folder, so the
    // whole URL is compared as well.
    EXPECT_EQ(url, ns::URL::fileURLWithPath_isDirectory(full, false));  // a file, not a folder
    EXPECT_EQ(fs::is_directory(cache + "/AB12/CD34"), c.folderMade);
    EXPECT_FALSE(fs::exists(full));
  }
  // The relative path takes no part.
  EXPECT_EQ(KMUserPathManager::createFileCachePathwithCachePath_relativePath_forceCreate(cache + "/x.txt", "elsewhere",
                                                                                         false)
                .path(),
            cache + "/x.txt");

  // This getter takes no force flag, so removing the folder first shows that the call itself makes
  // it.
  fs::remove_all(home() + "/Documents");
  EXPECT_EQ(KMUserPathManager::getUserDocumentsURL().path(), home() + "/Documents");
  EXPECT_TRUE(fs::is_directory(home() + "/Documents"));
}

// Signed in through the old store: its server and user.
const accountcaches::SignIn kSignIn = accountcaches::signingInThrough([] { return KMData::sharedInstance(); });

TEST_F(OldPathsTest, EveryCacheIsKeptForTheAccountNotTheIdsAServerHandsOut) {
  accountcaches::expectEveryCacheKeyedByTheAccount<KMUserPathManager>(kSignIn, home());
}

TEST_F(OldPathsTest, TheUsersEarlierCacheGoesToTheFirstAccountOnly) {
  accountcaches::expectTheUsersEarlierCacheGoesToOneAccount<KMUserPathManager>(kSignIn, home(), KMData::sharedInstance());
}

TEST_F(OldPathsTest, TheStoresCopiesLieInTheAccountsCache) {
  accountcaches::expectTheStoresCopiesLieInTheAccountsCache<KMUserPathManager>(kSignIn, KMData::sharedInstance());
}

}  // namespace
