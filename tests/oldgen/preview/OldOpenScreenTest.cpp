// The old document open screen on an old local Corvane: the open decision
// (current copy or download, the mobile-data warning), the overlay, the
// previewer's items, and what closing pauses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/views/SingleAlertView.h"
#include "common/views/openSplitViewController.h"
#include "oldgen/screens/preview/KMPhoneNewDetailViewController.h"
#include "oldgen/screens/preview/OpenFileWithOtherappView.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Text.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/uikit/AlertView.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Window.h"
#include "tests/common/preview/OpenScreenTurning.h"
#include "tests/common/views/ViewFixture.h"
#include "tests/oldgen/transfer/OldDownloadFixture.h"
#include "tests/support/PicturesOfSize.h"
#include "tests/support/TempDir.h"

namespace {

enum class OpenCopy { Current, OtherRev, Unfinished, FileGone, OtherKind, None };

class OldOpenScreenTest : public OldDownloadFixture {
 protected:
  void SetUp() override {
    OldDownloadFixture::SetUp();
    store().setSMinSizeForCellularWarning(kThreshold);
  }
  void TearDown() override {
    if (auto alert = SingleAlertView::sharedAlertView()->alert()) SingleAlertView::sharedAlertView()->dismiss();
    OpenFileWithOtherappView::sharedManager()->setIsThirdAppOpen(false);
    TransferViewController::sharedManager()->setViewControllerIPhone(nullptr);
    if (window_) window_->setHidden(true);
    AppServices::registerServices(nullptr);
    viewtest::usePhone();
    store().setIsCommonOpen(false);
    store().setOpenDocRelation(nullptr);
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    OldDownloadFixture::TearDown();
  }

  static constexpr std::int64_t kThreshold = 100;

  // A hosted document of `size` bytes and its record, with a cached copy of
  // the kind asked for.
  std::shared_ptr<DocRelation> documentOf(const std::string& name, std::int64_t size, OpenCopy copy) {
    const auto file = corvane().addDownloadFile(folder_, name, static_cast<std::uint64_t>(size));
    auto relation = insert<DocRelation>();
    relation->setDocID(file.docid);
    auto detail = insert<DocDetail>();
    detail->setDocName(name);
    detail->setDataSize(size);
    detail->setRev(std::string("rev-2"));
    relation->setDocDetail(detail);
    if (copy != OpenCopy::None) {
      auto download = insert<DocDownload>();
      const std::string relative = KMData::creatFileCachePathFromFileName_docID_cacheType(name, file.docid, "downloadCache");
      const std::string path = ns::URL::URLWithString(*KMData::getAbsolutePathWithRelativePath_pathHandleType(relative, 2))->path();
      std::filesystem::create_directories(std::filesystem::path(path).parent_path());
      if (copy != OpenCopy::FileGone) std::ofstream(path) << std::string(static_cast<std::size_t>(size), 'x');
      download->setDocID(file.docid);
      download->setDocName(name);
      download->setCachePath(relative);
      download->setDataSize(size);
      download->setStatus(copy == OpenCopy::Unfinished ? 2 : 5);
      download->setRev(std::string(copy == OpenCopy::OtherRev ? "rev-1" : "rev-2"));
      download->setCacheType(copy == OpenCopy::OtherKind ? 1 : 0);
      download->setCurrentNeedCacheType(0);
      download->setDocRelation(relation);
      relation->setDocDownload(download);
    }
    context_->save();
    return relation;
  }

  // The screen as the browser shows it on the phone, after one turn.
  std::shared_ptr<KMPhoneNewDetailViewController> show(const std::shared_ptr<DocRelation>& relation, bool needDownload) {
    auto screen =
        KMPhoneNewDetailViewController::initWithDocRelation_isNeedDownload_isUpdateDocDownload(relation, needDownload, false);
    TransferViewController::sharedManager()->setViewControllerIPhone(screen);
    window_ = ui::Window::create();
    window_->setRootViewController(ui::NavigationController::initWithRootViewController(screen));
    window_->makeKeyAndVisible();
    ns::RunLoop::main().drain();
    ui::Automation::settle();
    return screen;
  }

  // The shared alert while none of its buttons was handled, once on screen.
  static std::shared_ptr<ui::AlertView> shownAlert() {
    auto alert = SingleAlertView::sharedAlertView()->alert();
    if (alert) {
      EXPECT_TRUE(ui::Automation::findOrNull(ui::ViewQuery::text(alert->title().value_or(""))));
    }
    return alert;
  }

