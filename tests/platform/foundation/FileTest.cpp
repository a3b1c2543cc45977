#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/File.h"
#include "platform/foundation/Sandbox.h"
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
// missing source leaves the target as it was. Copied in place, the target is
// the same file throughout, shorter or longer than it was.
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
                      {bytes.size(), 10, 0},            {bytes.size() + 10, 10, 0},   {7, 0, 0},
                      {3, 2 * 65536, 2 * 65536}};
  for (const bool inPlace : {false, true}) {
    SCOPED_TRACE(inPlace ? "in place" : "atomically");
    auto copy = [inPlace](const std::string& from, std::uint64_t offset, std::uint64_t length, const std::string& to) {
      return inPlace ? ns::File::copyOwnRangeInPlace(from, offset, length, to)
                     : ns::File::copyRangeAtomically(from, offset, length, to);
    };
    const std::string target = dir.file(inPlace ? "in-place" : "part");
    std::optional<ino_t> inode;
    for (const Row& r : rows) {
      SCOPED_TRACE(std::to_string(r.offset) + "+" + std::to_string(r.length));
      EXPECT_EQ(copy(source, r.offset, r.length, target), r.expected);
      const std::string want = r.offset < bytes.size() ? bytes.substr(r.offset, r.expected) : std::string();
      EXPECT_EQ(ns::File::readText(target), want);
      struct stat st {};
      ASSERT_EQ(stat(target.c_str(), &st), 0);
      if (inPlace && inode) {
        EXPECT_EQ(st.st_ino, *inode);
      }
      inode = st.st_ino;
    }
    const auto before = ns::File::readText(target);
    EXPECT_FALSE(copy(dir.file("missing.bin"), 0, 10, target));
    EXPECT_EQ(ns::File::readText(target), before);
  }
  std::vector<std::string> left = names(dir.path());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"in-place", "part", "source.bin"}));
}

