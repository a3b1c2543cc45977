/*
 * Exercises the file manager's folder creation, listing, moving, copying, removal, attributes,
 * volume figures and whole-file reads against real files in a temporary folder. GoogleTest builds
 * a new fixture for each test, and paths go through dir.file(), so the names in the tests are
 * relative to that test's own folder. Several tests start from the small tree laid down by tree(),
 * and their expected lists depend on exactly those entries. Failures are checked by the false or
 * empty result and, where the reason matters, by the code left in an ErrorPtr passed as the last
 * argument.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/foundation/File.h"
#include "platform/foundation/FileManager.h"
#include "tests/support/TempDir.h"

namespace {

using corvane::test::TempDir;
using Names = std::vector<std::string>;

class FileManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { fm = ns::FileManager::defaultManager(); }
  // ASSERT_TRUE returns only from this helper, so after a failed write the test is marked as
  // failed but its body carries on.
  void write(const std::string& rel, std::string_view content) {
    ASSERT_TRUE(ns::File::writeAtomically(dir.file(rel), content));
  }
  void mkdir(const std::string& rel) {
    ASSERT_TRUE(fm->createDirectoryAtPath_withIntermediateDirectories_attributes_error(dir.file(rel), true));
  }
  // a/, a/b/, a/b/deep.txt, a/one.txt, z.txt
  void tree() {
    // One call makes both a and a/b, because mkdir asks for intermediate folders; the files are
    // written into them afterwards.
    mkdir("a/b");
    write("a/b/deep.txt", "deep");
    write("a/one.txt", "one");
    write("z.txt", "z");
  }
  TempDir dir;
  std::shared_ptr<ns::FileManager> fm;
};

TEST_F(FileManagerTest, CreatesFoldersWithAndWithoutIntermediates) {
  ns::ErrorPtr error;
  // The parent x does not exist yet, and with intermediates off that is an error rather than a
  // reason to make it.
  EXPECT_FALSE(fm->createDirectoryAtPath_withIntermediateDirectories_attributes_error(dir.file("x/y"), false, {},
                                                                                      &error));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), ns::NSFileNoSuchFileError);
  EXPECT_TRUE(fm->createDirectoryAtPath_withIntermediateDirectories_attributes_error(
      dir.file("x/y"), true, {{ns::NSFileProtectionKey, ns::NSFileProtectionComplete}}));
  // Existing folder: fine with intermediates, an error without.
  EXPECT_TRUE(fm->createDirectoryAtPath_withIntermediateDirectories_attributes_error(dir.file("x/y"), true));
  // Cleared so that the assertion after the next call proves that call set an error, not the first
  // one.
  error.reset();
  EXPECT_FALSE(fm->createDirectoryAtPath_withIntermediateDirectories_attributes_error(dir.file("x/y"), false, {},
                                                                                      &error));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), ns::NSFileWriteFileExistsError);
  // A file in the way is not a folder.
  write("file", "f");
  EXPECT_FALSE(fm->createDirectoryAtPath_withIntermediateDirectories_attributes_error(dir.file("file"), true));
  EXPECT_FALSE(fm->createDirectoryAtPath_withIntermediateDirectories_attributes_error(dir.file("file/sub"), true));
  // The flag is expected to go to true for the folder and back to false for the file, so a call
  // that left it alone would fail one of the two checks.
  bool isDir = false;
  EXPECT_TRUE(fm->fileExistsAtPath_isDirectory(dir.file("x/y"), &isDir));
  EXPECT_TRUE(isDir);
  EXPECT_TRUE(fm->fileExistsAtPath_isDirectory(dir.file("file"), &isDir));
  EXPECT_FALSE(isDir);
  EXPECT_FALSE(fm->fileExistsAtPath(dir.file("nothing")));
  EXPECT_FALSE(fm->fileExistsAtPath(""));
}

TEST_F(FileManagerTest, ListsInNameOrderAndWalksRecursively) {
  tree();
  EXPECT_EQ(fm->contentsOfDirectoryAtPath_error(dir.path()), (Names{"a", "z.txt"}));
  // Each folder comes just before its own contents, and paths are relative to the folder asked
  // about, not to the disk's root.
  EXPECT_EQ(fm->subpathsAtPath(dir.path()), (Names{"a", "a/b", "a/b/deep.txt", "a/one.txt", "z.txt"}));
  auto e = fm->enumeratorAtPath(dir.path());
  ASSERT_TRUE(e);
  Names seen;
  while (auto next = e->nextObject()) {
    seen.push_back(*next);
    // Skipping applies to the entry just returned, so it has to be called before the next
    // nextObject(): a/b itself is seen, a/b/deep.txt is passed over, and the walk goes on with
    // a/one.txt.
    if (*next == "a/b") e->skipDescendants();
  }
  EXPECT_EQ(seen, (Names{"a", "a/b", "a/one.txt", "z.txt"}));
  ns::ErrorPtr error;
  EXPECT_FALSE(fm->contentsOfDirectoryAtPath_error(dir.file("z.txt"), &error));
  EXPECT_TRUE(error);
  EXPECT_FALSE(fm->enumeratorAtPath(dir.file("missing")));
}

TEST_F(FileManagerTest, MoveRefusesToOverwriteAndMovesWhole) {
  tree();
  ns::ErrorPtr error;
  EXPECT_FALSE(fm->moveItemAtPath_toPath_error(dir.file("z.txt"), dir.file("a/one.txt"), &error));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), ns::NSFileWriteFileExistsError);
  // Both texts are read back, since a refused move must leave the source in place as well as the
  // target.
  EXPECT_EQ(ns::File::readText(dir.file("a/one.txt")), "one");
  EXPECT_EQ(ns::File::readText(dir.file("z.txt")), "z");

  EXPECT_TRUE(fm->moveItemAtPath_toPath_error(dir.file("a"), dir.file("moved")));
  EXPECT_FALSE(fm->fileExistsAtPath(dir.file("a")));
  EXPECT_EQ(ns::File::readText(dir.file("moved/b/deep.txt")), "deep");
  error.reset();
  EXPECT_FALSE(fm->moveItemAtPath_toPath_error(dir.file("gone"), dir.file("elsewhere"), &error));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), ns::NSFileNoSuchFileError);
}

TEST_F(FileManagerTest, CopyIsWholeAndNeverPartial) {
  tree();
  EXPECT_TRUE(fm->copyItemAtPath_toPath_error(dir.file("a"), dir.file("copy")));
  // The list is relative to the copy, so it is the subtree of a without the leading "a/".
  EXPECT_EQ(fm->subpathsAtPath(dir.file("copy")), (Names{"b", "b/deep.txt", "one.txt"}));
  EXPECT_EQ(ns::File::readText(dir.file("a/b/deep.txt")), "deep");
  ns::ErrorPtr error;
  EXPECT_FALSE(fm->copyItemAtPath_toPath_error(dir.file("z.txt"), dir.file("copy/one.txt"), &error));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), ns::NSFileWriteFileExistsError);
  EXPECT_EQ(ns::File::readText(dir.file("copy/one.txt")), "one");
  // Into itself would never end.
  EXPECT_FALSE(fm->copyItemAtPath_toPath_error(dir.file("a"), dir.file("a/b/again")));
  // The refusal must not leave a half-made folder inside the source either.
  EXPECT_FALSE(fm->fileExistsAtPath(dir.file("a/b/again")));
}

TEST_F(FileManagerTest, RemovesFoldersAndLinksButNotLinkTargets) {
  tree();
  ASSERT_EQ(symlink(dir.file("a").c_str(), dir.file("link").c_str()), 0);
  // The attributes describe the link itself: following it would report a directory here.
  auto linkAttrs = fm->attributesOfItemAtPath_error(dir.file("link"));
  ASSERT_TRUE(linkAttrs);
  EXPECT_EQ(linkAttrs->get(ns::NSFileType).string(), ns::NSFileTypeSymbolicLink);
  EXPECT_TRUE(fm->removeItemAtPath_error(dir.file("link")));
  // Removing the link must not reach through it, so the file in the linked folder is still
  // readable.
  EXPECT_EQ(ns::File::readText(dir.file("a/b/deep.txt")), "deep");
  EXPECT_TRUE(fm->removeItemAtPath_error(dir.file("a")));
  EXPECT_FALSE(fm->fileExistsAtPath(dir.file("a")));
  ns::ErrorPtr error;
  EXPECT_FALSE(fm->removeItemAtPath_error(dir.file("a"), &error));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), ns::NSFileNoSuchFileError);
}

TEST_F(FileManagerTest, AttributesReadAndSet) {
  write("f", "12345");
  mkdir("d");
  // A quarter of a second is exact in binary, so this also checks that fractions of a second
  // survive the round trip; the tolerance below allows for conversion.
  auto when = ns::Date::dateWithTimeIntervalSince1970(1500000000.25);
  ASSERT_TRUE(fm->setAttributes_ofItemAtPath_error(
      {{ns::NSFileModificationDate, when}, {ns::NSFilePosixPermissions, 0640}}, dir.file("f")));
  auto attrs = fm->attributesOfItemAtPath_error(dir.file("f"));
  ASSERT_TRUE(attrs);
  EXPECT_EQ(attrs->get(ns::NSFileSize).integerValue(), 5);
  EXPECT_EQ(attrs->get(ns::NSFileType).string(), ns::NSFileTypeRegular);
  EXPECT_EQ(attrs->get(ns::NSFilePosixPermissions).integerValue(), 0640);
  EXPECT_NEAR(attrs->get(ns::NSFileModificationDate).date().timeIntervalSince1970(), 1500000000.25, 1e-6);
  EXPECT_EQ(fm->attributesOfItemAtPath_error(dir.file("d"))->get(ns::NSFileType).string(), ns::NSFileTypeDirectory);
  ns::ErrorPtr error;
  EXPECT_FALSE(fm->attributesOfItemAtPath_error(dir.file("none"), &error));
  EXPECT_TRUE(error);
  EXPECT_FALSE(fm->setAttributes_ofItemAtPath_error({{ns::NSFilePosixPermissions, 0600}}, dir.file("none")));
}

TEST_F(FileManagerTest, VolumeSpace) {
  auto vfs = fm->attributesOfFileSystemForPath_error(dir.path());
  ASSERT_TRUE(vfs);
  // The real figures differ between machines, so only their relations are checked.
  std::int64_t total = vfs->get(ns::NSFileSystemSize).integerValue();
  std::int64_t free = vfs->get(ns::NSFileSystemFreeSize).integerValue();
  EXPECT_GT(total, 0);
  EXPECT_GE(free, 0);
  EXPECT_LE(free, total);
  EXPECT_FALSE(fm->attributesOfFileSystemForPath_error(dir.file("missing/x")));
}

TEST_F(FileManagerTest, CreateFileAndReadContents) {
  // The zero byte in the middle shows that contents are kept by length: all four bytes must come
  // back, not just "hi".
  ns::Data bytes{'h', 'i', 0, 'x'};
  EXPECT_TRUE(fm->createFileAtPath_contents_attributes(dir.file("new"), bytes));
  EXPECT_EQ(fm->contentsAtPath(dir.file("new")), bytes);
  // Creating over an existing file replaces its contents, here four bytes with none.
  EXPECT_TRUE(fm->createFileAtPath_contents_attributes(dir.file("new"), ns::Data{}));
  EXPECT_EQ(fm->contentsAtPath(dir.file("new")), ns::Data{});
  // A missing file gives no data at all, unlike the empty file above, which gives data of length
  // zero.
  EXPECT_FALSE(fm->contentsAtPath(dir.file("none")));
  EXPECT_FALSE(fm->createFileAtPath_contents_attributes(dir.file("none/inner"), bytes));
}

}  // namespace
