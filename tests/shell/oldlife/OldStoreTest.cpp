// What the life cycle asks of the old store on its own: cache paths that
// stay in the user's cache, the resume state of a stopped download kept
// beside (never in) its cache file, and the hand-over view let go on the way
// out.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/store/CachePaths.h"
#include "common/store/ResumeFile.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/URL.h"
#include "platform/uikit/View.h"
#include "platform/uikit/Window.h"
#include "tests/shell/oldlife/OldLifeFixture.h"

namespace {

// These tests call the store directly and compare its answers with the file system and the
// records. Cache paths need only a user id, while the resume state and the hand-over view need a
// launched application with its database or window. The resume test runs in two steps on one
// record: the first stores bytes and the second, with none, must undo what the first left.
class OldStoreTest : public OldLifeFixture {
 protected:
  // A missing value or one that is no file URL gives an empty string, which cannot equal an
  // expected path below the root.
  static std::string pathOf(const std::optional<std::string>& fileURL) {
    auto url = ns::URL::URLWithString(fileURL.value_or(""));
    return url && url->isFileURL() ? url->path() : std::string();
  }
};

TEST_F(OldStoreTest, CachePathsStayInTheSignedInUsersCache) {
  store()->setSUserId(std::string("user-7"));
  const std::string root = ns::Sandbox::home() + "/Documents/user-7/Caches";
  struct Case {
    const char* relative;
    const char* expected;  // below the root
  };
  // Each ".." becomes "__" instead of climbing, and empty parts vanish: "/A//B/../c.txt" loses its
  // leading and doubled slash and ends as "A/B/__/c.txt" below the root.
  const Case cases[] = {
      {"A/B/downloadCache/report.docx", "A/B/downloadCache/report.docx"},
      {"../../Library/Preferences/x.plist", "__/__/Library/Preferences/x.plist"},
      {"/A//B/../c.txt", "A/B/__/c.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.relative);
    const std::string written = pathOf(KMData::getAbsolutePathWithRelativePath_pathHandleType(std::string(c.relative), 1));
    EXPECT_EQ(written, root + "/" + c.expected);
    EXPECT_TRUE(CachePaths::isPathInside(written, root));
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(written).parent_path())) << "made for writing";
    // Asked second, after handling type 1 has made the folder; both types must agree, or a file
    // written through one would not be found through the other.
    EXPECT_EQ(pathOf(KMData::getAbsolutePathWithRelativePath_pathHandleType(std::string(c.relative), 2)), written);
  }
  EXPECT_FALSE(KMData::getAbsolutePathWithRelativePath_pathHandleType(std::nullopt, 1));
  EXPECT_EQ(KMData::creatFileCachePathFromFileName_docID_cacheType("a/b.txt", "gns://X/Y", "downloadCache"),
            CachePaths::relativeCachePath("a/b.txt", "gns://X/Y", "downloadCache"));
}

TEST_F(OldStoreTest, AStoppedDownloadsResumeStateGoesBesideItsCacheFileOrClearsIt) {
  auto delegate = launch(true);
  ASSERT_TRUE(delegate);
  auto record = insert<DocDownload>();
  record->setDocID("gns://A/B");
  record->setDocName("big.bin");
  record->setRev("r2");
  store()->coreDataOperator()->managedObjectContext()->save();
  // Reading needs the same three values the bytes were kept with: the record's document id and
  // revision, and the host passed to the call.
  const ResumeFileHeader header{"gns://A/B", "r2", "files.example.test"};

  store()->setProgress(0.5f);
  store()->setTotalLenDownloaded(100);
  store()->keepResumeDataOfDownload(record, ns::Data{1, 2, 3}, "files.example.test");
  ASSERT_TRUE(record->cachePath()) << "a record without a cache path gets one";
  // The path is read back from the record, since the test never set one itself.
  const std::string cacheFile = pathOf(KMData::getAbsolutePathWithRelativePath_pathHandleType(record->cachePath(), 2));
  EXPECT_EQ(ResumeFile::read(cacheFile, header), (ns::Data{1, 2, 3}));
  EXPECT_FALSE(std::filesystem::exists(cacheFile)) << "nothing written into the document's own file";
  EXPECT_DOUBLE_EQ(record->progress().value_or(-1), 0.5);
  EXPECT_EQ(record->downloadedSize(), 100);

  // Empty data means there is nothing to resume, so the file, the store's progress and the
  // record's size must go back together; a leftover size would promise bytes that no longer exist.
  store()->keepResumeDataOfDownload(record, ns::Data{}, "files.example.test");
  EXPECT_FALSE(ResumeFile::read(cacheFile, header)) << "nothing to go on from: cleared";
  EXPECT_EQ(store()->progress(), 0.0f);
  EXPECT_EQ(record->downloadedSize(), 0);
}

TEST_F(OldStoreTest, TheHandOverViewGoesOnTheWayOutUnlessSignInIsOnlyThroughTheAuthorisingApplication) {
  auto delegate = launch(true);
  ASSERT_TRUE(delegate);
  for (bool onlyThroughApplication : {false, true}) {
    SCOPED_TRACE(onlyThroughApplication);
    auto view = std::make_shared<ui::View>();
    delegate->window()->addSubview(view);
    store()->setAuthorizedLoginView(view);
    store()->setIsOnlyJumpAuthorizedLogin(onlyThroughApplication);
    app().enterBackground();
    settle();
    // Both the store's reference and the place in the window are checked, as a view could be let
    // go by one and still be held by the other.
    EXPECT_EQ(store()->authorizedLoginView() == view, onlyThroughApplication);
    EXPECT_EQ(view->superview() != nullptr, onlyThroughApplication);
    ns::Clock::advance(5);
    app().enterForeground();
    settle();
    // In the second round the view is still in the window and has to be taken out by hand.
    view->removeFromSuperview();
  }
}

}  // namespace
