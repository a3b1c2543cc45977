// Saving a picture of the tree into the photo album: the free-space
// threshold, which finished downloads reach the album, the offline road and
// the permission and metadata checks against the local Corvane.
#include <gtest/gtest.h>

#include "common/views/PXDSingleAlertView.h"
#include "common/model/FolderStructEntities.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/FileManager.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/uikit/AlertView.h"
#include "platform/uikit/Image.h"
#include "tests/newgen/requests/EntryRequestFixture.h"

namespace {

constexpr std::int64_t kReserve = 104857600;
constexpr std::int64_t kFinished = 5;

std::size_t albumCount() { return ph::PhotoLibrary::sharedPhotoLibrary()->fetchAllAssets().size(); }

class SaveToAlbumTest : public EntryRequestFixture {
 protected:
  void SetUp() override {
    EntryRequestFixture::SetUp();
    server().addPermissionAndMessageResources();
    ph::PhotoLibrary::setAuthorizationStatus(ph::AuthorizationStatus::Authorized);
    DataStoreCore::setFreeDiskSpaceForTesting(kReserve * 10);
    store().setSUserId(org().userByAccount("alice")->id);
    store().setSFlagIsLogin(true);
  }
  void TearDown() override {
    DataStoreCore::setFreeDiskSpaceForTesting(std::nullopt);
    EntryRequestFixture::TearDown();
  }

  std::shared_ptr<cd::ManagedObjectContext> context() { return store().coreDataOperator()->managedObjectContext(); }
  template <class T>
  std::shared_ptr<T> insert() {
    return std::dynamic_pointer_cast<T>(
        cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(T::kEntityName, context()));
  }

  // A picture entry of the seeded tree with a download record; `bytes` (when
  // given) is its cached copy.
  std::shared_ptr<DocRelation> picture(std::optional<ns::Data> bytes, std::int64_t status = kFinished,
                                       std::int64_t handleType = 0) {
    auto entry = *org().entryAtNamePath("Alice/Photos/team.jpg");
    auto relation = insert<DocRelation>();
    auto detail = insert<DocDetail>();
    auto download = insert<DocDownload>();
    relation->setDocID(entry.docid);
    detail->setDocName(entry.name);
    detail->setDataSize(entry.size());
    detail->setRev(entry.rev);
    relation->setDocDetail(detail);
    download->setDocID(entry.docid);
    download->setRev(entry.rev);
    download->setStatus(status);
    download->setHandleType(handleType);
    download->setCacheType(0);
    download->setCurrentNeedCacheType(0);
    if (bytes) {
      const std::string relative = PXDData::creatFileCachePathFromFileName_docID_cacheType(entry.name, entry.docid,
                                                                                          "downloadCache");
      auto url = ns::URL::URLWithString(*PXDData::getAbsolutePathWithRelativePath_pathHandleType(relative, 1));
      EXPECT_TRUE(ns::FileManager::defaultManager()->createFileAtPath_contents_attributes(url->path(), *bytes));
      download->setCachePath(relative);
      cachedFile_ = url->path();
    }
    relation->setDocDownload(download);
    context()->save();
    return relation;
  }
  static ns::Data png() { return ui::Image::imageWithColor(ui::Color(0, 1, 0, 1), {8, 8})->PNGRepresentation(); }
  static ns::Data text(const std::string& t) { return ns::Data(t.begin(), t.end()); }

  // The notices told since `from`, after the album's work and the 0.4 s its
  // outcome waits (nothing may come before).
  std::vector<std::string> noticesAfterAlbum(std::size_t from) {
    ns::RunLoop::main().drain();
    EXPECT_EQ(storeNotices().size(), from) << "told before its 0.4 s";
    ns::Clock::advance(0.4);
    auto all = storeNotices();
    return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end());
  }
  static void settle() {
    ns::RunLoop::main().runUntilIdle();
  }

  std::string cachedFile_;
};

