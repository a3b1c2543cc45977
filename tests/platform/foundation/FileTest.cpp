#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/File.h"
#include "platform/foundation/FileManager.h"
#include "tests/support/TempDir.h"

namespace {

using corvane::test::TempDir;

std::vector<std::string> names(const std::string& dir) {
  return ns::FileManager::defaultManager()->contentsOfDirectoryAtPath_error(dir).value_or(std::vector<std::string>{});
}

std::string text(const ns::Data& d) { return std::string(d.begin(), d.end()); }

// Limits the size of files this process may write, so that a write fails
// part way even for root.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lim = old_;
    lim.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lim);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit old_{};
  void (*oldHandler_)(int) = nullptr;
};

TEST(FileAtomicWrite, ReplacesContentKeepsModeAndLeavesNoTemporaryFile) {
  TempDir dir;
  std::string path = dir.file("settings.plist");
  ASSERT_TRUE(ns::File::writeAtomically(path, std::string_view("first")));
  ASSERT_EQ(chmod(path.c_str(), 0600), 0);
  ASSERT_TRUE(ns::File::writeAtomically(path, std::string_view("second version")));
  EXPECT_EQ(ns::File::readText(path), "second version");
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(names(dir.path()), std::vector<std::string>{"settings.plist"});
}

// A new file gets what a file created plainly gets under the process's
// creation mask, an owner-only one 0600 whatever the mask, and a replaced
// file keeps its mode; a range copy does the same.
TEST(FileAtomicWrite, ModesFollowTheCreationMaskOrTheFileReplaced) {
  struct Row {
    mode_t mask;
    ns::File::Access access;
    std::optional<mode_t> existing;
    mode_t expected;
  };
  const Row rows[] = {
      {022, ns::File::Access::Kept, std::nullopt, 0644},  {027, ns::File::Access::Kept, std::nullopt, 0640},
      {077, ns::File::Access::Kept, std::nullopt, 0600},  {022, ns::File::Access::OwnerOnly, std::nullopt, 0600},
      {000, ns::File::Access::OwnerOnly, 0644, 0600},     {077, ns::File::Access::Kept, 0664, 0664},
  };
  TempDir dir;
  const std::string source = dir.file("source.bin");
  ASSERT_TRUE(ns::File::writeAtomically(source, std::string_view("0123456789")));
  int n = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(n);
    const std::string path = dir.file("file-" + std::to_string(n++));
    if (r.existing) {
      ASSERT_TRUE(ns::File::writeAtomically(path, std::string_view("old")));
      ASSERT_EQ(chmod(path.c_str(), *r.existing), 0);
    }
    const mode_t before = umask(r.mask);
    const bool written = ns::File::writeAtomically(path, std::string_view("new"), nullptr, r.access);
    umask(before);
    ASSERT_TRUE(written);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, r.expected);
    if (r.access != ns::File::Access::Kept) continue;
    const std::string copy = path + ".copy";
    if (r.existing) {
      ASSERT_TRUE(ns::File::writeAtomically(copy, std::string_view("old")));
      ASSERT_EQ(chmod(copy.c_str(), *r.existing), 0);
    }
    umask(r.mask);
    const auto copied = ns::File::copyRangeAtomically(source, 2, 3, copy);
    umask(before);
    EXPECT_EQ(copied, 3u);
    ASSERT_EQ(stat(copy.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, r.expected);
  }
}

// The bytes of the range, fewer at the end of the source, none past it; a
// missing source leaves the target as it was.
TEST(FileAtomicWrite, RangeCopiesTakeTheirBytes) {
  TempDir dir;
  const std::string source = dir.file("source.bin");
  std::string bytes(3 * 65536 + 17, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 256);
  ASSERT_TRUE(ns::File::writeAtomically(source, std::string_view(bytes)));
  struct Row {
    std::uint64_t offset, length;
    std::uint64_t expected;
  };
  const Row rows[] = {{0, bytes.size(), bytes.size()}, {65530, 65536 + 9, 65536 + 9}, {bytes.size() - 5, 100, 5},
                      {bytes.size(), 10, 0},            {bytes.size() + 10, 10, 0},   {7, 0, 0}};
  const std::string target = dir.file("part");
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.offset) + "+" + std::to_string(r.length));
    EXPECT_EQ(ns::File::copyRangeAtomically(source, r.offset, r.length, target), r.expected);
    const std::string want = r.offset < bytes.size() ? bytes.substr(r.offset, r.expected) : std::string();
    EXPECT_EQ(ns::File::readText(target), want);
  }
  EXPECT_FALSE(ns::File::copyRangeAtomically(dir.file("missing.bin"), 0, 10, target));
  EXPECT_EQ(ns::File::readText(target), std::string());
  std::vector<std::string> left = names(dir.path());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"part", "source.bin"}));
}