// A write through a spare makes the spare the target, owner only, whatever
// mode the spare had; without a spare it is an ordinary replacing write.
TEST(FileAtomicWrite, AWriteThroughASpareTakesTheSpareAsTheNewFile) {
  TempDir dir;
  const std::string target = dir.file("7.json");
  const std::string spare = dir.file(".spare");
  ASSERT_TRUE(ns::File::writeAtomically(target, std::string_view("old record, longer than the new")));
  ASSERT_TRUE(ns::File::writeAtomically(spare, std::string_view("an ended record of another task")));
  ASSERT_EQ(chmod(spare.c_str(), 0644), 0);
  struct stat st {};
  ASSERT_EQ(stat(spare.c_str(), &st), 0);
  const ino_t spareInode = st.st_ino;

  for (const bool withSpare : {true, false}) {
    SCOPED_TRACE(withSpare ? "with the spare" : "without one");
    const std::string text = withSpare ? "{\"identifier\":7}" : "{\"identifier\":8}";
    ASSERT_TRUE(ns::File::writeAtomicallyReusing(target, text, spare, nullptr, ns::File::Durability::Scratch));
    EXPECT_EQ(ns::File::readText(target), text);
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    if (withSpare) {
      EXPECT_EQ(st.st_ino, spareInode);
    }
    EXPECT_EQ(names(dir.path()), std::vector<std::string>{"7.json"});
  }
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

// A process ended while it fills a file it writes as one step (a
// thumbnail, a copy into the photo library) leaves nothing half-written
// behind, whether the file was new or replaced one: no launch would know to
// remove it. The writer here is ended by the system as it writes past the
// size it may write.
TEST(FileAtomicWrite, AProcessKilledWhileItFillsAFileLeavesNothingHalfWritten) {
  enum class Way { Write, Copy };
  for (const Way way : {Way::Write, Way::Copy}) {
    for (const bool replacing : {false, true}) {
      SCOPED_TRACE(std::string(way == Way::Write ? "written" : "copied") + (replacing ? ", replacing a file" : ", new"));
      TempDir dir;
      const std::string target = dir.file("made/thumbnail.png");
      std::filesystem::create_directories(dir.file("made"));
      if (replacing) {
        ASSERT_TRUE(ns::File::writeAtomically(target, std::string_view("old")));
      }
      const std::string source = dir.file("source.bin");
      ASSERT_TRUE(ns::File::writeAtomically(source, std::string(200000, 's')));
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        rlimit lim{};
        ::getrlimit(RLIMIT_FSIZE, &lim);
        lim.rlim_cur = way == Way::Write ? 25 : 65536;
        ::setrlimit(RLIMIT_FSIZE, &lim);
        if (way == Way::Write)
          ns::File::writeAtomically(target, std::string(4096, 't'), nullptr, ns::File::Access::OwnerOnly,
                                    ns::File::Durability::Scratch);
        else
          ns::File::copyRangeAtomically(source, 0, UINT64_MAX, target, nullptr, ns::File::Durability::Scratch);
        ::_exit(0);
      }
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the writer was not ended on its way";
      EXPECT_EQ(names(dir.file("made")), replacing ? std::vector<std::string>{"thumbnail.png"} : std::vector<std::string>{});
      if (replacing) {
        EXPECT_EQ(text(*ns::File::read(target)), "old");
      }
    }
  }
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

// What the program keeps for itself is read only from a regular file of
// bounded size in its own place: a pipe there neither blocks nor is read, a
// link is not followed, a larger file is refused; a missing file says so.
TEST(FileRead, AnOwnFileIsARegularFileOfBoundedSizeInItsOwnPlace) {
  TempDir dir;
  ASSERT_TRUE(ns::File::writeAtomically(dir.file("kept"), std::string_view("0123456789")));
  ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
  std::filesystem::create_symlink(dir.file("kept"), dir.file("link"));
  std::filesystem::create_directory(dir.file("folder"));
  struct Case {
    const char* name;
    std::uint64_t limit;
    bool read;
    bool missing;
  } cases[] = {
      {"kept", 10, true, false},  {"kept", 9, false, false},   {"pipe", 10, false, false},
      {"link", 10, false, false}, {"folder", 10, false, false}, {"none", 10, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " within " + std::to_string(c.limit));
    ns::ErrorPtr error;
    auto data = ns::File::readOwnFile(dir.file(c.name), c.limit, &error);
    EXPECT_EQ(data.has_value(), c.read);
    if (data) {
      EXPECT_EQ(text(*data), "0123456789");
    }
    if (!c.read) {
      ASSERT_TRUE(error);
      EXPECT_EQ(ns::File::isMissingFileError(error), c.missing) << error->localizedDescription();
    }
    // Its ranges and its size are taken the same way, whatever the bound.
    const bool regular = std::string(c.name) == "kept";
    const auto range = ns::File::readOwnRange(dir.file(c.name), 2, 3);
    EXPECT_EQ(range.has_value(), regular);
    if (range) {
      EXPECT_EQ(text(*range), "234");
    }
    EXPECT_EQ(ns::File::ownFileSize(dir.file(c.name)), regular ? std::optional<std::uint64_t>(10) : std::nullopt);
    // Held open to be read in parts, and copied from: the same way again.
    const ns::HeldFile held(dir.file(c.name));
    EXPECT_EQ(held.ok(), regular);
    if (held.ok()) {
      EXPECT_EQ(held.size(), 10u);
    }
    const auto copied = ns::File::copyOwnRangeAtomically(dir.file(c.name), 1, 4, dir.file("copy"));
    EXPECT_EQ(copied.has_value(), regular);
    const auto inPlace = ns::File::copyOwnRangeInPlace(dir.file(c.name), 1, 4, dir.file("copy-in-place"));
    EXPECT_EQ(inPlace.has_value(), regular);
    if (regular) {
      EXPECT_EQ(text(*ns::File::read(dir.file("copy-in-place"))), "1234");
    }
  }
  // A held file's name reaches what was opened, whatever its place holds
  // by the time a library opens it.
  {
    ns::HeldFile held(dir.file("kept"));
    ASSERT_TRUE(held.ok());
    std::filesystem::remove(dir.file("kept"));
    std::filesystem::create_symlink(dir.file("pipe"), dir.file("kept"));
    EXPECT_EQ(text(*ns::File::read(held.name())), "0123456789");
    const int fd = held.release();
    EXPECT_FALSE(held.ok());
    EXPECT_EQ(::close(fd), 0);
  }
  // The plain reads do not wait at a pipe either.
  EXPECT_FALSE(ns::File::read(dir.file("pipe")));
  EXPECT_FALSE(ns::File::readRange(dir.file("pipe"), 0, 10));
}

// A folder the program keeps is a folder in its own place: a link, a file or
// a pipe there is put aside (never what a link names) and the folder made
// when asked.
TEST(FileFolder, AnOwnFolderIsAFolderInItsOwnPlace) {
  TempDir dir;
  std::filesystem::create_directories(dir.file("elsewhere"));
  ASSERT_TRUE(ns::File::writeAtomically(dir.file("elsewhere/theirs"), std::string_view("theirs")));
  struct Case {
    const char* name;
    std::function<void(const std::string&)> put;
    bool kept;  // there and a folder before anything is made
  } cases[] = {
      {"folder", [](const std::string& at) { std::filesystem::create_directory(at); }, true},
      {"link to a folder",
       [&](const std::string& at) { std::filesystem::create_directory_symlink(dir.file("elsewhere"), at); }, false},
      {"file", [](const std::string& at) { std::ofstream(at) << "x"; }, false},
      {"FIFO", [](const std::string& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }, false},
      {"nothing", [](const std::string&) {}, false},
  };
  for (const Case& c : cases) {
    for (bool make : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (make ? ", made" : ", not made"));
      const std::string at = dir.file(std::string("place-") + c.name + (make ? "-made" : ""));
      c.put(at);
      EXPECT_EQ(ns::File::ownFolder(at, make), c.kept || make);
      const auto type = std::filesystem::symlink_status(at).type();
      EXPECT_EQ(type, c.kept || make ? std::filesystem::file_type::directory : std::filesystem::file_type::not_found);
      EXPECT_EQ(text(*ns::File::read(dir.file("elsewhere/theirs"))), "theirs");
    }
  }
}

