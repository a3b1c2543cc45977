// The new store's cache paths on disk: the user's cache root, the folders
// earlier versions kept, writing, reading and deleting, and the files of
// the earlier folder layout.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <set>

#include "common/store/ResumeFile.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/File.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"
#include "tests/newgen/data/StoreFixture.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Checks on a real folder tree where cached files go, where they are looked for and what deleting
// takes away. The user id selects the present cache root, while account and ename name the folders
// of earlier versions, so SetUp sets all three before any path is asked for. A relative path made
// from a document id and a file name is turned into a location for writing (type 1) or for reading
// (type 2). Writing uses only the present root, whereas reading and deleting also find copies in
// the earlier folders. Resume files lie beside this and are tied to a cache file's path.
class CachePath : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    store_->setSUserId(std::string("1001"));
    store_->setSAccount(std::string("amy"));
    store_->setSEname(std::string("acme"));
  }
  void TearDown() override {
    store_->setSUserId(std::nullopt);
    store_->setSAccount(std::nullopt);
    store_->setSEname(std::nullopt);
    StoreTest::TearDown();
  }
  static std::string home() { return ns::Sandbox::home(); }
  static std::string root() { return home() + "/Documents/1001/Caches"; }
  static std::string legacy(const std::string& folder) { return home() + "/Library/Caches/" + folder; }
  // Writes exactly one byte and makes the folders above it; the size test counts on that one byte.
  static void writeFile(const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << "x";
  }
  // Parsing the text as a URL undoes its escapes, so the result can be compared with a plain path.
  // The two marker texts match no expected path, so a missing or unreadable URL shows up as a
  // plain mismatch.
  static std::string pathOfURL(const std::optional<std::string>& url) {
    if (!url) return "<none>";
    auto parsed = ns::URL::URLWithString(*url);
    return parsed ? parsed->path() : "<bad url>";
  }
};

TEST_F(CachePath, AbsolutePathsLieUnderTheUsersCacheRoot) {
  const std::string relative =
      PXDData::creatFileCachePathFromFileName_docID_cacheType("report.docx", "gns://A/B", "downloadCache");
  EXPECT_EQ(relative, "A/B/downloadCache/report.docx");
  EXPECT_EQ(PXDData::getAbsolutePathWithRelativePath(relative), root() + "/A/B/downloadCache/report.docx");
  // Asking for a path has already created the root, although nothing was written.
  EXPECT_TRUE(fs::is_directory(root()));
  for (const std::string hostile : {"../../x", "A/../../../x", "/etc/passwd"}) {
    SCOPED_TRACE(hostile);
    std::string path = PXDData::getAbsolutePathWithRelativePath(hostile);
    EXPECT_EQ(path.rfind(root() + "/", 0), 0u) << path;
    // The prefix test alone would accept root() + "/../../x". Requiring that normalising changes
    // nothing rules out any ".." left inside the path.
    EXPECT_EQ(fs::path(path).lexically_normal().string(), path);
  }
}

TEST_F(CachePath, WritingMakesTheFolderAndNeverLooksAtEarlierFolders) {
  const std::string relative = "A/B/downloadCache/new.pdf";
  // A copy in an earlier folder is there to be found, and the write location must ignore it.
  writeFile(legacy("amy@acme") + "/" + relative);
  auto url = PXDData::getAbsolutePathWithRelativePath_pathHandleType(relative, 1);
  ASSERT_TRUE(url);
  EXPECT_EQ(url->rfind("file://", 0), 0u);
  EXPECT_EQ(pathOfURL(url), root() + "/" + relative);
  EXPECT_TRUE(fs::is_directory(root() + "/A/B/downloadCache"));
  // Only the folder is made; the file itself is left to the writer.
  EXPECT_FALSE(fs::exists(root() + "/" + relative));
  // Names that a URL must escape come back whole from the URL text.
  const std::string spaced = "A/B/downloadCache/报告 (2)#%.pdf";
  EXPECT_EQ(pathOfURL(PXDData::getAbsolutePathWithRelativePath_pathHandleType(spaced, 1)), root() + "/" + spaced);
  writeFile(root() + "/" + spaced);
  EXPECT_EQ(pathOfURL(PXDData::getAbsolutePathWithRelativePath_pathHandleType(spaced, 2)), root() + "/" + spaced);
  PXDData::deleteFileIfPathIsExist(spaced);
  EXPECT_FALSE(fs::exists(root() + "/" + spaced));
  EXPECT_FALSE(PXDData::getAbsolutePathWithRelativePath_pathHandleType(std::nullopt, 1));
  EXPECT_FALSE(PXDData::getAbsolutePathWithRelativePath_pathHandleType(std::nullopt, 2));
}

