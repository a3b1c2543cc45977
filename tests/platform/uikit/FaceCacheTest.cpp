// The faces' scan kept in a cache folder: later configurations read it and
// know exactly the faces a parse of the files gives, nothing else.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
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
    parsed = text::faceDescriptions(text::newFaceConfig(files, {}).get());
    ASSERT_FALSE(parsed.empty());
  }
  std::vector<std::string> files;
  std::vector<std::string> parsed;
};

TEST_F(FaceCacheTest, TheFirstConfigurationWritesTheScanAndLaterOnesReadItUnchanged) {
  corvane::test::TempDir dir;
  const std::string cache = dir.file("fonts");
  EXPECT_EQ(text::faceDescriptions(text::newFaceConfig(files, {cache}).get()), parsed);
  const auto written = cacheFiles(cache);
  ASSERT_EQ(written.size(), 1u) << "the scan of the faces' folder is kept";
  struct stat before {};
  ASSERT_EQ(::stat(written[0].c_str(), &before), 0);

  for (int i = 0; i < 2; ++i) EXPECT_EQ(text::faceDescriptions(text::newFaceConfig(files, {cache}).get()), parsed);
  struct stat after {};
  ASSERT_EQ(::stat(written[0].c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "a later process reads the scan, it does not redo it";
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
}

struct Kept {
  ino_t inode = 0;
  timespec modified{};
};
Kept keptOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return {st.st_ino, st.st_mtim};
}
void expectUnchanged(const std::string& path, const Kept& before) {
  const Kept now = keptOf(path);
  EXPECT_EQ(now.inode, before.inode) << path;
  EXPECT_EQ(now.modified.tv_sec, before.modified.tv_sec) << path;
  EXPECT_EQ(now.modified.tv_nsec, before.modified.tv_nsec) << path;
}

// The package's scan, made once, serves a fresh home where it lies: the
// home's folder gets none, and the package's is only read. Faces whose
// folder changed since are scanned into the home, never into the package.
TEST_F(FaceCacheTest, APackagesScanServesAFreshHomeAndAScanItDoesNotCoverGoesIntoTheHome) {
  corvane::test::TempDir dir;
  const std::string package = dir.file("package/FaceCache");
  ASSERT_TRUE(text::scanFacesInto(package));
  const auto made = cacheFiles(package);
  ASSERT_EQ(made.size(), 1u);
  const Kept before = keptOf(made[0]);
  for (const char* home : {"home1", "home2"}) {
    SCOPED_TRACE(home);
    EXPECT_EQ(text::faceDescriptions(text::newFaceConfig(files, {dir.file(home), package}).get()), parsed);
    EXPECT_EQ(cacheFiles(dir.file(home)), std::vector<std::string>{});
  }
  expectUnchanged(made[0], before);
  EXPECT_EQ(cacheFiles(package), made);

  // The same faces through a folder of their own, scanned for the package,
  // then changed.
  const std::string faces = dir.file("faces");
  std::filesystem::create_directories(faces);
  std::vector<std::string> linked;
  for (const auto& file : files) {
    linked.push_back(faces + "/" + std::filesystem::path(file).filename().string());
    std::filesystem::create_symlink(file, linked.back());
  }
  const std::string otherPackage = dir.file("other/FaceCache");
  const auto linkedFaces = text::faceDescriptions(text::newFaceConfig(linked, {otherPackage}).get());
  ASSERT_FALSE(linkedFaces.empty());
  const auto otherMade = cacheFiles(otherPackage);
  ASSERT_EQ(otherMade.size(), 1u);
  const Kept otherBefore = keptOf(otherMade[0]);
  EXPECT_EQ(text::faceDescriptions(text::newFaceConfig(linked, {dir.file("home3"), otherPackage}).get()), linkedFaces);
  EXPECT_EQ(cacheFiles(dir.file("home3")), std::vector<std::string>{});
  // A second later than the scan, as a folder's time is read to the second
  // on some file systems.
  const auto changed = std::filesystem::last_write_time(faces) + std::chrono::seconds(2);
  std::ofstream(faces + "/README") << "a file added after the build";
  std::filesystem::last_write_time(faces, changed);
  EXPECT_EQ(text::faceDescriptions(text::newFaceConfig(linked, {dir.file("home4"), otherPackage}).get()), linkedFaces);
  EXPECT_EQ(cacheFiles(dir.file("home4")).size(), 1u) << "the changed folder's scan is the home's";
  expectUnchanged(otherMade[0], otherBefore);
  EXPECT_EQ(cacheFiles(otherPackage), otherMade);

  // A package whose folder the configuration cannot name is left out: the
  // home scans for itself.
  EXPECT_EQ(text::faceDescriptions(text::newFaceConfig(files, {dir.file("home5"), dir.file("pack<age>")}).get()), parsed);
  EXPECT_EQ(cacheFiles(dir.file("home5")).size(), 1u);
}

TEST_F(FaceCacheTest, OnlyTheFacesFilesAreKnownWhateverElseTheirFolderHolds) {
  corvane::test::TempDir scanned;
  for (const auto& face : text::faceDescriptions(text::newFaceConfig(files, {scanned.file("fonts")}).get())) {
    const bool ours = face.find(":file=" + files[0] + ":") != std::string::npos ||
                      face.find(":file=" + files[1] + ":") != std::string::npos;
    EXPECT_TRUE(ours) << face.substr(0, 200);
  }
  // Only the regular face: the bold one, in the same folder, stays out.
  corvane::test::TempDir dir;
  auto regularOnly = text::faceDescriptions(text::newFaceConfig({files[0]}, {dir.file("fonts")}).get());
  EXPECT_EQ(regularOnly, text::faceDescriptions(text::newFaceConfig({files[0]}, {}).get()));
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
    EXPECT_EQ(text::faceDescriptions(text::newFaceConfig(files, {cache}).get()), parsed);
  }
}

}  // namespace
}  // namespace ui
