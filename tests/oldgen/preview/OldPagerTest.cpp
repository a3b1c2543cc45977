// The old picture pager opened from an old list of five pictures on the
// local server: its titles while paging, a page's conversion of the
// downloaded copy and the rendition kept for the next view, the scale of
// that conversion, the free-space floor, the pad's close button, and a
// turned phone's pages, strip and bar.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/views/DetailNavigationController.h"
#include "common/views/PXDNavigationBar.h"
#include "common/views/SingleAlertView.h"
#include "common/preview/GalleryPages.h"
#include "common/views/openSplitViewController.h"
#include "oldgen/screens/preview/KMFileCell.h"
#include "oldgen/screens/preview/KMPreviewViewController.h"
#include "oldgen/store/KMRecentFileManager.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/URL.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/uikit/ActionSheet.h"
#include "platform/uikit/Application.h"
#include "shell/AppDelegate.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/NavigationController.h"
#include "tests/oldgen/screens/browser/OldBrowserFixture.h"
#include "platform/uikit/ActivityIndicatorView.h"
#include "tests/common/preview/TurnedScreens.h"
#include "tests/support/NetworkChange.h"
#include "tests/support/PicturesOfSize.h"
#include "tests/support/TempDir.h"

namespace oldpagertest {
namespace {

using picturesofsize::pictureBytes;

class OldPagerTest : public oldbrowsertest::OldBrowserFixture {
 protected:
  static constexpr std::int64_t kPlenty = std::int64_t{1} << 40;

  void SetUp() override {
    OldBrowserFixture::SetUp();
    KMData::setFreeDiskSpaceForTesting(kPlenty);
    const std::string alice = org().userByAccount("alice")->id;
    const std::string album = org().addFolder(docid("Alice"), "Album", alice).docid;
    for (int i = 1; i <= 5; ++i)
      org().addFile(album, "p" + std::to_string(i) + ".png", pictureBytes(40 + i, 30), alice);
    media = openByTaps({"Alice", "Album"});
    ASSERT_TRUE(media);
  }
  void TearDown() override {
    if (tab)
      if (auto shown = tab->presentedViewController()) shown->dismissViewControllerAnimated_completion(false, nullptr);
    store->setPreviewViewController(nullptr);
    store->setPreviewArray({});
    store->setConvertArr({});
    store->setIsConvertting(false);
    KMData::setFreeDiskSpaceForTesting(std::nullopt);
    ui::Device::currentDevice().setValue_forKey(ns::Value(std::int64_t{1}), "orientation");
    OldBrowserFixture::TearDown();
  }

  // Where the turned screens' pictures go.
  corvane::test::TempDir pictures_;

