// The old store saving a picture to the album against an old local Corvane:
// a finished cached copy saved without the permission check (offline, or
// with the server marked unreachable and then probed), the old check's
// refusal, a copy of another revision or watermark need queued again for
// saving, the album's 100 MiB floor and a finished download not queued for
// saving.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/views/SingleAlertView.h"
#include "common/model/FolderStructEntities.h"
#include "common/store/PXDCoreDataOperator.h"
#include "common/store/TransferSchedule.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/FileManager.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/uikit/AlertView.h"
#include "platform/uikit/Image.h"
#include "tests/newgen/TreeRecords.h"
#include "tests/oldgen/request/OldRequestFixture.h"

namespace {

namespace fs = std::filesystem;
using corvane::test::OrgEntry;

constexpr std::int64_t kAlbumFloor = 104857601;
constexpr std::int64_t kSavedCopyFinished = statusValue(DocDownloadStatus::Finished);
constexpr std::int64_t kSavingDownloadRuns = statusValue(DocDownloadStatus::Downloading);

std::size_t picturesInAlbum() { return ph::PhotoLibrary::sharedPhotoLibrary()->fetchAllAssets().size(); }

class OldAlbumSavingTest : public OldRequestFixture {
 protected:
  void SetUp() override {
    OldRequestFixture::SetUp();
    corvane().addEntryResources();
    corvane().addPermissionAndMessageResources();
    store().setSUserId(corvane().organisation().userByAccount("alice")->id);
    store().setSTokenId(corvane().signIn("alice"));
    ph::PhotoLibrary::setAuthorizationStatus(ph::AuthorizationStatus::Authorized);
    DataStoreCore::setFreeDiskSpaceForTesting(kAlbumFloor * 10);
    context_ = store().coreDataOperator()->managedObjectContext();
    treerecords::clearTree(context_);
    SingleAlertView::sharedAlertView()->setAlert(nullptr);
  }
  void TearDown() override {
    // A set-up that stopped early (a server that cannot start) left the
    // rest unmade.
    if (!context_) return OldRequestFixture::TearDown();
    treerecords::clearTree(context_);
    DataStoreCore::setFreeDiskSpaceForTesting(std::nullopt);
    OldRequestFixture::TearDown();
  }

  // The seeded picture's entry in the old tree with a finished download
  // record of the server's revision and watermark need, and its cached copy.
  std::shared_ptr<DocRelation> cachedPicture(std::int64_t handleType = 0) {
    auto entry = *corvane().organisation().entryAtNamePath("Alice/Photos/team.jpg");
    auto relation = treerecords::node(context_, entry.docid, entry.name, entry.size(), nullptr);
    relation->docDetail()->setRev(entry.rev);
    auto download = treerecords::insert<DocDownload>(context_);
    download->setDocID(entry.docid);
    download->setDocName(entry.name);
    download->setRev(entry.rev);
    download->setStatus(kSavedCopyFinished);
    download->setHandleType(handleType);
    download->setCacheType(0);
    download->setCurrentNeedCacheType(0);
    download->setDownloadedSize(entry.size());
    const std::string relative =
        KMData::creatFileCachePathFromFileName_docID_cacheType(entry.name, entry.docid, "downloadCache");
    cachedFile_ = ns::URL::URLWithString(*KMData::getAbsolutePathWithRelativePath_pathHandleType(relative, 1))->path();
    fs::create_directories(fs::path(cachedFile_).parent_path());
    EXPECT_TRUE(ns::FileManager::defaultManager()->createFileAtPath_contents_attributes(
        cachedFile_, ui::Image::imageWithColor(ui::Color(0, 0, 1, 1), {8, 8})->PNGRepresentation()));
    download->setCachePath(relative);
    relation->setDocDownload(download);
    context_->save();
    return relation;
  }

  // The requests have ended and the main queue has run what they queued;
  // the clock has not moved.
  static void settle() {
    ns::RunLoop::main().runUntilIdle();
  }
  // The notices of the album's outcome, which wait 0.4 s.
  std::vector<std::string> noticesAfterAlbum(std::size_t from) {
    EXPECT_EQ(notices().size(), from) << "told before its 0.4 s";
    ns::Clock::advance(0.4);
    auto all = notices();
    return {all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end()};
  }
  std::size_t permissionChecks() { return korp().requestsFor("/perm1", "check").size(); }

