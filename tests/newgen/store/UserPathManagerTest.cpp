// Where the new generation keeps each user's files, and which folders the
// path operations make.
#include <gtest/gtest.h>

#include <filesystem>

#include "newgen/store/PXDUserPathManager.h"
#include "tests/newgen/store/StoreFixture.h"

namespace {

namespace fs = std::filesystem;

class UserPathManagerTest : public StoreFixture {
 protected:
  void TearDown() override {
    PXDUserPathManager::setUserIdProvider(nullptr);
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
            home() + "/Library/Caches/shareMessageCache");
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

TEST_F(UserPathManagerTest, AUserIdIsOnePathComponent) {
  struct Case {
    const char* id;
    const char* component;
  } cases[] = {{"../../etc", ".._.._etc"}, {"..", "__"}, {".", "_"}, {"a\\b", "a_b"}, {"a\nb", "a_b"}};
  for (const Case& c : cases) {
    signIn(std::string(c.id));
    EXPECT_EQ(PXDUserPathManager::userIdComponent(), c.component);
    EXPECT_EQ(PXDUserPathManager::getFileCacheURLWithForceCreate(false).path(),
              home() + "/Documents/" + c.component + "/Caches");
    EXPECT_EQ(PXDUserPathManager::getUserPhotoSaveInfoURL().path(), home() + "/Library/" + c.component + ".txt");
  }
}

}  // namespace