  std::shared_ptr<DocRelation> file(const std::string& name) {
    for (const auto& e : media->fetchedResultsArray().entries)
      if (e->docDetail()->docName() == name) return e;
    ADD_FAILURE() << name << " is not listed";
    return nullptr;
  }
  KMTableViewController::Records rows() {
    return KMTableViewController::Records(media->fetchedResultsArray().entries.begin(),
                                          media->fetchedResultsArray().entries.end());
  }
  // The list's open step for the picture, past its guard against a second
  // tap; the pager it showed.
  std::shared_ptr<KMPreviewViewController> open(const std::string& name) {
    if (auto shown = tab->presentedViewController()) shown->dismissViewControllerAnimated_completion(false, nullptr);
    ns::Clock::advance(KMTableViewController::kOpenGuard + 0.01);
    ns::RunLoop::main().drain();
    auto e = file(name);
    media->showDetail_isNeedDownload_isUpdateDocDownload_fileType_categoryArray(
        e, false, false, KMTableViewController::fileTypeOf(e), rows());
    ui::Automation::settle();
    ui::Automation::finishAnimations();
    auto pager = std::dynamic_pointer_cast<KMPreviewViewController>(store->previewViewController());
    EXPECT_TRUE(pager && pager->isViewLoaded()) << "no pager for " << name;
    return pager;
  }
  static std::int64_t previewStatus(const std::shared_ptr<DocRelation>& e) {
    auto preview = e ? e->docPreview() : nullptr;
    return preview ? preview->status().value_or(0) : 0;
  }
  static void untilSettled(const std::shared_ptr<DocRelation>& e) {
    ns::RunLoop::main().runUntil([&] { return previewStatus(e) > 1; });
    ui::Automation::settle();
  }
  static std::string pathOf(const std::string& relative) {
    return ns::URL::URLWithString(*KMData::getAbsolutePathWithRelativePath_pathHandleType(relative, 2))->path();
  }
  // A finished download of the picture's revision, holding these bytes.
  void giveCopy(const std::shared_ptr<DocRelation>& e, const std::string& bytes) {
    auto download = treerecords::insert<DocDownload>(context);
    const std::string relative = KMData::creatFileCachePathFromFileName_docID_cacheType(
        e->docDetail()->docName().value_or(""), e->docID().value_or(""), "downloadCache");
    std::filesystem::create_directories(std::filesystem::path(pathOf(relative)).parent_path());
    std::ofstream(pathOf(relative), std::ios::binary) << bytes;
    download->setDocID(e->docID());
    download->setDocName(e->docDetail()->docName());
    download->setStatus(5);
    download->setRev(e->docDetail()->rev());
    download->setDataSize(static_cast<std::int64_t>(bytes.size()));
    download->setCachePath(relative);
    e->setDocDownload(download);
  }
  static ui::ImagePtr renditionOf(const std::shared_ptr<DocRelation>& e) {
    auto preview = e->docPreview();
    if (!preview || !preview->cachePath()) return nullptr;
    return ui::Image::imageWithContentsOfFile(pathOf(*preview->cachePath()));
  }
  std::size_t renditionsAskedFor(const std::shared_ptr<DocRelation>& e) {
    std::size_t n = 0;
    // The browser rows' own thumbnails are square; a page's rendition is
    // asked at three times the screen's sides.
    for (const auto& request : server().vlsp().requestsFor("/file", "thumbnail"))
      if (request.json["docid"].stringValue() == e->docID() &&
          request.json["width"].integerValue() != request.json["height"].integerValue())
        ++n;
    return n;
  }
  static std::shared_ptr<KMFileCell> page(const std::shared_ptr<KMPreviewViewController>& pager, std::size_t index) {
    return std::dynamic_pointer_cast<KMFileCell>(pager->collectionView()->cellForItemAtIndexPath(
        ui::IndexPath::indexPathForItem_inSection(static_cast<std::int64_t>(index), 0)));
  }