  std::shared_ptr<ui::Window> window_;
  // Where the turned screens' pictures go.
  corvane::test::TempDir pictures_;
};

// Only mobile data warns, and only above the threshold; the message names
// the threshold. Going on starts the download; cancelling starts nothing.
TEST_F(OldOpenScreenTest, TheMobileDataWarningComesOnlyAboveTheThresholdOnMobileData) {
  struct Case {
    const char* what;
    ns::NetworkKind network;
    std::int64_t size;
    bool warns;
  } cases[] = {
      {"mobile data, at the threshold", ns::NetworkKind::Cellular, kThreshold, false},
      {"mobile data, one byte above", ns::NetworkKind::Cellular, kThreshold + 1, true},
      {"Wi-Fi, far above", ns::NetworkKind::WiFi, kThreshold * 50, false},
      {"no network, far above", ns::NetworkKind::None, kThreshold * 50, false},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    store().setIsCommonOpen(false);
    store().setOpenDocRelation(nullptr);
    kit::Reachability::setDeviceNetwork(c.network);
    auto screen = show(documentOf("w" + std::to_string(++n) + ".docx", c.size, OpenCopy::None), true);
    auto alert = shownAlert();
    ASSERT_EQ(alert != nullptr, c.warns);
    EXPECT_EQ(store().isCommonOpen(), !c.warns);
    if (!c.warns) {
      EXPECT_EQ(screen->downloadNotice(), "加载中，请稍等...");
      EXPECT_TRUE(screen->showsDownloadProgress());
      EXPECT_EQ(store().openDocRelation(), screen->previewRelation());
      continue;
    }
    EXPECT_EQ(alert->title(), std::optional<std::string>("手机网络警告"));
    EXPECT_EQ(alert->message(), "此文档大小超过" + ns::formatByteCount(kThreshold) + "，可能需要使用较多流量，是否继续打开？");
    EXPECT_EQ(screen->downloadNotice(), "");
    ui::Automation::tap(ui::ViewQuery::text("继续"));
    ns::RunLoop::main().drain();
    ui::Automation::settle();
    EXPECT_TRUE(store().isCommonOpen());
    EXPECT_EQ(screen->downloadNotice(), "加载中，请稍等...");
    EXPECT_FALSE(shownAlert());
  }
}

TEST_F(OldOpenScreenTest, CancellingTheWarningStartsNothing) {
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::Cellular);
  auto screen = show(documentOf("big.docx", kThreshold + 1, OpenCopy::None), true);
  ASSERT_TRUE(shownAlert());
  ui::Automation::tap(ui::ViewQuery::text("取消"));
  ns::RunLoop::main().drain();
  ui::Automation::settle();
  EXPECT_FALSE(shownAlert());
  EXPECT_FALSE(store().isCommonOpen());
  EXPECT_EQ(store().openDocRelation(), nullptr);
  EXPECT_EQ(screen->downloadNotice(), "");
  EXPECT_EQ(ticketsSent(), 0u);
}

// A copy meeting all four conditions opens without a download, even when
// the caller asked for the check; any one failing downloads again.
TEST_F(OldOpenScreenTest, OnlyACurrentCopyOpensWithoutADownload) {
  struct Case {
    const char* what;
    OpenCopy copy;
    bool opens;
  } cases[] = {
      {"current", OpenCopy::Current, true},      {"another revision", OpenCopy::OtherRev, false},
      {"not finished", OpenCopy::Unfinished, false}, {"file missing", OpenCopy::FileGone, false},
      {"another kind of copy", OpenCopy::OtherKind, false},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto relation = documentOf("c" + std::to_string(++n) + ".txt", 10, c.copy);
    auto screen = show(relation, true);
    EXPECT_EQ(store().isCommonOpen(), !c.opens);
    EXPECT_EQ(screen->previewController() != nullptr, c.opens);
    EXPECT_EQ(screen->downloadNotice(), c.opens ? "" : "加载中，请稍等...");
    if (c.opens) {
      ASSERT_EQ(screen->qlDataSource().size(), 1u);
      EXPECT_EQ(screen->qlDataSource()[0].absoluteString(), *KMData::getAbsolutePathWithRelativePath_pathHandleType(
                                                                relation->docDownload()->cachePath(), 2));
      EXPECT_EQ(store().openDocRelation(), relation);
    }
    store().setIsCommonOpen(false);
  }
}