TEST(FileAtomicWrite, FailedWriteKeepsOldContentAndLeavesNoTemporaryFile) {
  TempDir dir;
  std::string path = dir.file("Data.txt");
  ASSERT_TRUE(ns::File::writeAtomically(path, std::string_view("old settings")));
  ns::Data big(64 * 1024, 'x');
  ns::ErrorPtr error;
  {
    FileSizeLimit limit(4096);
    EXPECT_FALSE(ns::File::writeAtomically(path, big, &error));
  }
  ASSERT_TRUE(error);
  EXPECT_EQ(error->domain(), ns::NSCocoaErrorDomain);
  EXPECT_EQ(error->userInfo().get(ns::NSFilePathErrorKey).string(), path);
  EXPECT_EQ(ns::File::readText(path), "old settings");
  EXPECT_EQ(names(dir.path()), std::vector<std::string>{"Data.txt"});
}

TEST(FileAtomicWrite, FailsCleanlyWhenTheFolderCannotExist) {
  TempDir dir;
  ASSERT_TRUE(ns::File::writeAtomically(dir.file("plain"), std::string_view("a file")));
  ns::ErrorPtr error;
  // The parent is a file, so nothing can be created below it.
  EXPECT_FALSE(ns::File::writeAtomically(dir.file("plain/child"), std::string_view("x"), &error));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), ns::NSFileNoSuchFileError);
  EXPECT_FALSE(error->localizedDescription().empty());
  EXPECT_EQ(ns::File::readText(dir.file("plain")), "a file");
  EXPECT_EQ(names(dir.path()), std::vector<std::string>{"plain"});
}

TEST(FileAtomicWrite, RefusesToReplaceAFolder) {
  TempDir dir;
  std::string folder = dir.file("folder");
  ASSERT_TRUE(ns::FileManager::defaultManager()->createDirectoryAtPath_withIntermediateDirectories_attributes_error(
      folder + "/inner", true));
  EXPECT_FALSE(ns::File::writeAtomically(folder, std::string_view("x")));
  bool isDir = false;
  EXPECT_TRUE(ns::FileManager::defaultManager()->fileExistsAtPath_isDirectory(folder + "/inner", &isDir));
  EXPECT_TRUE(isDir);
  EXPECT_EQ(names(dir.path()), std::vector<std::string>{"folder"});
}

TEST(FileRead, ByteRangesAtOffsets) {
  TempDir dir;
  std::string path = dir.file("part");
  ASSERT_TRUE(ns::File::writeAtomically(path, std::string_view("0123456789")));
  struct Case {
    std::uint64_t offset, length;
    std::string expected;
  } cases[] = {
      {0, 4, "0123"}, {4, 3, "456"}, {7, 100, "789"}, {10, 5, ""}, {25, 1, ""}, {3, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.offset) + "+" + std::to_string(c.length));
    auto got = ns::File::readRange(path, c.offset, c.length);
    ASSERT_TRUE(got);
    EXPECT_EQ(text(*got), c.expected);
  }
  ns::ErrorPtr error;
  EXPECT_FALSE(ns::File::readRange(dir.file("missing"), 0, 1, &error));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), ns::NSFileReadNoSuchFileError);
}

TEST(FileRead, WholeFileSizeAndMissingFile) {
  TempDir dir;
  ns::Data bytes{0, 1, 2, 255, 0};
  ASSERT_TRUE(ns::File::writeAtomically(dir.file("b"), bytes));
  EXPECT_EQ(ns::File::read(dir.file("b")), bytes);
  EXPECT_EQ(ns::File::size(dir.file("b")), 5u);
  EXPECT_FALSE(ns::File::size(dir.path()));
  ns::ErrorPtr error;
  EXPECT_FALSE(ns::File::read(dir.file("none"), &error));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), ns::NSFileReadNoSuchFileError);
  EXPECT_FALSE(ns::File::read(dir.path()));
}

TEST(FileAppend, CreatesThenGrows) {
  TempDir dir;
  std::string path = dir.file("download.part");
  EXPECT_TRUE(ns::File::append(path, std::string_view("abc")));
  EXPECT_TRUE(ns::File::append(path, ns::Data{'d', 'e'}));
  EXPECT_TRUE(ns::File::append(path, std::string_view("")));
  EXPECT_EQ(ns::File::readText(path), "abcde");
  EXPECT_FALSE(ns::File::append(dir.file("download.part/x"), std::string_view("y")));
}

}  // namespace