  std::shared_ptr<yvCategoryTableViewController> media;
};

// The pager's rendition as a person meets the network's stops, the
// network's changes through the application delegate's handler: over
// mobile data with Wi-Fi only on it is fetched and shown as on Wi-Fi (the
// setting holds the transfer lists); a network lost in the middle of its
// answer shows the page's notice within a second, the record failed, and
// the dropped answer changes nothing; once the network is back, the picture
// opened again (its failed page first takes the record back to asking) is
// fetched anew, to the server's bytes.
enum class OldRenditionStop { MobileWithWiFiOnly, NetworkLost };

struct OldRenditionStopRow {
  OldRenditionStop way;
  const char* name;
  const char* picture;
  std::size_t page;
};

constexpr OldRenditionStopRow kOldRenditionStopRows[] = {
    {OldRenditionStop::MobileWithWiFiOnly, "MobileWithWiFiOnly", "p1.png", 0},
    {OldRenditionStop::NetworkLost, "NetworkLost", "p5.png", 4},
};

TEST_F(OldPagerTest, EveryNetworkStopOfTheRenditionShowsItselfWithinASecondAndThePictureComesAfter) {
  auto delegate = std::dynamic_pointer_cast<AppDelegate>(ui::makeApplicationDelegate("AppDelegate"));
  ASSERT_TRUE(delegate);
  const auto networkBecomes = [&](ns::NetworkKind kind) {
    delegate->oldVersionReachabilityChanged(corvane::test::networkBecomes(kind));
    ns::RunLoop::main().drain();
  };
  const auto aSecond = [] {
    for (int tenth = 0; tenth < 10; ++tenth) {
      ns::Clock::advance(0.1);
      ns::RunLoop::main().drain();
      ui::Automation::settle();
    }
  };
  for (const OldRenditionStopRow& row : kOldRenditionStopRows) {
    SCOPED_TRACE(row.name);
    auto e = file(row.picture);
    std::shared_ptr<KMPreviewViewController> pager;
    const auto shown = [&] {
      auto cell = pager ? page(pager, row.page) : nullptr;
      return cell && cell->imageView() && cell->imageView()->image() &&
             cell->imageView()->superview() == cell->scrollView() &&
             !(cell->noticeView() && cell->noticeView()->superview());
    };
    if (row.way == OldRenditionStop::MobileWithWiFiOnly) {
      store->setSWifiOnly(true);
      networkBecomes(ns::NetworkKind::Cellular);
      pager = open(row.picture);
      ASSERT_TRUE(pager);
      untilSettled(e);
      aSecond();
      EXPECT_EQ(previewStatus(e), 2) << "Wi-Fi only holds no rendition";
    } else {
      // The earlier row's probe ends first: its late answer would tell the
      // server reachable after the loss below, and the failed page would ask
      // again.
      ui::Automation::settleTransfers();
      {
        auto held = server().vlsp().hold("/file", "thumbnail");
        pager = open(row.picture);
        ASSERT_TRUE(pager);
        ASSERT_TRUE(held.runMainUntilHeld(1));
        networkBecomes(ns::NetworkKind::None);
        held.drop();
        untilSettled(e);
        aSecond();
        EXPECT_EQ(previewStatus(e), 3) << "the record holds the failure";
        EXPECT_FALSE(shown());
        auto cell = page(pager, row.page);
        ASSERT_TRUE(cell && cell->noticeView());
        EXPECT_TRUE(cell->noticeView()->superview()) << "the page's notice";
        EXPECT_NE(ui::Automation::screenTree().find(gallery::kCannotPreview), std::string::npos)
            << ui::Automation::screenTree();
      }
      aSecond();
      EXPECT_EQ(previewStatus(e), 3) << "nothing comes of the dropped answer";
      const std::size_t before = renditionsAskedFor(e);
      networkBecomes(ns::NetworkKind::WiFi);
      // The server is reachable once its ping is answered, which on a busy
      // machine may take longer than the drain above.
      ui::Automation::settleTransfers();
      // The failed page's next fill with the server reachable takes the
      // record back to asking; the fill after it asks.
      pager = open(row.picture);
      ASSERT_TRUE(pager);
      aSecond();
      EXPECT_EQ(previewStatus(e), 1);
      pager = open(row.picture);
      ASSERT_TRUE(pager);
      ns::RunLoop::main().runUntil([&] { return previewStatus(e) == 2; });
      aSecond();
      EXPECT_GT(renditionsAskedFor(e), before) << "fetched anew";
    }
    ui::Automation::settleTransfers();
    ui::Automation::settle();
    EXPECT_TRUE(shown()) << ui::Automation::screenTree();
    ASSERT_TRUE(e->docPreview() && e->docPreview()->cachePath());
    EXPECT_TRUE(server().matchesHostedContent(*e->docID(), pathOf(*e->docPreview()->cachePath())));
    store->setSWifiOnly(false);
    networkBecomes(ns::NetworkKind::WiFi);
  }
}

TEST_F(OldPagerTest, OpensAtThePictureAndTitlesEachPageItSettlesOn) {
  auto pager = open("p3.png");
  ASSERT_TRUE(pager);
  const double width = pager->collectionView()->frame().width();
  EXPECT_EQ(width, 375 + 20);
  EXPECT_EQ(pager->titleView()->text(), "3 of 5 p3.png");
  EXPECT_EQ(pager->collectionView()->contentOffset().x, 2 * width);
  EXPECT_EQ(pager->indexCurrent(), 2u);

  // A swipe of most of a page: the strip settles on the next one.
  ui::Automation::scroll(pager->collectionView(), {width * 0.6, 0});
  ui::Automation::settle();
  EXPECT_EQ(pager->titleView()->text(), "4 of 5 p4.png");
  EXPECT_EQ(pager->indexCurrent(), 3u);
}

// A closed pager is not kept by the store, nor what it showed.
TEST_F(OldPagerTest, AClosedPagerGoesWithItsPages) {
  std::weak_ptr<KMPreviewViewController> closed;
  {
    auto pager = open("p3.png");
    ASSERT_TRUE(pager);
    closed = pager;
    tab->presentedViewController()->dismissViewControllerAnimated_completion(false, nullptr);
  }
  ui::Automation::settle();
  ui::Automation::finishAnimations();
  ns::RunLoop::main().drain();
  EXPECT_FALSE(store->previewViewController());
  EXPECT_TRUE(closed.expired());
}

TEST_F(OldPagerTest, APageWithoutADetailRecordIsTitledWithAnEmptyName) {
  auto bare = treerecords::node(context, "bare-picture", "bare.png", 10, nullptr);
  bare->setDocDetail(nullptr);
  auto first = file("p1.png");
  store->setPreviewArray(KMData::Records{first, bare});
  auto pager = KMPreviewViewController::init();
  pager->setPreviewDocRelation(first);
  auto stack = std::make_shared<ui::NavigationController>();
  stack->pushViewController_animated(pager, false);
  stack->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
  tab->presentViewController_animated_completion(stack, false, nullptr);
  ui::Automation::settle();
  EXPECT_EQ(pager->titleView()->text(), "1 of 2 p1.png");

  ui::Automation::scroll(pager->collectionView(), {pager->collectionView()->frame().width() * 0.6, 0});
  ui::Automation::settle();
  EXPECT_EQ(pager->titleView()->text(), "2 of 2 ");
}

TEST_F(OldPagerTest, ADownloadedPictureIsConvertedOnceAndItsRenditionKeptWhileTheRevisionHolds) {
  auto e = file("p2.png");
  giveCopy(e, pictureBytes(40, 30));
  auto pager = open("p2.png");
  ASSERT_TRUE(pager);
  untilSettled(e);
  ASSERT_EQ(previewStatus(e), 2);
  auto rendition = renditionOf(e);
  ASSERT_TRUE(rendition);
  EXPECT_EQ(rendition->pixelWidth(), 40);
  EXPECT_EQ(renditionsAskedFor(e), 0u) << "the copy is converted, the server not asked";

  // A rendition of other dimensions in its place: a second conversion would
  // write the copy's 40 x 30 over it.
  std::ofstream(pathOf(*e->docPreview()->cachePath()), std::ios::binary | std::ios::trunc) << pictureBytes(8, 4);
  pager = open("p2.png");
  ASSERT_TRUE(pager);
  ui::Automation::settle();
  ASSERT_TRUE(page(pager, 1));
  ASSERT_TRUE(page(pager, 1)->imageView());
  EXPECT_EQ(page(pager, 1)->imageView()->image()->pixelWidth(), 8);
  EXPECT_EQ(renditionOf(e)->pixelWidth(), 8);
  EXPECT_TRUE(store->convertArr().empty());
  EXPECT_EQ(renditionsAskedFor(e), 0u);

}

TEST_F(OldPagerTest, AConversionAnEarlierGalleryLeftRunningDoesNotHoldThisOnesBack) {
  // The earlier gallery went away mid-conversion: its end reached nobody
  // and the store still says a conversion runs.
  auto stale = file("p1.png");
  store->setConvertArr({stale});
  store->setIsConvertting(true);
  auto e = file("p2.png");
  giveCopy(e, pictureBytes(40, 30));
  auto pager = open("p2.png");
  ASSERT_TRUE(pager);
  untilSettled(e);
  EXPECT_EQ(previewStatus(e), 2);
  ASSERT_TRUE(renditionOf(e));
  EXPECT_EQ(renditionOf(e)->pixelWidth(), 40);
  EXPECT_FALSE(store->isConvertting());
  EXPECT_TRUE(store->convertArr().empty());
}

TEST_F(OldPagerTest, TheConversionScalesByTheRecordedSize) {
  struct Case {
    std::int64_t bytes;
    int width;  // of a 100 x 50 picture
  };
  const Case cases[] = {{12000000, 20}, {1048576, 100}, {1048577, 60}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    auto e = file("p4.png");
    e->setDocPreview(nullptr);
    giveCopy(e, pictureBytes(100, 50));
    e->docDetail()->setDataSize(c.bytes);
    open("p4.png");
    untilSettled(e);
    ASSERT_EQ(previewStatus(e), 2);
    EXPECT_EQ(renditionOf(e)->pixelWidth(), c.width);
  }
}

TEST_F(OldPagerTest, ConvertsOnlyWithFiftyMebibytesFree) {
  struct Case {
    std::int64_t free;
    bool converts;
  };
  for (const auto& c : {Case{52428799, false}, Case{52428800, true}}) {
    SCOPED_TRACE(c.free);
    auto e = file("p5.png");
    e->setDocPreview(nullptr);
    giveCopy(e, pictureBytes(40, 30));
    KMData::setFreeDiskSpaceForTesting(c.free);
    auto pager = open("p5.png");
    ASSERT_TRUE(pager);
    ns::RunLoop::main().runUntil([&] { return !c.converts || previewStatus(e) > 1; });
    ui::Automation::settle();
    EXPECT_EQ(previewStatus(e), c.converts ? 2 : 0);
    EXPECT_TRUE(store->convertArr().empty());
    EXPECT_EQ(renditionsAskedFor(e), 0u);
    // Without room the small copy itself is shown.
    ASSERT_TRUE(page(pager, 4));
    ASSERT_TRUE(page(pager, 4)->imageView());
    EXPECT_TRUE(page(pager, 4)->imageView()->image());
  }
}

TEST_F(OldPagerTest, ThePageAskedLastIsConvertedFirst) {
  auto pager = open("p1.png");
  ASSERT_TRUE(pager);
  std::vector<std::shared_ptr<DocRelation>> asked;
  for (const char* name : {"p2.png", "p3.png", "p4.png"}) {
    auto e = file(name);
    giveCopy(e, pictureBytes(40, 30));
    asked.push_back(e);
  }
  // p2 starts at once; p3 and p4 wait, and p4, asked last, goes next.
  for (const auto& e : asked) pager->startDownloadOrGetThumbnailAndPreview_isNeedDownload(e, false);
  ns::RunLoop::main().runUntil([&] { return previewStatus(asked[2]) > 1; });
  EXPECT_EQ(previewStatus(asked[0]), 2);
  EXPECT_EQ(previewStatus(asked[1]), 1);
  untilSettled(asked[1]);
  EXPECT_EQ(previewStatus(asked[1]), 2);
  EXPECT_TRUE(store->convertArr().empty());
  EXPECT_FALSE(store->isConvertting());
}

// The device turned as a person holds it: once the turn has ended, the
// pages, the strip and the bar take the turned screen and the picture stays
// whole at its centre, and back again upright.
TEST_F(OldPagerTest, TurningThePhoneLaysThePagesOutForTheNewScreenAndKeepsThePicture) {
  auto pager = open("p3.png");
  ASSERT_TRUE(pager);
  untilSettled(file("p3.png"));
  ASSERT_TRUE(pager->collectionView() && pager->navigationBar());
  turntest::expectPhoneGalleryTurnsAndBack(*pager->collectionView(), *pager->flowLayout(), *pager->navigationBar(), 2,
                                           pictures_.path(), "old-pager");
  EXPECT_EQ(pager->titleView()->text(), "3 of 5 p3.png");
}

// A page still waiting for its rendition shows the busy indicator at the
// middle of the screen; turned, the indicator moves to the middle of the
// turned screen, and back again upright.
TEST_F(OldPagerTest, TurningThePhoneCentresTheBusyIndicatorOnTheTurnedScreen) {
  auto held = server().vlsp().hold("/file", "thumbnail");
  auto pager = open("p3.png");
  ASSERT_TRUE(pager);
  // Settled on the next page, whose rendition is held.
  ui::Automation::scroll(pager->collectionView(), {pager->collectionView()->frame().width() * 0.6, 0});
  ui::Automation::settle();
  ASSERT_EQ(pager->indexCurrent(), 3u);
  auto window = ui::Application::sharedApplication().keyWindow();
  ASSERT_TRUE(window);
  auto indicator = [&]() -> std::shared_ptr<ui::ActivityIndicatorView> {
    for (const auto& subview : window->subviews())
      if (auto found = std::dynamic_pointer_cast<ui::ActivityIndicatorView>(subview)) return found;
    return nullptr;
  };
  ASSERT_TRUE(indicator()) << "the page waits without its busy indicator";
  for (auto held : {ui::DeviceOrientation::LandscapeLeft, ui::DeviceOrientation::Portrait}) {
    SCOPED_TRACE(static_cast<int>(held));
    turntest::holdDevice(held);
    ASSERT_TRUE(indicator());
    EXPECT_TRUE(indicator()->isAnimating());
    const ui::Point middle{window->bounds().width() / 2, window->bounds().height() / 2};
    EXPECT_EQ(indicator()->center().x, middle.x);
    EXPECT_EQ(indicator()->center().y, middle.y);
  }
  held.drop();
}

TEST_F(OldPagerTest, ALongPressOffersTheAlbumAndOnlyItsButtonSaves) {
  ph::PhotoLibrary::setAuthorizationStatus(ph::AuthorizationStatus::Authorized);
  struct Case {
    std::int64_t button;
    std::size_t saved;
  };
  for (const auto& c : {Case{0, 0}, Case{1, 1}}) {
    SCOPED_TRACE(c.button);
    auto e = file("p2.png");
    if (!e->docDownload()) giveCopy(e, pictureBytes(40, 30));
    auto pager = open("p2.png");
    ASSERT_TRUE(pager);
    untilSettled(e);
    auto shown = page(pager, 1);
    ASSERT_TRUE(shown && shown->imageView());
    const std::size_t before = ph::PhotoLibrary::sharedPhotoLibrary()->fetchAllAssets().size();
    ui::Automation::longPress(shown->imageView());
    ns::RunLoop::main().drain();
    auto sheet = SingleAlertView::sharedAlertView()->actionSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->buttonTitleAtIndex(1), store->getLocalizableStringForKey_withTable("保存到本地相册"));
    // Offline the current copy goes to the album at once.
    store->setSIsAvailableNetwork(false);
    sheet->tapButtonAtIndex(c.button);
    ns::RunLoop::main().drain();
    ui::Automation::settle();
    EXPECT_EQ(ph::PhotoLibrary::sharedPhotoLibrary()->fetchAllAssets().size(), before + c.saved);
    store->setSIsAvailableNetwork(true);
  }
}

class OldPadPagerTest : public OldPagerTest {
 protected:
  void SetUp() override {
    OldPagerTest::SetUp();
    viewtest::usePad();
    pane = std::make_shared<DetailNavigationControllerCore>();
    split = std::make_shared<openSplitViewController>();
    split->setViewControllers({tab, pane});
    showWindow(split);
    ui::Automation::settle();
  }
  std::shared_ptr<DetailNavigationControllerCore> pane;
  std::shared_ptr<openSplitViewController> split;
};

TEST_F(OldPadPagerTest, TheCloseButtonEmptiesTheListAndALateRenditionChangesNothing) {
  auto held = server().vlsp().hold("/file", "thumbnail");
  auto e = file("p3.png");
  auto pager = open("p3.png");
  ASSERT_TRUE(pager);
  EXPECT_EQ(pane->viewControllers(), (std::vector<std::shared_ptr<ui::ViewController>>{pager}));
  EXPECT_EQ(pager->collectionView()->frame().width(), 1024 - 320 + 20);
  // The list's rows may still be fetching their own thumbnails: the hold
  // catches those too, so wait for the page's rendition among them.
  for (std::size_t n = 1; renditionsAskedFor(e) == 0; ++n) ASSERT_TRUE(held.runMainUntilHeld(n));
  ASSERT_EQ(previewStatus(e), 1);

  ASSERT_TRUE(pager->closeButton());
  ui::Automation::tap(pager->closeButton());
  ns::RunLoop::main().drain();
  ui::Automation::settle();
  EXPECT_TRUE(store->previewArray().empty());
  EXPECT_FALSE(pager->collectionView());
  EXPECT_FALSE(pager->navigationBar()->isHidden());
  EXPECT_TRUE(pager->navigationBar()->rightBarButtonItems().empty());
  const auto shown = pager->view()->subviews();
  const auto recents = KMRecentFileManager::sharedInstance()->recentFiles();

  held.release();
  untilSettled(e);
  EXPECT_EQ(previewStatus(e), 2);
  ns::RunLoop::main().drain();
  ui::Automation::settle();
  EXPECT_FALSE(pager->collectionView());
  EXPECT_EQ(pager->view()->subviews(), shown);
  EXPECT_EQ(KMRecentFileManager::sharedInstance()->recentFiles(), recents);
  EXPECT_EQ(pane->viewControllers(), (std::vector<std::shared_ptr<ui::ViewController>>{pager}));
}

TEST_F(OldPadPagerTest, CollapsingTheSplitViewWidensThePagesAndKeepsThePicture) {
  auto pager = open("p3.png");
  ASSERT_TRUE(pager);
  EXPECT_EQ(pager->navigationBar()->frame().width(), 1024 - 321);
  ui::Automation::tap(split->collapseBarButton());
  ns::RunLoop::main().drain();
  ui::Automation::settle();
  ASSERT_TRUE(split->isCollapsed());
  EXPECT_EQ(pager->flowLayout()->itemSize().width, 1024);
  EXPECT_EQ(pager->collectionView()->frame(), ui::RectMake(-10, 0, 1044, 768));
  EXPECT_EQ(pager->collectionView()->contentOffset().x, 2 * 1044);
  EXPECT_EQ(pager->navigationBar()->frame().width(), 1024);
  EXPECT_EQ(pager->navigationBar()->rightBarButtonItems().size(), 1u);
  EXPECT_EQ(pager->titleView()->text(), "3 of 5 p3.png");
}

}  // namespace
}  // namespace oldpagertest