// Without the check the record opens as it is: a stale copy is shown, and a
// record without a cached file gets the placeholder item.
TEST_F(OldOpenScreenTest, WithoutTheCheckTheRecordOpensAsItIs) {
  auto stale = show(documentOf("stale.txt", 10, OpenCopy::OtherRev), false);
  EXPECT_FALSE(store().isCommonOpen());
  ASSERT_TRUE(stale->previewController());
  EXPECT_EQ(stale->qlDataSource().size(), 1u);

  auto bare = documentOf("bare.txt", 10, OpenCopy::Current);
  bare->docDownload()->setCachePath(std::nullopt);
  auto screen = show(bare, false);
  ASSERT_TRUE(screen->previewController());
  EXPECT_TRUE(screen->qlDataSource().empty());
  EXPECT_EQ(screen->numberOfPreviewItemsInPreviewController(*screen->previewController()), 1);
  for (std::int64_t index : {0, -1, 5}) {
    auto item = screen->previewController_previewItemAtIndex(*screen->previewController(), index);
    EXPECT_EQ(std::filesystem::path(ns::URL::URLWithString(item->previewItemURL())->path()).filename(),
              "defaultWhite.png")
        << index;
  }
  // A document of no bytes shows nothing.
  bare->docDetail()->setDataSize(0);
  EXPECT_EQ(screen->numberOfPreviewItemsInPreviewController(*screen->previewController()), 0);
}

// What the previewer draws of the file shown: a GB 18030 text re-encoded
// before it is read, and an archive by its name, kind and size.
TEST_F(OldOpenScreenTest, ThePreviewerShowsTheFileItIsGiven) {
  auto inPreviewer = [](const std::shared_ptr<KMPhoneNewDetailViewController>& screen, const std::string& text) {
    for (const auto& found : ui::Automation::findAll(ui::ViewQuery::text(text)))
      if (found->isDescendantOfView(screen->previewController()->view().get())) return true;
    return false;
  };
  auto notes = documentOf("notes.txt", 4, OpenCopy::Current);
  const std::string path =
      ns::URL::URLWithString(*KMData::getAbsolutePathWithRelativePath_pathHandleType(notes->docDownload()->cachePath(), 2))
          ->path();
  std::ofstream(path, std::ios::binary) << "\xD6\xD0\xCE\xC4";  // "中文" in GB 18030
  auto screen = show(notes, true);
  ASSERT_TRUE(screen->previewController());
  ns::RunLoop::main().drain();
  ui::Automation::settle();
  EXPECT_TRUE(inPreviewer(screen, "中文")) << ui::Automation::screenTree();
  window_->setHidden(true);

  auto archive = documentOf("photos.zip", 3000, OpenCopy::Current);
  screen = show(archive, true);
  ASSERT_TRUE(screen->previewController());
  ns::RunLoop::main().drain();
  ui::Automation::settle();
  EXPECT_TRUE(inPreviewer(screen, "photos.zip")) << ui::Automation::screenTree();
  EXPECT_TRUE(inPreviewer(screen, "ZIP"));
  EXPECT_TRUE(inPreviewer(screen, ns::formatByteCount(3000)));
}

// A kind the previewer is not given gets the panel for other apps.
TEST_F(OldOpenScreenTest, AKindOutsideThePreviewerGetsThePanel) {
  auto screen = show(documentOf("memo.amr", 10, OpenCopy::Current), true);
  EXPECT_FALSE(screen->previewController());
  ASSERT_TRUE(screen->thirdOpenView());
  EXPECT_TRUE(ui::Automation::findOrNull(ui::ViewQuery::text("无法以默认方式打开此文件")));
  EXPECT_TRUE(ui::Automation::findOrNull(ui::ViewQuery::text("选择其他方式打开")));
}

// Close with a sender pauses the document's download, a nil sender does
// not, and nothing is paused while an open-in download runs.
TEST_F(OldOpenScreenTest, ClosingPausesTheDocumentsDownloadOnlyWithASender) {
  struct Case {
    const char* what;
    bool sender, otherAppOpen;
    std::int64_t status, after;
  } cases[] = {
      {"close button, downloading", true, false, 1, 2},
      {"close button, waiting for network", true, false, 4, 2},
      {"nil sender", false, false, 1, 1},
      {"open-in download running", true, true, 1, 1},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto relation = documentOf("p" + std::to_string(++n) + ".txt", 10, OpenCopy::Current);
    auto screen = show(relation, false);
    relation->docDownload()->setStatus(c.status);
    OpenFileWithOtherappView::sharedManager()->setIsThirdAppOpen(c.otherAppOpen);
    screen->closeCurrentPreview(c.sender ? screen->closeButton() ? screen->closeButton() : std::make_shared<ui::Button>()
                                         : nullptr);
    EXPECT_FALSE(store().isCommonOpen());
    EXPECT_EQ(store().openDocRelation(), nullptr);
    ns::RunLoop::main().drain();
    EXPECT_EQ(relation->docDownload()->status(), c.after);
    EXPECT_FALSE(screen->previewController()->view()->superview());
    OpenFileWithOtherappView::sharedManager()->setIsThirdAppOpen(false);
  }
}