// Ids from the server as they come: each document gets a cache file and a
// resume file of its own, wherever its id would break a path.
TEST_F(CachePath, EveryIdGetsACacheAndAResumeFileOfItsOwn) {
  const std::vector<std::string> ids = {"gns://A/" + std::string(300, 'x'), "gns://A/" + std::string(301, 'x'),
                                        std::string("gns://A/a\0b", 11), "gns://A/a_b", "gns://A/.", "gns://A/_",
                                        "gns://A//B", "gns://A/B"};
  std::set<std::string> paths;
  for (const auto& id : ids) {
    SCOPED_TRACE(id);
    const std::string relative = PXDData::creatFileCachePathFromFileName_docID_cacheType("r.docx", id, "downloadCache");
    const std::string path = pathOfURL(PXDData::getAbsolutePathWithRelativePath_pathHandleType(relative, 1));
    EXPECT_EQ(path.rfind(root() + "/", 0), 0u) << path;
    // insert reports false when the path is already in the set, which means that two ids share a
    // file.
    EXPECT_TRUE(paths.insert(path).second) << "shared with another id: " << path;
    ASSERT_TRUE(ns::File::writeAtomically(path, std::string_view(id)));
    const ResumeFileHeader header{id, "r1", "127.0.0.1"};
    ASSERT_TRUE(ResumeFile::write(path, header, ns::Data{1, 2, 3}));
    EXPECT_EQ(ResumeFile::read(path, header), (ns::Data{1, 2, 3}));
  }
  // Looked at again once all ids are written, as a later id could have needed a folder where an
  // earlier one has its file.
  for (const auto& path : paths) EXPECT_TRUE(fs::is_regular_file(path)) << path;
}

