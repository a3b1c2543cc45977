// The old open-in overlay on the old browser's documents: the mobile-data
// warning around the store's limit, what its two answers lead to, which
// download records the cancel button pauses, and a finish report after a
// cancel.
#include <filesystem>
#include <fstream>

#include "common/views/SingleAlertView.h"
#include "oldgen/screens/preview/OpenFileWithOtherappView.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/URL.h"
#include "platform/uikit/AlertView.h"
#include "platform/uikit/DocumentInteractionController.h"
#include "platform/uikit/ListAutomation.h"
#include "tests/oldgen/screens/browser/OldBrowserFixture.h"

namespace oldopenintest {
namespace {

using oldbrowsertest::OldBrowserFixture;
using A = ui::Automation;

class OldOpenInOverlayTest : public OldBrowserFixture {
 protected:
  void SetUp() override {
    OldBrowserFixture::SetUp();
    resetOldOverlay();
    SingleAlertView::sharedAlertView()->dismiss();
    // The download list fetches what the screens queue.
    server().addDownloadResources();
    documents = openByTaps({"Alice", "Documents"});
    ns::Clock::advance(1);
    ns::RunLoop::main().drain();
    for (const auto& e : documents->fetchedResultsArray().entries)
      if (e->docDetail()->docName() == "readme.txt") entry = e;
    ASSERT_TRUE(entry);
  }
  void TearDown() override {
    resetOldOverlay();
    if (auto menu = ui::DocumentInteractionController::presentedController()) menu->dismissMenuAnimated(false);
    store->setDocumentController(nullptr);
    store->setIsCommonOpen(false);
    SingleAlertView::sharedAlertView()->dismiss();
    OldBrowserFixture::TearDown();
  }
  static void resetOldOverlay() {
    auto overlay = OpenFileWithOtherappView::sharedManager();
    overlay->removeMyDefineView();
    overlay->setIsThirdAppOpen(false);
    overlay->setPreviewItem(nullptr);
  }
  static void pass(double seconds) {
    ns::Clock::advance(seconds);
    ns::RunLoop::main().drain();
    A::settle();
  }
  static std::shared_ptr<ui::AlertView> shownAlert() {
    ns::RunLoop::main().drain();
    return std::dynamic_pointer_cast<ui::AlertView>(A::findOrNull(ui::ViewQuery::className("AlertView")));
  }
  static bool overlayShows() {
    return A::findOrNull(ui::ViewQuery::withTag(OpenInOverlay::kDimmingTag)) &&
           A::findOrNull(ui::ViewQuery::withTag(OpenInOverlay::kBoxTag));
  }
  void askToOpen(std::int64_t dataSize) {
    entry->docDetail()->setDataSize(dataSize);
    OpenFileWithOtherappView::sharedManager()->thirdPartyOpenFileDocRelation_withIsUpdate_withObject(entry, true,
                                                                                                    documents);
    ns::RunLoop::main().drain();
  }
  // The entry's download record in the given state, half done.
  std::shared_ptr<DocDownload> recordIn(std::int64_t status) {
    auto download = entry->docDownload();
    if (!download) {
      download = treerecords::insert<DocDownload>(context);
      download->setDocID(entry->docID());
      entry->setDocDownload(download);
    }
    if (!download->cachePath())
      download->setCachePath(KMData::creatFileCachePathFromFileName_docID_cacheType(
          entry->docDetail()->docName().value_or(""), entry->docID().value_or(""), "downloadCache"));
    download->setDataSize(100);
    download->setDownloadedSize(50);
    download->setStatus(status);
    return download;
  }