// The screen's own overlay: 150 points high over the view's centre, the
// text ending on its middle line and the bar starting there; a failure
// shows its text without a bar.
TEST_F(OldOpenScreenTest, TheOverlaySitsOnTheCentreWithTheTextEndingAtTheBar) {
  auto screen = show(documentOf("o.docx", 10, OpenCopy::None), true);
  auto overlay = screen->downloadFileIndicator();
  ASSERT_TRUE(overlay && overlay->superview());
  const double W = screen->view()->frame().width();
  EXPECT_EQ(overlay->frame().size.width, W);
  EXPECT_EQ(overlay->frame().size.height, 150);
  EXPECT_EQ(overlay->center(), screen->view()->center());
  std::shared_ptr<ui::Label> label;
  for (const auto& sub : overlay->subviews())
    if (auto l = std::dynamic_pointer_cast<ui::Label>(sub)) label = l;
  ASSERT_TRUE(label);
  EXPECT_DOUBLE_EQ(label->frame().maxY(), 75);
  EXPECT_EQ(label->frame().origin.x, 20);
  ASSERT_TRUE(screen->slider());
  EXPECT_EQ(screen->slider()->frame(), ui::RectMake((W - 200) / 2, 75, 200, 30));
  screen->progressUpdated(0.5f);
  ns::RunLoop::main().drain();
  EXPECT_EQ(screen->slider()->value(), 0.5f);

  screen->showDownloadFileIndicator_showProgress("下载失败", false);
  ns::RunLoop::main().drain();
  EXPECT_EQ(screen->downloadNotice(), "下载失败");
  EXPECT_FALSE(screen->showsDownloadProgress());
  EXPECT_FALSE(overlay->superview()) << "the earlier overlay goes";
}

// The bar of a copy still coming starts at the progress its record kept,
// and shows no thumb to drag.
TEST_F(OldOpenScreenTest, TheBarStartsAtTheKeptProgressAndShowsNoThumb) {
  auto relation = documentOf("p.docx", 10, OpenCopy::Unfinished);
  relation->docDownload()->setProgress(0.4);
  auto screen = show(relation, true);
  ASSERT_TRUE(screen->slider());
  EXPECT_FLOAT_EQ(screen->slider()->value(), 0.4f);
  const auto thumb = screen->slider()->thumbImageForState(ui::ControlState::Normal);
  ASSERT_TRUE(thumb);
  EXPECT_EQ(thumb->size().width, 0);
  EXPECT_EQ(thumb->size().height, 0);
}

// The panel's button offers the cached copy to other apps; without a cached
// copy it does nothing.
TEST_F(OldOpenScreenTest, ThePanelsButtonOffersTheCachedCopyToOtherApps) {
  for (bool cached : {true, false}) {
    SCOPED_TRACE(cached ? "cached copy" : "no cached copy");
    auto relation = documentOf(cached ? "a.amr" : "b.amr", 10, OpenCopy::Current);
    auto screen = show(relation, false);
    const std::string url = *KMData::getAbsolutePathWithRelativePath_pathHandleType(relation->docDownload()->cachePath(), 2);
    if (!cached) relation->docDownload()->setCachePath(std::nullopt);
    ASSERT_TRUE(screen->thirdOpenView());
    ui::Automation::tap(ui::ViewQuery::text("选择其他方式打开"));
    ns::RunLoop::main().drain();
    auto offered = screen->documentController();
    EXPECT_EQ(offered != nullptr, cached);
    if (offered) {
      EXPECT_EQ(offered->URL(), url);
      EXPECT_TRUE(offered->isMenuPresented());
    }
  }
}

