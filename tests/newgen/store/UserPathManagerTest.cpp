// Where the new generation keeps each user's files, and which folders the
// path operations make.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "newgen/store/PXDData.h"
#include "newgen/store/PXDUserPathManager.h"
#include "tests/common/AccountCaches.h"
#include "tests/newgen/store/StoreFixture.h"

namespace {

namespace fs = std::filesystem;

class UserPathManagerTest : public StoreFixture {
 protected:
  void TearDown() override {
    PXDUserPathManager::setUserIdProvider(nullptr);
    PXDUserPathManager::setServerProvider(nullptr);
    StoreFixture::TearDown();
  }
  void signIn(std::optional<std::string> userId) {
    PXDUserPathManager::setUserIdProvider([userId] { return userId; });
  }
  std::string home() const { return home_.path(); }
};

TEST_F(UserPathManagerTest, EachUserHasACacheAndAPhotoFileTheSharedFilesStay) {
  struct Expected {
    std::string cache, photo;
  };
  std::vector<std::pair<std::optional<std::string>, Expected>> users = {
      {"1001", {"/Documents/1001/Caches", "/Library/1001.txt"}},
      {"2002", {"/Documents/2002/Caches", "/Library/2002.txt"}},
      {std::nullopt, {"/Documents/(null)/Caches", "/Library/(null).txt"}},
  };
  for (const auto& [user, expected] : users) {
    SCOPED_TRACE(user.value_or("nil"));
    signIn(user);
    EXPECT_EQ(PXDUserPathManager::getFileCacheURLWithForceCreate(true).path(), home() + expected.cache);
    EXPECT_TRUE(fs::is_directory(home() + expected.cache));
    EXPECT_EQ(PXDUserPathManager::getUserPhotoSaveInfoURL().path(), home() + expected.photo);
    EXPECT_EQ(PXDUserPathManager::getUserInfoURL().path(), home() + "/Documents/Data.txt");
    EXPECT_EQ(PXDUserPathManager::getDataBasePath().path(), home() + "/Documents/FolderStruct.sqlite");
  }
  EXPECT_EQ(PXDUserPathManager::getFileUploadTempURLWithForceCreate(false).path(), home() + "/Library/Caches/tempUplaod");
  EXPECT_EQ(PXDUserPathManager::getImageUploadTempURLWithForceCreate(false).path(),
            home() + "/Library/Caches/imageTempUpload");
  EXPECT_EQ(PXDUserPathManager::getImageAutoUploadTempURLWithForceCreate(false).path(),
            home() + "/Library/Caches/imageAutoTempUpload");
  EXPECT_EQ(PXDUserPathManager::getShareMessageURLWithForceCreate(false).path(),
            home() + "/Library/Caches/shareMessageCache/(null)");
}

// Signed in through the store as the program signs in: its server and user.
class AccountPathsTest : public UserPathManagerTest {
 protected:
  void SetUp() override {
    UserPathManagerTest::SetUp();
    PXDData::sharedInstance()->initDataFromFile();
  }
  accountcaches::SignIn signIn = accountcaches::signingInThrough([] { return PXDData::sharedInstance(); });
};

TEST_F(AccountPathsTest, EveryCacheIsKeptForTheAccountNotTheIdsAServerHandsOut) {
  accountcaches::expectEveryCacheKeyedByTheAccount<PXDUserPathManager>(signIn, home());
}

TEST_F(AccountPathsTest, TheUsersEarlierCacheGoesToTheFirstAccountOnly) {
  accountcaches::expectTheUsersEarlierCacheGoesToOneAccount<PXDUserPathManager>(signIn, home(), PXDData::sharedInstance());
}

TEST_F(AccountPathsTest, TheStoresCopiesLieInTheAccountsCache) {
  accountcaches::expectTheStoresCopiesLieInTheAccountsCache<PXDUserPathManager>(signIn, PXDData::sharedInstance());
}

TEST_F(UserPathManagerTest, FoldersAreMadeOnlyWhenAsked) {
  signIn("1001");
  fs::remove_all(home() + "/Documents");
  EXPECT_FALSE(PXDUserPathManager::getFolderStructURLWithForceCreate(false));
  EXPECT_FALSE(fs::exists(home() + "/Documents"));

  auto cache = PXDUserPathManager::getFileCacheURLWithForceCreate(false);
  EXPECT_EQ(cache.path(), home() + "/Documents/1001/Caches");
  EXPECT_FALSE(fs::exists(home() + "/Documents"));
  for (auto get : {&PXDUserPathManager::getFileUploadTempURLWithForceCreate,
                   &PXDUserPathManager::getImageUploadTempURLWithForceCreate,
                   &PXDUserPathManager::getImageAutoUploadTempURLWithForceCreate,
                   &PXDUserPathManager::getShareMessageURLWithForceCreate}) {
    std::string path = get(false).path();
    EXPECT_FALSE(fs::exists(path)) << path;
    EXPECT_EQ(get(true).path(), path);
    EXPECT_TRUE(fs::is_directory(path)) << path;
  }

  auto documents = PXDUserPathManager::getFolderStructURLWithForceCreate(true);
  ASSERT_TRUE(documents);
  EXPECT_TRUE(fs::is_directory(home() + "/Documents"));
  EXPECT_EQ(PXDUserPathManager::getFolderStructURLWithForceCreate(false)->path(), home() + "/Documents");

  // A cache file's folder is made when asked; the file itself is not.
  std::string file = home() + "/Documents/1001/Caches/gns:/A/downloadCache/a.txt";
  auto url = PXDUserPathManager::createFileCachePathwithCachePath_relativePath_forceCreate(file, "A/a.txt", false);
  EXPECT_EQ(url.path(), file);
  EXPECT_FALSE(fs::exists(fs::path(file).parent_path()));
  url = PXDUserPathManager::createFileCachePathwithCachePath_relativePath_forceCreate(file, "A/a.txt", true);
  EXPECT_EQ(url.path(), file);
  EXPECT_TRUE(fs::is_directory(fs::path(file).parent_path()));
  EXPECT_FALSE(fs::exists(file));
}

// A user id from the server names one folder and one file of its own: a safe
// id as it is, any other made safe with a digest of the whole id ("~" and 16
// hex digits), so that two users never share them.
TEST_F(UserPathManagerTest, AUserIdIsOnePathComponentOfItsOwn) {
  struct Case {
    std::string id;
    std::string prefix;  // of the component; the digest mark follows unless it is the whole
    bool changed;
  };
  const Case cases[] = {{"1001", "1001", false},      {"a_b", "a_b", false},  {"../../etc", ".._.._etc", true},
                        {"..", "__", true},           {".", "_", true},       {"a\\b", "a_b", true},
                        {"a\nb", "a_b", true},        {"a/b", "a_b", true},   {std::string("a\0b", 3), "a_b", true},
                        {"", "_", true},              {std::string(300, 'u'), std::string(238, 'u'), true}};
  std::set<std::string> folders, photos;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    signIn(c.id);
    const std::string component = PXDUserPathManager::userIdComponent();
    EXPECT_TRUE(component.starts_with(c.prefix));
    EXPECT_EQ(component.size(), c.prefix.size() + (c.changed ? 17 : 0));
    EXPECT_EQ(component.find('/'), std::string::npos);
    const std::string cache = PXDUserPathManager::getFileCacheURLWithForceCreate(true).path();
    EXPECT_EQ(cache, home() + "/Documents/" + component + "/Caches");
    EXPECT_TRUE(fs::is_directory(cache));
    const std::string photo = PXDUserPathManager::getUserPhotoSaveInfoURL().path();
    EXPECT_EQ(fs::path(photo).parent_path(), home() + "/Library");
    EXPECT_LE(fs::path(photo).filename().string().size(), 255u);
    EXPECT_TRUE(photo.ends_with(".txt"));
    EXPECT_TRUE(folders.insert(cache).second) << "shared " << cache;
    EXPECT_TRUE(photos.insert(photo).second) << "shared " << photo;
  }
}

}  // namespace