  std::shared_ptr<cd::ManagedObjectContext> context_;
  std::string cachedFile_;
};

// Offline, or online while the server is marked unreachable, a finished
// cached copy goes to the album without the permission check; only the
// second probes the server.
TEST_F(OldAlbumSavingTest, AFinishedCachedCopyIsSavedWithoutThePermissionCheck) {
  struct Case {
    const char* what;
    ns::NetworkKind network;
    bool serverMarkedReachable;
    std::size_t probes;
  } cases[] = {
      {"offline", ns::NetworkKind::None, true, 0},
      {"the server marked unreachable", ns::NetworkKind::WiFi, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto relation = cachedPicture();
    kit::Reachability::setDeviceNetwork(c.network);
    store().setSIsAvailableNetwork(c.serverMarkedReachable);
    const std::size_t pings = korp().requestsFor("/ping").size();
    const std::size_t saved = picturesInAlbum();
    const std::size_t told = notices().size();

    KMData::saveImageByLoad(relation);
    settle();

    EXPECT_EQ(noticesAfterAlbum(told), std::vector<std::string>{"保存成功|笑脸"});
    EXPECT_EQ(picturesInAlbum(), saved + 1);
    waitFor([&] { return korp().requestsFor("/ping").size() >= pings + c.probes; });
    EXPECT_EQ(korp().requestsFor("/ping").size(), pings + c.probes);
    EXPECT_EQ(permissionChecks(), 0u);
    EXPECT_TRUE(vlsp().requestsFor("/file", "metadata").empty());
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    store().setSIsAvailableNetwork(true);
    treerecords::clearTree(context_);
  }
}

// After the old check and the metadata: a refusal alerts with the name and
// queues nothing; a copy of another revision or watermark need is queued
// for saving and its download runs at once; a current copy is saved.
TEST_F(OldAlbumSavingTest, TheServersAnswersDecideBetweenTheCacheAndADownloadForSaving) {
  struct Case {
    const char* what;
    bool withheld;
    bool newRevision;
    bool watermarked;
    bool queued;
  } cases[] = {
      // First, as the queued downloads start 0.2 s later: the clock stays
      // once one was queued. Last, as the refusal is kept.
      {"a current copy", false, false, false, false},
      {"a changed \"rev\"", false, true, false, true},
      {"a changed watermark need", false, false, true, true},
      {"\"result\" 1", true, false, false, false},
  };
  auto& org = corvane().organisation();
  const std::string alice = org.userByAccount("alice")->id;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SingleAlertView::sharedAlertView()->setAlert(nullptr);
    auto relation = cachedPicture();
    const std::string docid = *relation->docID();
    const std::string oldRev = *relation->docDownload()->rev();
    if (c.withheld) org.withholdPermission(alice, docid, 4);
    if (c.newRevision) org.writeFile(docid, "a new picture");
    org.updateEntry(docid, [&](OrgEntry& e) { e.needDownloadWatermark = c.watermarked; });
    const std::size_t checks = permissionChecks();
    const std::size_t metadataAsks = vlsp().requestsFor("/file", "metadata").size();
    const std::size_t told = notices().size();
    const std::size_t savedBefore = picturesInAlbum();

    KMData::saveImageByLoad(relation);
    settle();

    // The old check as the old server takes it.
    auto sent = korp().requestsFor("/perm1", "check");
    ASSERT_EQ(sent.size(), checks + 1);
    EXPECT_EQ(sent.back().json["docid"].stringValue(), docid);
    EXPECT_EQ(sent.back().json["perm"].integerValue(), 4);
    EXPECT_EQ(sent.back().json["userid"].stringValue(), alice);
    EXPECT_EQ(vlsp().requestsFor("/file", "metadata").size(), metadataAsks + (c.withheld ? 0 : 1));

    auto alert = SingleAlertView::sharedAlertView()->alert();
    EXPECT_EQ(alert ? alert->message() : "", c.withheld ? "无法执行保存操作，您对文件\"team.jpg\"没有下载权限" : "");
    auto record = relation->docDownload();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->handleType(), c.queued ? 1 : 0);
    EXPECT_EQ(fs::exists(cachedFile_), !c.queued);
    if (c.queued) {
      EXPECT_EQ(record->rev(), org.entry(docid)->rev);
      EXPECT_EQ(record->currentNeedCacheType(), c.watermarked ? 1 : 0);
      EXPECT_EQ(record->downloadedSize(), c.newRevision ? 0 : org.entry(docid)->size());
      // Handed over to run at once; the tree keeps it.
      EXPECT_EQ(record->status(), kSavingDownloadRuns);
      EXPECT_EQ(relation->docDetail()->downloadStatus(), 0);
      EXPECT_FALSE(context_->hasChanges());
    } else {
      EXPECT_EQ(record->rev(), oldRev);
      EXPECT_EQ(record->status(), kSavedCopyFinished);
    }
    const bool fromCache = !c.withheld && !c.queued;
    if (fromCache) {
      EXPECT_EQ(noticesAfterAlbum(told), std::vector<std::string>{"保存成功|笑脸"});
    } else {
      EXPECT_EQ(notices().size(), told);
    }
    EXPECT_EQ(picturesInAlbum() - savedBefore, fromCache ? 1u : 0u);
    treerecords::clearTree(context_);
  }
}

