/*
 * Checks what the store's two clearing calls take away and what they leave: table rows, cached
 * files, settings and the calls sent to other screens. The work ends some time after the call
 * returns, so the tests step ns::Clock and drain the main run loop before they read the end state.
 * Calls to screens are read from the one recorded list, which is emptied between rounds so that an
 * earlier round cannot satisfy a later one.
 */
#include <map>
#include <string>
#include <vector>

#include "tests/newgen/session/SessionStateFixture.h"

namespace {

class ClearingTest : public SessionStateFixture {};

struct DepthCase {
  const char* name;
  // Picks the call under test: true runs clearAllInfo, false runs clearCache.
  bool all;
  // Rows left in each table.
  std::map<std::string, std::size_t> rows;
  std::int64_t recycleViewMode;
  bool settingsFileKept;
  bool viewSettingsKept;
  std::vector<std::string> cellularListLeft;
  // Calls of the transfer screen that must come, in this order, and ones
  // that must not.
  std::vector<std::string> listCalls;
  std::vector<std::string> absentCalls;
};

TEST_F(ClearingTest, CacheAndAllInfoClearTheirOwnDepth) {
  const std::map<std::string, std::size_t> kept = {
      {"DocDownload", 0},     {"History", 0},          {"DocPreview", 0},   {"DocThumbnail", 0},
      {"DocUpload", 1},       {"DocDetail", 1},        {"DocRelation", 1},  {"RootFolderDetail", 1},
      {"SearchDocDetail", 1}, {"DocPhotoAutoUpload", 1}, {"DocRecycle", 1}};
  std::map<std::string, std::size_t> none = kept;
  // Same tables with 0 rows, except DocRecycle: DocUpload goes from 1 to 0, DocRecycle stays 1.
  for (auto& [name, count] : none) count = name == "DocRecycle" ? 1 : 0;
  const std::vector<DepthCase> cases = {
      {"clearCache", false, kept, 1, true, true, {"file:///local/up.bin", "gns://A/other"},
       {"PXDTransfer.PXDDownloadRemoveAllObjects", "PXDTransfer.PXDDownloadRefreshDataView",
        "PXDTransfer.PXDTransferIsShowFlagOfDownloadAndUpload"},
       {"PXDTransfer.PXDUploadRemoveAllObjects", "PXDTransfer.PXDUploadCancelUplaod"}},
      {"clearAllInfo", true, none, 0, false, false, {"gns://A/other"},
       {"PXDTransfer.PXDUploadRemoveAllObjects", "PXDTransfer.PXDDownloadRemoveAllObjects",
        "PXDTransfer.PXDUploadCancelUplaod", "PXDTransfer.PXDUploadRefreshDataView"},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The first case uses the state the fixture set up. The second must rebuild what the first
    // cleared, or its checks would pass on data that was already gone.
    if (&c != &cases.front()) {
      seedTables();
      ASSERT_TRUE(store().saveDataToFile());
      // The first case removed the whole cache folder, so it has to exist again before the file
      // can be written into it.
      ns::FileManager::defaultManager()->createDirectoryAtPath_withIntermediateDirectories_attributes_error(
          cacheFolder() + "/A", true);
      ASSERT_TRUE(ns::File::writeAtomically(cacheFile_, std::string_view("bytes")));
      ns::UserDefaults::standardUserDefaults()->setObject_forKey(ns::Value(1), "viewMode");
      ns::UserDefaults::standardUserDefaults()->setObject_forKey(ns::Value("time"), "recycleSortMethod");
      for (const char* id : {kDownloadID, kUploadURL}) TransferSchedule::addNoWifiLimitTask(id);
      world_.recorded.clear();
    }
    // Recycle-bin rows always stay (an earlier case's included).
    std::map<std::string, std::size_t> expected = c.rows;
    // Read just before the clearing, because the second seeding comes on top of recycle rows the
    // first case left.
    expected["DocRecycle"] = tableCounts()["DocRecycle"];
    if (c.all) {
      store().clearAllInfo();
    } else {
      store().clearCache();
    }
    // One second is past the half-second delay of the clearing.
    ns::Clock::advance(1);
    ns::RunLoop::main().drain();

    EXPECT_EQ(tableCounts(), expected);
    EXPECT_EQ(recycleViewMode(), c.recycleViewMode);
    EXPECT_FALSE(exists(cacheFile_));
    EXPECT_FALSE(exists(cacheFolder()));
    EXPECT_EQ(exists(settingsPath()), c.settingsFileKept);
    EXPECT_EQ(defaultsHold("viewMode"), c.viewSettingsKept);
    EXPECT_EQ(defaultsHold("recycleSortMethod"), c.viewSettingsKept);
    EXPECT_EQ(TransferSchedule::noWifiLimitTasks(), c.cellularListLeft);
    expectCalls(c.listCalls, c.absentCalls);
    EXPECT_FALSE(store().isClearCacheFlag());
  }
}

TEST_F(ClearingTest, CacheTablesGoHalfASecondLaterAfterTheRunningDownloadPaused) {
  // Puts a thumbnail conversion in progress, so that the end of the test can show that clearing
  // resets both the list and the flag.
  store().setConvertThumnailArr(PXDData::Records{download_});
  store().setIsConverttingThumnail(true);
  store().clearCache();

  EXPECT_TRUE(store().isClearCacheFlag());
  // The download has status 2 as soon as clearCache returns, while its row and file are still
  // there.
  EXPECT_EQ(download_->status(), 2);
  ns::Clock::advance(0.49);
  EXPECT_EQ(tableCounts()["DocDownload"], 1u);
  EXPECT_TRUE(exists(cacheFile_));
  EXPECT_TRUE(store().isClearCacheFlag());

  // The steps add up to 0.51 seconds: nothing is removed at 0.49, and everything is gone here.
  ns::Clock::advance(0.02);
  ns::RunLoop::main().drain();
  EXPECT_EQ(tableCounts()["DocDownload"], 0u);
  EXPECT_FALSE(exists(cacheFile_));
  EXPECT_FALSE(store().isClearCacheFlag());
  EXPECT_TRUE(store().convertThumnailArr().empty());
  EXPECT_FALSE(store().isConverttingThumnail());
}

TEST_F(ClearingTest, OnlyThePadClosesOpenPreviews) {
  auto open = std::make_shared<ui::ViewController>();
  world_.transferScreen->openScreen = open;
  // A viewer the store knows of lives while it shows.
  auto pictures = std::make_shared<ui::ViewController>();
  store().setPreviewViewController(pictures);
  store().setPreviewWebViewController(std::make_shared<ui::ViewController>());
  store().setExternalLinkPreviewController(std::make_shared<ui::ViewController>());
  const std::vector<std::string> closes = {
      "DocumentOpenModule.CloseCurrentPreview_PXDPhoneNewDetailViewController",
      "WebPreviewModule.CloseCurrentPreview_PXDPreviewWebViewController",
      "ImagePreviewModule.PreviewHide_PXDPreviewViewController",
      "ExternalLinkPreviewMoudle.CloseCurrentPreview_PXDExternalLinkPreviewViewController"};
  // The phone round comes first and must send no close call; the same viewers are then still set
  // for the pad round, which expects all four in this order.
  for (bool pad : {false, true}) {
    SCOPED_TRACE(pad ? "pad" : "phone");
    setPad(pad);
    world_.recorded.clear();
    store().clearCache();
    ns::Clock::advance(1);
    ns::RunLoop::main().drain();
    EXPECT_EQ(callsStartingWith({"DocumentOpenModule.", "WebPreviewModule.", "ImagePreviewModule.",
                                 "ExternalLinkPreviewMoudle."}),
              pad ? closes : std::vector<std::string>{});
  }
  // The store is a shared instance, so viewers set here would otherwise stay known to it after the
  // test.
  store().setPreviewViewController(nullptr);
  store().setPreviewWebViewController(nullptr);
  store().setExternalLinkPreviewController(nullptr);
}

}  // namespace