// On the pad the screen sits in the detail pane: a collapse change widens
// the bar, and only a PDF preview is laid out again from 64 points down.
TEST_F(OldOpenScreenTest, OnThePadACollapseChangeRelaysOnlyAPdfPreview) {
  // A pad whose status bar is 24 points: the previewer starts at 68.
  viewtest::usePad(1366, 1024);
  for (const char* name : {"plan.pdf", "plan.txt"}) {
    SCOPED_TRACE(name);
    auto services = std::make_shared<viewtest::Services>();
    auto split = std::make_shared<openSplitViewController>();
    auto detail = ui::NavigationController::initWithRootViewController(std::make_shared<ui::ViewController>());
    split->setViewControllers(
        {ui::NavigationController::initWithRootViewController(std::make_shared<ui::ViewController>()), detail});
    window_ = ui::Window::create();
    window_->setRootViewController(split);
    window_->makeKeyAndVisible();
    services->window = window_;
    AppServices::registerServices(services);
    auto screen = KMPhoneNewDetailViewController::initWithDocRelation_isNeedDownload_isUpdateDocDownload(
        documentOf(name, 10, OpenCopy::Current), true, false);
    TransferViewController::sharedManager()->setViewControllerIPhone(screen);
    detail->setViewControllers({screen});
    ns::RunLoop::main().drain();
    ui::Automation::settle();
    ASSERT_TRUE(screen->previewController());
    EXPECT_EQ(screen->navigationBar()->frame().width(), 1366 - 321);
    ASSERT_EQ(screen->navigationBar()->leftBarButtonItems().size(), 1u) << "the collapse button";
    const ui::Rect before = screen->previewController()->view()->frame();
    EXPECT_EQ(before.origin.y, 68);

    split->collapseBarButtonTapped(split->collapseBarButton());
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
    ns::RunLoop::main().drain();
    EXPECT_EQ(screen->navigationBar()->frame().width(), 1366);
    EXPECT_EQ(screen->navigationBar()->rightBarButtonItems(), std::vector<std::shared_ptr<ui::View>>{screen->closeButton()});
    const ui::Rect after = screen->previewController()->view()->frame();
    if (std::string(name) == "plan.pdf") {
      EXPECT_EQ(after, ui::RectMake(0, 64, screen->view()->frame().width(), 1024 - 64));
    } else {
      // Left to the view's own resizing.
      EXPECT_EQ(after.origin, before.origin);
      EXPECT_EQ(after.size.height, before.size.height);
    }
    split->expandIfCollapsed();
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
  }
}

// Turning the phone: upright the previewer sits below the bar, turned it
// gives the previewer the whole view and hides both bars, and lying face up
// keeps it so. The pad keeps its layout between its two landscapes.
TEST_F(OldOpenScreenTest, TurningThePhoneLaysThePreviewerOutByTheDevicesOrientation) {
  auto relation = documentOf("turn.png", 10, OpenCopy::Current);
  {
    const std::string path = ns::URL::URLWithString(*KMData::getAbsolutePathWithRelativePath_pathHandleType(
                                                        *relation->docDownload()->cachePath(), 2))
                                 ->path();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << picturesofsize::pictureBytes(120, 80);
  }
  auto screen = show(relation, true);
  ASSERT_TRUE(screen->previewController());
  ASSERT_TRUE(screen->navigationBar());
  turntest::expectPhoneOpenScreenFollowsTheDevice(*screen, *screen->previewController(), *screen->navigationBar(),
                                                  pictures_.path(), "old-open-screen");
  // Turned, the navigation controller's own bar goes too.
  screen->navigationController()->setNavigationBarHidden(false);
  turntest::holdDevice(ui::DeviceOrientation::LandscapeLeft);
  EXPECT_TRUE(screen->navigationController()->isNavigationBarHidden());
  turntest::holdDevice(ui::DeviceOrientation::Portrait);

  // The pad, held in landscape as the application keeps it, turned from one
  // side to the other.
  viewtest::usePad(1024, 768);
  auto padScreen = show(documentOf("pad.txt", 10, OpenCopy::Current), true);
  ASSERT_TRUE(padScreen->previewController());
  const ui::Rect before = padScreen->previewController()->view()->frame();
  for (auto [held, shown] : {std::pair{ui::DeviceOrientation::LandscapeRight, ui::InterfaceOrientation::LandscapeLeft},
                             std::pair{ui::DeviceOrientation::LandscapeLeft, ui::InterfaceOrientation::LandscapeRight}}) {
    turntest::holdDevice(held);
    EXPECT_EQ(ui::Application::sharedApplication().statusBarOrientation(), shown);
    EXPECT_EQ(padScreen->previewController()->view()->frame(), before);
    EXPECT_FALSE(padScreen->navigationBar()->isHidden());
  }
}

}  // namespace