TEST_F(SaveToAlbumTest, TheAlbumWriteNeedsMoreThan100MiBFree) {
  struct Case {
    std::int64_t free;
    const char* notice;
    std::size_t saved;
  } cases[] = {
      {kReserve, "本地存储空间不足，请清理后重新保存|笑脸", 0},
      {kReserve + 1, "保存成功|笑脸", 1},
      {-1, "本地存储空间不足，请清理后重新保存|笑脸", 0},  // the volume could not be asked
  };
  auto relation = picture(png());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.free);
    DataStoreCore::setFreeDiskSpaceForTesting(c.free);
    const std::size_t before = albumCount();
    PXDData::saveImageForAlbum_isNeedLoad(relation, false);
    EXPECT_EQ(noticesAfterAlbum(storeNotices().size()), std::vector<std::string>{c.notice});
    EXPECT_EQ(albumCount() - before, c.saved);
  }
  // What reached the album is the cached picture.
  auto saved = ph::PhotoLibrary::sharedPhotoLibrary()->fetchAllAssets();
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].mediaType, ph::AssetMediaType::Image);
  EXPECT_EQ(saved[0].pixelWidth, 8);
}

TEST_F(SaveToAlbumTest, OnlyDownloadsMadeForSavingReachTheAlbumWhenTheyFinish) {
  struct Case {
    const char* name;
    std::int64_t handleType;
    bool isNeedLoad;
    std::vector<std::string> notices;
    std::size_t saved;
  } cases[] = {
      {"an ordinary download finishing", 0, true, {}, 0},
      {"a download made for saving finishing", 1, true, {"保存成功|笑脸"}, 1},
      {"a save from the cache", 0, false, {"保存成功|笑脸"}, 1},
      {"a save from the cache of a record still marked", 1, false, {"保存成功|笑脸"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto relation = picture(png(), kFinished, c.handleType);
    const std::size_t before = albumCount();
    PXDData::saveImageForAlbum_isNeedLoad(relation, c.isNeedLoad);
    EXPECT_EQ(noticesAfterAlbum(storeNotices().size()), c.notices);
    EXPECT_EQ(albumCount() - before, c.saved);
    // Written or not, the record is no longer marked once it was looked at.
    EXPECT_EQ(relation->docDownload()->handleType(), c.saved ? 0 : c.handleType);
    EXPECT_FALSE(context()->hasChanges());
  }
}

TEST_F(SaveToAlbumTest, WhatTheAlbumCannotTakeIsAFailedSave) {
  struct Case {
    const char* name;
    std::optional<ns::Data> cached;
    ph::AuthorizationStatus access;
  } cases[] = {
      {"a cached file that is no picture", text("not a picture"), ph::AuthorizationStatus::Authorized},
      {"no cached copy", std::nullopt, ph::AuthorizationStatus::Authorized},
      {"no album permission", png(), ph::AuthorizationStatus::Denied},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ph::PhotoLibrary::setAuthorizationStatus(c.access);
    auto relation = picture(c.cached);
    PXDData::saveImageForAlbum_isNeedLoad(relation, false);
    EXPECT_EQ(noticesAfterAlbum(storeNotices().size()), std::vector<std::string>{"保存失败|笑脸"});
    EXPECT_EQ(albumCount(), 0u);
  }
}

TEST_F(SaveToAlbumTest, OfflineOnlyAFinishedCachedCopyIsSaved) {
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  vlsp().clearRequests();
  server().korp().clearRequests();

  // Told at once, with the crying face; nothing reaches the album later.
  const std::vector<std::string> offline{"网络连接失败|哭脸"};
  PXDData::saveImageByLoad(picture(std::nullopt));
  EXPECT_EQ(storeNotices(), offline);
  PXDData::saveImageByLoad(picture(png(), /*status*/ 2));
  EXPECT_EQ(storeNotices(), (std::vector<std::string>{offline[0], offline[0]}));
  ns::Clock::advance(1);
  EXPECT_EQ(storeNotices().size(), 2u);
  EXPECT_EQ(albumCount(), 0u);

  PXDData::saveImageByLoad(picture(png()));
  EXPECT_EQ(noticesAfterAlbum(2), std::vector<std::string>{"保存成功|笑脸"});
  EXPECT_EQ(albumCount(), 1u);
  EXPECT_EQ(server().korp().requestCount() + vlsp().requestCount(), 0u);
}

TEST_F(SaveToAlbumTest, ACurrentCachedPictureIsSavedAfterTheServersChecks) {
  auto relation = picture(png());
  PXDData::saveImageByLoad(relation);
  settle();
  EXPECT_EQ(noticesAfterAlbum(storeNotices().size()), std::vector<std::string>{"保存成功|笑脸"});
  EXPECT_EQ(albumCount(), 1u);
  auto checks = server().korp().requestsFor("/perm1", "check");
  ASSERT_EQ(checks.size(), 1u);
  EXPECT_EQ(checks[0].json["docid"].stringValue(), relation->docID());
  EXPECT_EQ(checks[0].json["perm"].integerValue(), 4);
  EXPECT_EQ(vlsp().requestsFor("/file", "metadata").size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(cachedFile_));
}

TEST_F(SaveToAlbumTest, WithoutTheDownloadRightTheUserIsToldAndNothingIsSaved) {
  auto relation = picture(png());
  org().withholdPermission(org().userByAccount("alice")->id, *relation->docID(), 4);
  PXDData::saveImageByLoad(relation);
  settle();
  auto alert = PXDSingleAlertView::sharedAlertView()->alert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->message(), "无法执行保存操作，您对文件\"team.jpg\"没有下载权限");
  EXPECT_EQ(vlsp().requestsFor("/file", "metadata").size(), 0u);
  ns::Clock::advance(1);
  EXPECT_EQ(albumCount(), 0u);
}

TEST_F(SaveToAlbumTest, AChangedPictureIsDownloadedAgainForSaving) {
  auto relation = picture(png());
  const std::string oldRev = *relation->docDownload()->rev();
  relation->docDownload()->setDownloadedSize(100);
  org().writeFile(*relation->docID(), "new content");
  PXDData::saveImageByLoad(relation);
  settle();
  auto download = relation->docDownload();
  ASSERT_TRUE(download);
  EXPECT_NE(download->rev(), oldRev);
  EXPECT_EQ(download->rev(), org().entry(*relation->docID())->rev);
  // Queued for saving, and run ahead of any other download.
  EXPECT_EQ(download->status(), 1);
  EXPECT_EQ(download->handleType(), 1);
  EXPECT_EQ(download->downloadedSize(), 0);
  EXPECT_EQ(download->progress(), std::nullopt);
  EXPECT_EQ(relation->docDetail()->downloadStatus(), 0);
  EXPECT_FALSE(std::filesystem::exists(cachedFile_));
  EXPECT_FALSE(context()->hasChanges());
  EXPECT_EQ(albumCount(), 0u);
}

TEST_F(SaveToAlbumTest, TheCellularPromptsAnswerIsKeptForListDownloads) {
  struct Case {
    const char* handleType;
    bool record;
    std::int64_t button;
    bool wifiOnlyBefore, wifiOnlyAfter, asked;
    bool shownBefore = false;
  } cases[] = {
      {"download", true, 0, false, true, true},
      {"mutilDownload", true, 1, true, false, true},
      {"download", true, 7, true, true, true},  // no answer: only the prompt counts as shown
      {"download", false, 1, true, true, false},
      {"downloadForSaveImage", true, 1, true, true, false},
      {"download", true, 1, true, false, true, /*shownBefore*/ true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.handleType) + " " + std::to_string(c.button));
    store().setSWifiOnly(c.wifiOnlyBefore);
    store().setWifiPromptAppeared(false);
    store().setIsAlertShowedWhileAppStart(c.shownBefore);
    ASSERT_TRUE(store().saveDataToFile());
    auto relation = picture(png());
    ns::Dictionary metadata{{"rev", *relation->docDownload()->rev()}, {"size", 6}};
    PXDData::loadFileAndSaveData_buttonIndex_updateDic_isSetWifiPromptAppearedFlag_isLoadSingle_handleType(
        relation, c.button, metadata, c.record, false, c.handleType);
    EXPECT_EQ(store().sWifiOnly(), c.wifiOnlyAfter);
    EXPECT_EQ(store().wifiPromptAppeared(), c.asked);
    EXPECT_EQ(store().isAlertShowedWhileAppStart(), c.asked || c.shownBefore);
    // What the user chose outlives the launch.
    store().setSWifiOnly(!c.wifiOnlyAfter);
    store().initDataFromFile();
    EXPECT_EQ(store().sWifiOnly(), c.wifiOnlyAfter);
    // The copy is current: it stays, and the record waits again.
    EXPECT_TRUE(std::filesystem::exists(cachedFile_));
    EXPECT_EQ(relation->docDownload()->handleType(), std::string(c.handleType) == "downloadForSaveImage" ? 1 : 0);
    ns::RunLoop::main().drain();
  }
}

}  // namespace
