// The faces' scan kept in a cache folder: later configurations read it and
// know exactly the faces a parse of the files gives, nothing else.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/uikit/TextEngine.h"
#include "tests/support/TempDir.h"

namespace ui {
namespace {

std::vector<std::string> cacheFiles(const std::string& folder) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    if (entry.path().filename().string().find(".cache-") != std::string::npos) out.push_back(entry.path().string());
  return out;
}

class FaceCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (text::regularFaceFile().empty() || text::boldFaceFile().empty()) GTEST_SKIP() << "the faces are not installed";
    files = {text::regularFaceFile(), text::boldFaceFile()};
    parsed = text::faceDescriptions(text::newFaceConfig(files, "").get());
    ASSERT_FALSE(parsed.empty());
  }
  std::vector<std::string> files;
  std::vector<std::string> parsed;
};

TEST_F(FaceCacheTest, TheFirstConfigurationWritesTheScanAndLaterOnesReadItUnchanged) {
  corvane::test::TempDir dir;
  const std::string cache = dir.file("fonts");
  EXPECT_EQ(text::faceDescriptions(text::newFaceConfig(files, cache).get()), parsed);
  const auto written = cacheFiles(cache);
  ASSERT_EQ(written.size(), 1u) << "the scan of the faces' folder is kept";
  struct stat before {};
  ASSERT_EQ(::stat(written[0].c_str(), &before), 0);

  for (int i = 0; i < 2; ++i) EXPECT_EQ(text::faceDescriptions(text::newFaceConfig(files, cache).get()), parsed);
  struct stat after {};
  ASSERT_EQ(::stat(written[0].c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "a later process reads the scan, it does not redo it";
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
}

TEST_F(FaceCacheTest, OnlyTheFacesFilesAreKnownWhateverElseTheirFolderHolds) {
  corvane::test::TempDir scanned;
  for (const auto& face : text::faceDescriptions(text::newFaceConfig(files, scanned.file("fonts")).get())) {
    const bool ours = face.find(":file=" + files[0] + ":") != std::string::npos ||
                      face.find(":file=" + files[1] + ":") != std::string::npos;
    EXPECT_TRUE(ours) << face.substr(0, 200);
  }
  // Only the regular face: the bold one, in the same folder, stays out.
  corvane::test::TempDir dir;
  auto regularOnly = text::faceDescriptions(text::newFaceConfig({files[0]}, dir.file("fonts")).get());
  EXPECT_EQ(regularOnly, text::faceDescriptions(text::newFaceConfig({files[0]}, "").get()));
  ASSERT_FALSE(regularOnly.empty());
  EXPECT_LT(regularOnly.size(), parsed.size());
}

// Once text is measured the process's own configuration is the faces' one:
// nothing of the machine's font configuration is read behind it.
TEST_F(FaceCacheTest, TheProcessConfigurationKnowsOnlyTheFaces) {
  ASSERT_TRUE(text::context());
  EXPECT_EQ(text::faceDescriptions(nullptr), parsed);
}

// A cache that cannot be written, or a name the configuration cannot carry,
// costs time only: the faces are the same.
TEST_F(FaceCacheTest, AnUnusableCacheFolderStillGivesTheSameFaces) {
  corvane::test::TempDir dir;
  std::ofstream(dir.file("taken")) << "a file where the folder would go";
  for (const std::string& cache : {dir.file("taken"), dir.file("a<b>&c"), dir.file("glob*")}) {
    SCOPED_TRACE(cache);
    EXPECT_EQ(text::faceDescriptions(text::newFaceConfig(files, cache).get()), parsed);
  }
}

}  // namespace
}  // namespace ui