  std::shared_ptr<yvCategoryTableViewController> documents;
  std::shared_ptr<DocRelation> entry;
};

TEST_F(OldOpenInOverlayTest, MobileDataAboveTheLimitIsWarnedOfFirst) {
  const std::int64_t limit = store->sMinSizeForCellularWarning();
  ASSERT_GT(limit, 0);
  struct Case {
    const char* label;
    ns::NetworkKind network;
    std::int64_t size;
    bool warned;
  } cases[] = {
      {"mobile data, exactly the limit", ns::NetworkKind::Cellular, limit, false},
      {"mobile data, one byte more", ns::NetworkKind::Cellular, limit + 1, true},
      {"Wi-Fi, far above the limit", ns::NetworkKind::WiFi, limit * 100, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    entry->setDocDownload(nullptr);
    kit::Reachability::setDeviceNetwork(c.network);
    askToOpen(c.size);
    auto overlay = OpenFileWithOtherappView::sharedManager();
    EXPECT_TRUE(overlay->isThirdAppOpen());
    EXPECT_EQ(overlay->previewItem(), entry);
    auto alert = shownAlert();
    ASSERT_EQ(alert != nullptr, c.warned);
    if (alert) {
      EXPECT_EQ(alert->title(), "手机网络警告");
      EXPECT_EQ(alert->message(), "此文档大小超过10 MB，可能需要使用较多流量，是否继续打开？");
      ASSERT_EQ(alert->numberOfButtons(), 2);
      EXPECT_EQ(alert->buttonTitleAtIndex(0), "取消");
      EXPECT_EQ(alert->buttonTitleAtIndex(1), "继续");
      pass(OpenInOverlay::kShowDelay);
      EXPECT_FALSE(overlayShows()) << "nothing starts before the answer";
      EXPECT_FALSE(entry->docDownload());
      ui::ListAutomation::pickAlertButton("继续");
    }
    pass(OpenInOverlay::kShowDelay / 2);
    EXPECT_FALSE(overlayShows()) << "the overlay waits its moment";
    // A hair over the rest: two halves can sum to just short of the
    // delay, as the clock stands after earlier tests.
    pass(OpenInOverlay::kShowDelay / 2 + 1e-6);
    EXPECT_TRUE(overlayShows());
    ASSERT_TRUE(entry->docDownload()) << "the download is asked for";
    // The case's download runs to its end within it: still running, its
    // finish would end the next case's open.
    for (int step = 0; step < 100 && overlay->isThirdAppOpen(); ++step) {
      pass(0.1);
      idle();
    }
    ASSERT_FALSE(overlay->isThirdAppOpen()) << "the finished download ends the open";
    pass(OpenInOverlay::kFinishDelay);
    EXPECT_FALSE(overlayShows());
    if (auto menu = ui::DocumentInteractionController::presentedController()) menu->dismissMenuAnimated(false);
    store->setDocumentController(nullptr);
    resetOldOverlay();
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
  }
}

// The warning ends without "继续" by its cancel button or by a later alert
// taking its answer away: nothing starts, and the next request is taken.
TEST_F(OldOpenInOverlayTest, AWarningEndedWithoutContinuingStartsNothingAndTheNextRequestIsTaken) {
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::Cellular);
  const std::int64_t large = store->sMinSizeForCellularWarning() + 1;
  for (const bool replaced : {false, true}) {
    SCOPED_TRACE(replaced ? "another alert takes its place" : "取消");
    entry->setDocDownload(nullptr);
    askToOpen(large);
    ASSERT_TRUE(shownAlert());
    if (replaced) {
      SingleAlertView::sharedAlertView()->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(
          std::string("提示"), std::string("another question"), std::string("好"), std::nullopt, nullptr);
    } else {
      ui::ListAutomation::pickAlertButton("取消");
    }
    pass(1);
    auto overlay = OpenFileWithOtherappView::sharedManager();
    EXPECT_FALSE(overlay->isThirdAppOpen());
    EXPECT_FALSE(overlayShows());
    EXPECT_FALSE(entry->docDownload()) << "no download was asked for";

    askToOpen(large);
    EXPECT_TRUE(overlay->isThirdAppOpen());
    auto again = SingleAlertView::sharedAlertView()->alert();
    ASSERT_TRUE(again) << "a new request is warned of again";
    EXPECT_EQ(again->title(), "手机网络警告");
    SingleAlertView::sharedAlertView()->dismiss();
    ns::RunLoop::main().drain();
    resetOldOverlay();
  }
}

// Only a record downloading (1) or waiting for the network (4) is paused,
// and nothing while the open screen's own download runs; the overlay goes
// in every case.
TEST_F(OldOpenInOverlayTest, TheCancelButtonPausesOnlyARunningOrWaitingRecord) {
  struct Case {
    std::int64_t status;
    bool commonOpen;
    std::int64_t after;
  } cases[] = {
      {0, false, 0}, {1, false, 2}, {2, false, 2}, {3, false, 3}, {4, false, 2}, {5, false, 5}, {6, false, 6},
      {1, true, 1},  {4, true, 4},
  };
  auto overlay = OpenFileWithOtherappView::sharedManager();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "status " << c.status << (c.commonOpen ? ", open screen's download" : ""));
    auto record = recordIn(c.status);
    store->setIsCommonOpen(c.commonOpen);
    overlay->setPreviewItem(entry);
    overlay->setIsThirdAppOpen(true);
    overlay->creatProgressViewIn(window);
    A::settle();
    A::tap(overlay->cancelButton());
    ns::RunLoop::main().drain();
    EXPECT_FALSE(overlay->isThirdAppOpen());
    EXPECT_FALSE(overlayShows());
    EXPECT_FALSE(overlay->cancelButton()->superview());
    EXPECT_EQ(record->status(), c.after);
    store->setIsCommonOpen(false);
  }
}

// A finish report reaches the menu only while the open still waits for it.
TEST_F(OldOpenInOverlayTest, AFinishAfterTheCancelPresentsNothing) {
  for (const bool cancelled : {false, true}) {
    SCOPED_TRACE(cancelled ? "cancelled" : "still waiting");
    askToOpen(10);
    pass(OpenInOverlay::kShowDelay);
    ASSERT_TRUE(overlayShows());
    auto overlay = OpenFileWithOtherappView::sharedManager();
    auto record = recordIn(1);
    if (cancelled) A::tap(overlay->cancelButton());
    record->setStatus(5);
    record->setDownloadedSize(100);
    const auto text = KMData::getAbsolutePathWithRelativePath_pathHandleType(record->cachePath(), 2);
    ASSERT_TRUE(text);
    const auto path = ns::URL::URLWithString(*text);
    ASSERT_TRUE(path);
    std::filesystem::create_directories(std::filesystem::path(path->path()).parent_path());
    std::ofstream(path->path()) << "local copy";

    overlay->downloadDidFinishWithFile(entry);
    ns::RunLoop::main().drain();
    pass(OpenInOverlay::kFinishDelay);
    EXPECT_FALSE(overlay->isThirdAppOpen());
    EXPECT_FALSE(overlayShows());
    auto menu = ui::DocumentInteractionController::presentedController();
    EXPECT_EQ(menu != nullptr, !cancelled);
    if (menu) {
      EXPECT_EQ(menu->URL(), KMData::getAbsolutePathWithRelativePath_pathHandleType(record->cachePath(), 2));
      menu->dismissMenuAnimated(false);
    }
    store->setDocumentController(nullptr);
    resetOldOverlay();
  }
}

}  // namespace
}  // namespace oldopenintest