// A resume file that is no file of the program's own (a pipe, a link to a
// whole resume file elsewhere or to a folder, a file far past any resume
// data) gives nothing at once and goes; what a link pointed at stays.
TEST_F(CachePath, AResumeFileThatIsNoOwnFileGivesNothingAndGoes) {
  const std::string relative = PXDData::creatFileCachePathFromFileName_docID_cacheType("r.docx", "gns://A/R", "downloadCache");
  const std::string path = pathOfURL(PXDData::getAbsolutePathWithRelativePath_pathHandleType(relative, 1));
  const ResumeFileHeader header{"gns://A/R", "r1", "127.0.0.1"};
  const std::string resume = ResumeFile::pathForCacheFile(path);
  const std::string elsewhere = ns::Sandbox::home() + "/elsewhere";
  fs::create_directories(elsewhere);
  // This resume file is whole and carries the same header, so in the link case only the link
  // itself can be the reason for giving nothing.
  ASSERT_TRUE(ResumeFile::write(elsewhere + "/whole", header, ns::Data{1, 2, 3}));
  const std::string whole = ResumeFile::pathForCacheFile(elsewhere + "/whole");
  ASSERT_TRUE(fs::is_regular_file(whole));
  struct Case {
    const char* name;
    std::function<void()> put;
  } cases[] = {
      {"FIFO", [&] { ASSERT_EQ(::mkfifo(resume.c_str(), 0600), 0); }},
      {"link to a resume file", [&] { fs::create_symlink(whole, resume); }},
      {"link to a folder", [&] { fs::create_directory_symlink(elsewhere, resume); }},
      {"huge", [&] { ASSERT_TRUE(ResumeFile::write(path, header, ns::Data(5u << 20, 7))); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // mkfifo and the link calls do not create missing parent folders.
    fs::create_directories(fs::path(resume).parent_path());
    // Removes the entry itself and does not follow a link, so the file or folder behind it is
    // untouched.
    fs::remove(resume);
    c.put();
    // Opening a pipe for reading normally blocks until a writer comes, so the reader has to
    // recognise it or this line would hang.
    EXPECT_EQ(ResumeFile::read(path, header), std::nullopt);
    // symlink_status looks at the link and not at its target, so a link left behind would be
    // noticed.
    EXPECT_FALSE(fs::exists(fs::symlink_status(resume)));
    EXPECT_EQ(ResumeFile::read(elsewhere + "/whole", header), (ns::Data{1, 2, 3}));
  }
}

TEST_F(CachePath, ReadingFindsTheFileWhereItIsInTheFixedOrder) {
  struct Case {
    std::vector<std::string> filesIn;  // "main", "twice", "ename"
    std::string expectedRoot;
  };
  // The order is the present root, then amy@amy, then amy@acme. With no file anywhere the answer
  // is still a location in the present root and not an empty result.
  const std::vector<Case> cases = {
      {{}, "main"},
      {{"ename"}, "ename"},
      {{"twice", "ename"}, "twice"},
      {{"main", "twice", "ename"}, "main"},
  };
  auto rootOf = [&](const std::string& which) {
    if (which == "twice") return legacy("amy@amy");
    if (which == "ename") return legacy("amy@acme");
    return root();
  };
  int n = 0;
  for (const Case& c : cases) {
    // The counter gives each row a file name of its own, so files left by earlier rows cannot
    // answer for later ones.
    const std::string relative = "A/downloadCache/case" + std::to_string(n++) + ".txt";
    SCOPED_TRACE(relative);
    for (const auto& which : c.filesIn) writeFile(rootOf(which) + "/" + relative);
    EXPECT_EQ(pathOfURL(PXDData::getAbsolutePathWithRelativePath_pathHandleType(relative, 2)),
              rootOf(c.expectedRoot) + "/" + relative);
  }
}

TEST_F(CachePath, DeletingRemovesTheCachedCopyAndNothingOutsideTheCache) {
  const std::string relative = "A/downloadCache/x.txt";
  writeFile(root() + "/" + relative);
  PXDData::deleteFileIfPathIsExist(relative);
  EXPECT_FALSE(fs::exists(root() + "/" + relative));

  // Only the earlier version's copy exists: that one goes.
  writeFile(legacy("amy@acme") + "/" + relative);
  PXDData::deleteFileIfPathIsExist(relative);
  EXPECT_FALSE(fs::exists(legacy("amy@acme") + "/" + relative));

  // A paused download's resume state goes with its copy.
  writeFile(root() + "/" + relative);
  ASSERT_TRUE(ResumeFile::write(root() + "/" + relative, {"gns://A", "r1", "127.0.0.1"}, ns::Data{1, 2, 3}));
  // Shows that the resume data could be read beforehand, so its absence after the delete means
  // something.
  ASSERT_TRUE(ResumeFile::header(root() + "/" + relative));
  PXDData::deleteFileIfPathIsExist(relative);
  EXPECT_FALSE(fs::exists(root() + "/" + relative));
  EXPECT_FALSE(ResumeFile::header(root() + "/" + relative));
  // A missing header could also come from an unreadable file, so the file itself is checked as
  // well.
  EXPECT_FALSE(fs::exists(ResumeFile::pathForCacheFile(root() + "/" + relative)));

  // Both paths below would hit this file if joined as they stand: from Documents/1001/Caches, two
  // steps up lead to Documents and three to the home folder.
  writeFile(home() + "/Documents/Data.txt");
  for (const std::string hostile : {"../../Data.txt", "../../../Documents/Data.txt"}) {
    PXDData::deleteFileIfPathIsExist(hostile);
  }
  PXDData::deleteFileIfPathIsExist(std::nullopt);
  EXPECT_TRUE(fs::exists(home() + "/Documents/Data.txt"));
}

TEST_F(CachePath, UploadCopiesAreRemovedOnlyInsideTheHome) {
  const std::string copy = home() + "/Library/Caches/tempUplaod/a.txt";
  writeFile(copy);
  PXDData::deleteUploadFileIfPathIsExist(ns::URL::fileURLWithPath(copy));
  EXPECT_FALSE(fs::exists(copy));
  corvane::test::TempDir elsewhere;
  writeFile(elsewhere.file("keep.txt"));
  // The folder is outside the program's home, so the call must leave the file alone although the
  // URL is a valid one to an existing file.
  PXDData::deleteUploadFileIfPathIsExist(ns::URL::fileURLWithPath(elsewhere.file("keep.txt")));
  PXDData::deleteUploadFileIfPathIsExist(std::nullopt);
  EXPECT_TRUE(fs::exists(elsewhere.file("keep.txt")));
}

TEST_F(CachePath, DocumentsFilesAndTheCacheSize) {
  fs::create_directories(home() + "/Documents");
  EXPECT_EQ(PXDData::getFileFullPathWithFileName("a.pdf"), home() + "/Documents/a.pdf");
  // The slash becomes "_", so "../x" turns into the single name ".._x" and cannot climb out of
  // Documents.
  EXPECT_EQ(PXDData::getFileFullPathWithFileName("../x"), home() + "/Documents/.._x");
  fs::remove_all(home() + "/Documents");
  EXPECT_FALSE(PXDData::getFileFullPathWithFileName("a.pdf"));
  // Unlike the call above, this gives its path even while the folder does not exist.
  EXPECT_EQ(store_->applicationDocumentsDirectory().path(), home() + "/Documents");

  // Documents was removed a few lines up, and ofstream makes no folders. Asking for the path
  // creates the cache root again, and only then can the file be opened.
  std::ofstream(PXDData::getAbsolutePathWithRelativePath("big.bin")) << std::string(1000, 'b');
  writeFile(root() + "/A/downloadCache/y.txt");
  // 1000 bytes and the single byte from writeFile, which lies two folders deeper, so the sum
  // covers subfolders.
  EXPECT_EQ(PXDData::fileSizeForDir(root()), 1001u);
}

TEST_F(CachePath, TheEarlierLayoutsEntryIsFoundByItsOwnObjectId) {
  // Two entries end in C, and the last element is no dictionary at all, so the search has to cope
  // with both.
  ns::Array entries{ns::Dictionary{{"docid", "gns://A/B/X"}, {"name", "x"}},
                    ns::Dictionary{{"docid", "gns://A/B/C"}, {"name", "first"}},
                    ns::Dictionary{{"docid", "gns://Z/C"}, {"name", "second"}}, ns::Value("not an entry")};
  fs::create_directories(home() + "/Documents/A/B");
  ASSERT_TRUE(ns::PropertyList::writePropertyList_toFile_format(ns::Value(entries), home() + "/Documents/A/B/struct.plist",
                                                                ns::PropertyListFormat::XML));
  auto found = PXDData::getFileInfoWithGNS("gns://A/B/C");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->get("name").stringValue(), "first");
  // The folder's list exists but nothing in it matches Q, so the search runs to the end, past the
  // element that is plain text, and gives nothing.
  EXPECT_FALSE(PXDData::getFileInfoWithGNS("gns://A/B/Q"));
  EXPECT_FALSE(PXDData::getFileInfoWithGNS("gns://A/Q/C"));  // no such folder file
}

}  // namespace
