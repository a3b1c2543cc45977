// The old store's cache paths: reading finds a copy the caches of earlier
// versions still hold ("account@account" before "account@enterprise"),
// writing always goes to the user's cache and makes its folder, and a
// deletion removes the copy that reading finds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/foundation/Sandbox.h"
#include "platform/foundation/URL.h"
#include "tests/oldgen/store/OldTreeFixture.h"

namespace {

namespace fs = std::filesystem;

// The tests run under a made-up identity: the user id names the folder of the current cache, while
// account and enterprise name make up the two older folders. The three earlier values are kept and
// put back.
class OldCachePathsTest : public OldTreeFixture {
 protected:
  void SetUp() override {
    OldTreeFixture::SetUp();
    previous_[0] = store->sUserId();
    previous_[1] = store->sAccount();
    previous_[2] = store->sEname();
    store->setSUserId(std::string("u-old-cache"));
    store->setSAccount(std::string("amy-old"));
    store->setSEname(std::string("acme"));
  }
  void TearDown() override {
    // Removes whatever a test may have made under these names, so that the next one starts without
    // copies. A path that was never made is no error for remove_all.
    for (const std::string& made : {ns::Sandbox::home() + "/Documents/u-old-cache",
                                    ns::Sandbox::cachesDirectory() + "/amy-old@amy-old",
                                    ns::Sandbox::cachesDirectory() + "/amy-old@acme",
                                    ns::Sandbox::home() + "/Documents/keep-old-cache.txt"})
      fs::remove_all(made);
    store->setSUserId(previous_[0]);
    store->setSAccount(previous_[1]);
    store->setSEname(previous_[2]);
    OldTreeFixture::TearDown();
  }
  static std::string pathOf(const std::optional<std::string>& fileURL) {
    // A missing or unreadable URL becomes an empty path, so a comparison fails instead of
    // dereferencing nothing.
    auto url = fileURL ? ns::URL::URLWithString(*fileURL) : std::nullopt;
    return url ? url->path() : std::string();
  }
  static void writeFile(const std::string& path) {
    // An ofstream does not create folders, so the parents must exist first.
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << "x";
  }

  std::optional<std::string> previous_[3];
};

TEST_F(OldCachePathsTest, ReadingPrefersTheUsersCacheThenTheOlderFoldersInOrder) {
  const std::string relative = "AB/CD/downloadCache/r.docx";
  const std::string main = ns::Sandbox::home() + "/Documents/u-old-cache/Caches/" + relative;
  const std::string twice = ns::Sandbox::cachesDirectory() + "/amy-old@amy-old/" + relative;
  const std::string withEnterprise = ns::Sandbox::cachesDirectory() + "/amy-old@acme/" + relative;
  struct Step {
    const char* what;
    std::string written;
    std::string read;
  };
  // The order matters, as files stay from step to step: each step adds a copy that wins over those
  // already there. With no copy anywhere, reading still answers the path in the user's cache.
  const Step steps[] = {
      {"nowhere", "", main},
      {"only the enterprise folder", withEnterprise, withEnterprise},
      {"both older folders", twice, twice},
      {"the user's cache too", main, main},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (!step.written.empty()) writeFile(step.written);
    // Types 0, 2 and 3 look for an existing copy; type 1 is the one for writing.
    for (std::int64_t type : {0, 2, 3}) {
      EXPECT_EQ(pathOf(KMData::getAbsolutePathWithRelativePath_pathHandleType(relative, type)), step.read) << type;
    }
    // Writing never goes to an older folder.
    EXPECT_EQ(pathOf(KMData::getAbsolutePathWithRelativePath_pathHandleType(relative, 1)), main);
  }
  EXPECT_FALSE(KMData::getAbsolutePathWithRelativePath_pathHandleType(std::nullopt, 2));
}

TEST_F(OldCachePathsTest, WritingMakesTheFolderAndDeletingRemovesTheCopyReadingFinds) {
  const std::string relative = "AB/downloadCache/w.txt";
  const std::string folder = ns::Sandbox::home() + "/Documents/u-old-cache/Caches/AB/downloadCache";
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_EQ(pathOf(KMData::getAbsolutePathWithRelativePath_pathHandleType(relative, 1)), folder + "/w.txt");
  EXPECT_TRUE(fs::is_directory(folder));
  // Asking for the writing path makes the folder only; the file is left to the caller.
  EXPECT_FALSE(fs::exists(folder + "/w.txt"));

  // The user's cache has the folder but no file, so the copy in the enterprise folder is the one
  // that reading finds, and the deletion must remove it.
  const std::string older = ns::Sandbox::cachesDirectory() + "/amy-old@acme/" + relative;
  writeFile(older);
  KMData::deleteFileIfPathIsExist(relative);
  EXPECT_FALSE(fs::exists(older));
  // Nothing escapes the caches.
  writeFile(ns::Sandbox::home() + "/Documents/keep-old-cache.txt");
  // From u-old-cache/Caches two steps up lead to Documents, just where the file was written, so
  // the path does name an existing file and the deletion must still leave it.
  KMData::deleteFileIfPathIsExist(std::string("../../keep-old-cache.txt"));
  EXPECT_TRUE(fs::exists(ns::Sandbox::home() + "/Documents/keep-old-cache.txt"));
}

}  // namespace