// The album takes the picture only with more than 100 MiB free, and a
// finished download reaches it only when it was queued for saving.
TEST_F(OldAlbumSavingTest, TheFloorAndTheSavingMarkDecideWhatReachesTheAlbum) {
  struct Case {
    const char* what;
    std::int64_t free;
    std::int64_t handleType;
    bool isNeedLoad;
    std::vector<std::string> notices;
    std::size_t saved;
  } cases[] = {
      {"104857600 bytes free", kAlbumFloor - 1, 0, false, {"本地存储空间不足，请清理后重新保存|笑脸"}, 0},
      {"104857601 bytes free", kAlbumFloor, 0, false, {"保存成功|笑脸"}, 1},
      {"a finished download not queued for saving", kAlbumFloor, 0, true, {}, 0},
      {"a finished download queued for saving", kAlbumFloor, 1, true, {"保存成功|笑脸"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto relation = cachedPicture(c.handleType);
    DataStoreCore::setFreeDiskSpaceForTesting(c.free);
    const std::size_t before = picturesInAlbum();

    KMData::saveImageForAlbum_isNeedLoad(relation, c.isNeedLoad);

    EXPECT_EQ(noticesAfterAlbum(notices().size()), c.notices);
    EXPECT_EQ(picturesInAlbum() - before, c.saved);
    EXPECT_TRUE(fs::exists(cachedFile_)) << "the cached picture stays";
    EXPECT_EQ(relation->docDownload()->handleType(), 0);
    EXPECT_FALSE(context_->hasChanges());
    treerecords::clearTree(context_);
  }
}

// A failed check marks the store and goes to the old check request, which
// words it by the saving purpose; nothing is fetched or queued.
TEST_F(OldAlbumSavingTest, AFailedCheckIsReportedByTheOldCheckAndQueuesNothing) {
  auto relation = cachedPicture();
  relation->docDownload()->setRev(std::string("an older revision"));
  context_->save();
  korp().answerError("/perm1", "check", 404, 404006, "entry not found");
  store().setCheckFailed(false);

  KMData::saveImageByLoad(relation);
  settle();

  EXPECT_TRUE(store().checkFailed());
  auto told = performer().recorded();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].rfind("notice:保存失败，文件已不存在|", 0), 0u) << told[0];
  EXPECT_TRUE(vlsp().requestsFor("/file", "metadata").empty());
  EXPECT_EQ(relation->docDownload()->handleType(), 0);
  EXPECT_EQ(relation->docDownload()->status(), kSavedCopyFinished);
  EXPECT_TRUE(fs::exists(cachedFile_));
}

}  // namespace