// A link in a replaced file's place is replaced itself: what it points at
// keeps its bytes and mode, and the new file takes neither.
TEST(FileAtomicWrite, ALinkInThePlaceIsReplacedNotFollowed) {
  TempDir dir;
  namespace fs = std::filesystem;
  ASSERT_TRUE(ns::File::writeAtomically(dir.file("target"), std::string_view("theirs")));
  fs::permissions(dir.file("target"), fs::perms::owner_read);
  for (auto access : {ns::File::Access::Kept, ns::File::Access::OwnerOnly}) {
    fs::remove(dir.file("place"));
    fs::create_symlink(dir.file("target"), dir.file("place"));
    ASSERT_TRUE(ns::File::writeAtomically(dir.file("place"), std::string_view("ours"), nullptr, access));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.file("place"))));
    EXPECT_EQ(text(*ns::File::read(dir.file("place"))), "ours");
    if (access == ns::File::Access::OwnerOnly) {
      EXPECT_EQ(fs::status(dir.file("place")).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    } else {
      EXPECT_NE(fs::status(dir.file("place")).permissions(), fs::perms::owner_read) << "the target's mode";
    }
    EXPECT_EQ(text(*ns::File::read(dir.file("target"))), "theirs");
    EXPECT_EQ(fs::status(dir.file("target")).permissions(), fs::perms::owner_read);
  }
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

// Appends and in-place copies go only to a regular file in its own place,
// and a file they make is its owner's alone; in the application's home a
// replaced file is its owner's alone whatever was there.
TEST(FileAtomicWrite, AppendsAndFilesOfTheHomeAreTheOwnersAndGoThroughNoLink) {
  TempDir dir;
  const std::string homeBefore = ns::Sandbox::homePath();
  ns::Sandbox::setHome(dir.file("home"));
  std::filesystem::create_directories(dir.file("home"));
  ASSERT_TRUE(ns::File::writeAtomically(dir.file("elsewhere"), std::string_view("theirs")));
  std::filesystem::create_symlink(dir.file("elsewhere"), dir.file("home/link"));
  ASSERT_EQ(::mkfifo(dir.file("home/pipe").c_str(), 0600), 0);
  const mode_t mask = umask(022);
  EXPECT_TRUE(ns::File::append(dir.file("home/partial"), std::string_view("ab")));
  EXPECT_TRUE(ns::File::append(dir.file("home/partial"), std::string_view("cd")));
  EXPECT_FALSE(ns::File::append(dir.file("home/link"), std::string_view("x")));
  EXPECT_FALSE(ns::File::append(dir.file("home/pipe"), std::string_view("x")));
  EXPECT_FALSE(ns::File::copyOwnRangeInPlace(dir.file("elsewhere"), 0, 3, dir.file("home/link")));
  ASSERT_TRUE(ns::File::writeAtomically(dir.file("home/kept"), std::string_view("old")));
  ASSERT_EQ(chmod(dir.file("home/kept").c_str(), 0644), 0);
  ASSERT_TRUE(ns::File::writeAtomically(dir.file("home/kept"), std::string_view("new")));
  ASSERT_TRUE(ns::File::writeAtomically(dir.file("outside"), std::string_view("new")));
  umask(mask);
  auto modeOf = [](const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 07777;
  };
  EXPECT_EQ(text(*ns::File::read(dir.file("home/partial"))), "abcd");
  EXPECT_EQ(modeOf(dir.file("home/partial")), 0600u);
  EXPECT_EQ(modeOf(dir.file("home/kept")), 0600u);
  EXPECT_EQ(modeOf(dir.file("outside")), 0644u) << "outside the home a new file is made as any";
  EXPECT_EQ(text(*ns::File::read(dir.file("elsewhere"))), "theirs");
  ns::Sandbox::setHome(homeBefore);
}

}  // namespace
