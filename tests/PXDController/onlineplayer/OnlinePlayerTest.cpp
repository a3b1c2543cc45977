// The online player view and screen with real media from the local Corvane
// on the virtual clock: readiness, progress and its texts, the fall-back to
// SD, rendition changes and their position, failures, the end, and the
// controls' taps and drags; the screen on the phone and in the pad's pane.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

#include "PXDController/PXD_PlayerModule/PXDAVPlayerController.h"
#include "common/views/DetailNavigationController.h"
#include "common/views/openSplitViewController.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kits/spinner/MaterialSpinner.h"
#include "platform/media/AudioPlayer.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Screen.h"
#include "tests/common/preview/PlayerTurning.h"
#include "tests/common/views/ViewFixture.h"
#include "tests/newgen/StoreOnTestServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestCorvane.h"
#include "tests/support/media/PictureOnScreen.h"
#include "tests/support/media/TestMedia.h"

namespace {

class OnlinePlayer : public viewtest::ScreenTest {
 protected:
  void SetUp() override {
    viewtest::ScreenTest::SetUp();
    usePackage("Corvane");
    server_ = std::make_unique<corvane::test::TestCorvane>();
    server_->addConfigResources();
    server_->addEntryResources();
    server_->addMediaResources();
    server_->addPlayAddressResources();
    store = PXDData::sharedInstance();
    corvane::test::pointStoreAtServerSignedInAsAlice(*server_, *store, [this](const std::string& t, const std::string&) {
      std::lock_guard lock(noticeMutex_);
      notices_.push_back(t);
    });
    auto& org = server_->organisation();
    library = org.librariesOf(org.userByAccount("alice")->id).front().docid;
    clip = addMedia("clip.mp4", corvane::test::testMedia({.seconds = 20}));
    ui::Device::currentDevice().setValue_forKey(ns::Value(1), "orientation");
    ui::Screen::mainScreen().setBrightness(0.5);
  }
  void TearDown() override {
    if (view) view->stop();
    view.reset();
    PXDRequestManager::sharedManager()->cancelAllRequests();
    ns::RunLoop::main().drain();
    // Unmade when the set-up stopped early (a server that cannot start).
    if (store) store->setNoticePresenter(nullptr);
    server_.reset();
    viewtest::ScreenTest::TearDown();
    ns::Bundle::setMainBundlePath("");
  }
  // A package of the test's own, the edition named.
  void usePackage(const std::string& appName) {
    auto config = ns::dictionaryWithContentsOfFile(std::string(CORVANE_RESOURCES_DIR) + "/config.plist");
    ASSERT_TRUE(config);
    config->set("APPName", appName);
    ASSERT_TRUE(ns::writeToFile_atomically(ns::Value(*config), package_.file("config.plist")));
    for (const char* table : {"en", "zh-Hans", "zh-Hant"}) {
      std::filesystem::create_directories(package_.file(std::string(table) + ".lproj"));
      std::filesystem::copy_file(std::string(CORVANE_RESOURCES_DIR) + "/" + table + ".lproj/Localizable.strings",
                                 package_.file(std::string(table) + ".lproj/Localizable.strings"),
                                 std::filesystem::copy_options::overwrite_existing);
    }
    ns::Bundle::setMainBundlePath(package_.path());
  }
  std::string addMedia(const std::string& name, const corvane::test::PlayMedia& media) {
    auto docid = server_->organisation().addFile(library, name, media.file).docid;
    server_->setPlayMedia(docid, media);
    return docid;
  }
  // The address the open road builds for a new server.
  ns::URL addressOf(const std::string& docid) {
    return *ns::URL::URLWithString(store->getPlayUrlWithDocid_withObjectStorgeUseHttps(docid, false));
  }
  // A player view filling the phone's screen, as the screen makes it.
  std::shared_ptr<PXDAVPlayerView> playerFor(const std::string& docid, bool existSD = true, bool music = false) {
    view = PXDAVPlayerView::initWithFrame(ui::Screen::mainScreen().bounds());
    // Follows the window when the interface turns, as the screen's own view does.
    view->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth | ui::AutoresizingMask::FlexibleHeight);
    view->setIsMusic(music);
    view->setVideoTitle("clip\n.mp4");
    view->setDocid(docid);
    view->setUrl(addressOf(docid));
    view->setExistSD(existSD);
    rootView()->addSubview(view);
    view->adjustLayoutsubViews();
    view->playWith(view->url());
    return view;
  }
  bool ready() const {
    auto item = view->player() ? view->player()->currentItem() : nullptr;
    return item && item->status() == media::PlayerItemStatus::ReadyToPlay;
  }
  double position() const { return view->player() ? view->player()->currentTime().seconds() : -1; }
  static void waitUntil(const std::function<bool()>& condition) { ns::RunLoop::main().runUntil(condition); }
  // The clock in small steps, as a running program sees it.
  static void play(double seconds) {
    for (; seconds > 1e-9; seconds -= 0.25) ns::Clock::advance(std::min(seconds, 0.25));
    ns::RunLoop::main().drain();
  }
  void playUntilReady() {
    waitUntil([&] { return ready() && view->isPlaying(); });
  }
  std::vector<std::string> notices() {
    ns::RunLoop::main().drain();
    std::lock_guard lock(noticeMutex_);
    return notices_;
  }
  std::size_t sdAsked() {
    std::size_t n = 0;
    for (const auto& r : server_->vlsp().requestsFor("/file", "playinfo")) n += r.json["definition"] == ns::Value("sd");
    return n;
  }
  bool spinning() const { return view->activity() && view->activity()->isAnimating(); }

  corvane::test::TempDir package_;
  corvane::test::TempDir pictures_;
  std::unique_ptr<corvane::test::TestCorvane> server_;
  std::shared_ptr<PXDData> store;
  std::string library, clip;
  std::shared_ptr<PXDAVPlayerView> view;
  std::mutex noticeMutex_;
  std::vector<std::string> notices_;
};

// The screen's picture shows the frame being played, fitted into the view;
// black before the first and around the picture.
TEST_F(OnlinePlayer, TheScreensPictureShowsTheFrameBeingPlayed) {
  playerFor(clip);
  const ui::Point middle{view->bounds().width() / 2, view->bounds().height() / 2};
  auto blackAt = [](ui::Point p) {
    auto screen = ui::Automation::screenImage();
    const ui::Color c = screen->colorAtPixel(static_cast<int>(p.x * screen->scale()), static_cast<int>(p.y * screen->scale()));
    return c.red() + c.green() + c.blue() < 0.05;
  };
  EXPECT_TRUE(blackAt(middle)) << "before the first frame";
  playUntilReady();
  play(1.5);
  corvane::test::expectTheScreenShowsThePlay(
      middle, [&] { return view->player()->currentItem()->currentPicture(); }, play);
  // The 4:3 picture fills the phone's width: above it the view is black.
  EXPECT_TRUE(blackAt({middle.x, middle.y - view->bounds().width() * 3 / 8 - 10}));
}

TEST_F(OnlinePlayer, BecomesReadyPlaysAndKeepsItsTextsInStepEachSecond) {
  playerFor(clip);
  EXPECT_TRUE(spinning());
  EXPECT_FALSE(view->playerLayer().player()) << "the picture waits for readiness";
  playUntilReady();
  EXPECT_EQ(view->playerLayer().player(), view->player());
  EXPECT_NEAR(view->dur(), 20, 0.2);
  // The whole seconds of the duration.
  EXPECT_EQ(view->remainingTimeLabel()->text(), view->dur() >= 20 ? "00:20" : "00:19");
  EXPECT_EQ(view->currentTimeLabel()->text(), "00:00");
  EXPECT_FALSE(view->startBtn()->isSelected());
  EXPECT_TRUE(view->playBtn()->isHidden());
  play(3.1);
  EXPECT_NEAR(position(), 3.1, 0.1);
  EXPECT_EQ(view->currentTimeLabel()->text(), "00:03");
  EXPECT_NEAR(view->sliderView()->value(), 3.0 / view->dur(), 1e-4);
  EXPECT_FALSE(spinning()) << "off from the first second on";
  // The phone's bars: the title without its line break.
  EXPECT_EQ(view->videoName()->text(), "clip.mp4");
  EXPECT_TRUE(notices().empty());
}

TEST_F(OnlinePlayer, TheStartButtonPausesAndResumes) {
  playerFor(clip);
  playUntilReady();
  play(2);
  ui::Automation::tap(view->startBtn());
  EXPECT_FALSE(view->isPlaying());
  EXPECT_TRUE(view->startBtn()->isSelected());
  const double held = position();
  play(2);
  EXPECT_DOUBLE_EQ(position(), held);
  ui::Automation::tap(view->startBtn());
  play(1);
  EXPECT_TRUE(view->isPlaying());
  EXPECT_GT(position(), held + 0.9);
}

// The original does not become ready in time: exactly at the limit of
// buffering changes while it is not ready (7, 30 in the cloud edition), and
// once, the SD rendition is asked for.
struct EditionCase {
  const char* appName;
  std::int64_t limit;
};

class FallBack : public OnlinePlayer, public testing::WithParamInterface<EditionCase> {};

TEST_P(FallBack, ComesAtTheLimitOfBufferingChangesWhileNotReadyAndOnce) {
  usePackage(GetParam().appName);
  const std::string longClip = addMedia("long.mp4", corvane::test::testMedia({.seconds = 130}));
  // Slowly at first, so that the item can be told to wait for more media
  // than it reads ahead (30 s) before it is ready: it never is.
  server_->vlsp().answerSlowly("/file", "play", 2000, std::chrono::milliseconds(10));
  playerFor(longClip);
  std::shared_ptr<media::PlayerItem> original;
  std::size_t changes = 0;
  const std::int64_t limit = GetParam().limit;
  waitUntil([&] {
    auto item = view->player() ? view->player()->currentItem() : nullptr;
    if (item && !original) {
      original = item;
      EXPECT_EQ(item->status(), media::PlayerItemStatus::Unknown);
      item->setPreferredForwardBufferDuration(1000);
      server_->vlsp().clearFaults();
      // Runs after the view's own observation of each change.
      item->addObserver_forKeyPath(this, media::PlayerItemKeyLoadedTimeRanges, [&](const std::string&, media::PlayerItem&) {
        if (view->player()->currentItem() != original) return;
        ++changes;
        EXPECT_EQ(view->isSD(), view->prepareTime() >= limit) << view->prepareTime();
      });
    }
    return original != nullptr;
  });
  // Seeks before readiness change the buffered ranges too.
  double target = 10;
  while (!view->isSD()) {
    ASSERT_LE(view->prepareTime(), limit) << "no fall-back at the limit";
    // The seek may end after the loop has: its flag outlives the pass.
    auto done = std::make_shared<bool>(false);
    original->seekToTime_completionHandler(media::Time::makeWithSeconds(target, 600), [done](bool) { *done = true; });
    target = target == 10 ? 60 : 10;
    waitUntil([&] { return *done || view->isSD(); });
  }
  EXPECT_GE(changes, 1u);
  EXPECT_NE(original->status(), media::PlayerItemStatus::ReadyToPlay);
  ui::Automation::finishAnimations();
  waitUntil([&] { return sdAsked() == 1 && ready(); });
  EXPECT_EQ(notices(), std::vector<std::string>{"根据网络状况已为您切换至标清"});
  EXPECT_EQ(view->changeDefinitionBtn()->titleForState(ui::ControlState::Normal), std::optional<std::string>("标清"));
  play(3);
  EXPECT_EQ(sdAsked(), 1u) << "once";
  EXPECT_EQ(notices().size(), 1u);
  original->removeObserver_forKeyPath(this, media::PlayerItemKeyLoadedTimeRanges);
}

INSTANTIATE_TEST_SUITE_P(Editions, FallBack,
                         testing::Values(EditionCase{"Corvane", 7}, EditionCase{"PXC", 30}),
                         [](const testing::TestParamInfo<EditionCase>& info) {
                           return std::string(info.param.appName);
                         });

TEST_F(OnlinePlayer, ARenditionChangeResumesTheNewRenditionNearTheSecondItLeft) {
  const std::string longClip = addMedia("long.mp4", corvane::test::testMedia({.seconds = 130}));
  playerFor(longClip);
  playUntilReady();
  bool seeked = false;
  view->player()->seekToTime_completionHandler(media::Time::makeWithSeconds(125.7, 600), [&](bool f) { seeked = f; });
  waitUntil([&] { return seeked; });
  view->change_OD_SD(false);
  EXPECT_EQ(view->current(), 125);
  EXPECT_TRUE(view->isChangeDefinition());
  EXPECT_FALSE(view->isPlaying());
  ui::Automation::finishAnimations();
  waitUntil([&] { return sdAsked() == 1 && ready() && view->isPlaying(); });
  play(1.5);
  EXPECT_TRUE(view->isSD());
  EXPECT_GE(position(), 125);
  EXPECT_LT(position(), 127.6);
  EXPECT_FALSE(view->isChangeDefinition());
  EXPECT_EQ(view->changeDefinitionBtn()->titleForState(ui::ControlState::Normal), std::optional<std::string>("标清"));

  // The loaded rendition while it plays: nothing.
  const std::size_t asked = server_->vlsp().requestsFor("/file", "playinfo").size();
  view->change_OD_SD(false);
  ui::Automation::finishAnimations();
  ns::RunLoop::main().drain();
  EXPECT_EQ(server_->vlsp().requestsFor("/file", "playinfo").size(), asked);
  EXPECT_TRUE(view->isPlaying());
}

TEST_F(OnlinePlayer, AChangeAtTheStartRestoresNoPosition) {
  playerFor(clip);
  playUntilReady();
  view->change_OD_SD(false);
  EXPECT_FALSE(view->isChangeDefinition());
  ui::Automation::finishAnimations();
  waitUntil([&] { return sdAsked() == 1 && ready() && view->isPlaying(); });
  EXPECT_LT(position(), 1);
}

TEST_F(OnlinePlayer, WithoutAnSDRenditionNothingSwitches) {
  playerFor(clip, /*existSD=*/false);
  playUntilReady();
  view->change_OD_SD(false);
  ui::Automation::finishAnimations();
  EXPECT_EQ(notices(), std::vector<std::string>{"该视频没有此清晰度的版本"});
  EXPECT_FALSE(view->isSD());
  EXPECT_TRUE(view->isPlaying());
  EXPECT_EQ(sdAsked(), 0u);
}

// The data store has no address for the other rendition: the one playing
// goes on, and the view keeps naming it.
TEST_F(OnlinePlayer, ASwitchWithoutAnAddressKeepsPlaying) {
  playerFor(clip);
  playUntilReady();
  play(2);
  const ns::URL before = *view->url();
  server_->vlsp().answerError("/file", "playinfo", 500, 500000, "down");
  view->change_OD_SD(false);
  ui::Automation::finishAnimations();
  ns::RunLoop::main().drain();
  EXPECT_TRUE(view->isPlaying());
  EXPECT_FALSE(view->isSD());
  EXPECT_EQ(view->url()->absoluteString(), before.absoluteString());
  EXPECT_EQ(view->changeDefinitionBtn()->titleForState(ui::ControlState::Normal), std::optional<std::string>("高清"));
  const double at = position();
  play(1);
  EXPECT_GT(position(), at + 0.9);
}

// Without an SD rendition there is nothing to fall back to: a failing
// original ends as a failing SD rendition does.
TEST_F(OnlinePlayer, AFailingOriginalWithoutSDEndsAsAFailingSDDoes) {
  const std::string longClip = addMedia("long.mp4", corvane::test::testMedia({.seconds = 130}));
  server_->vlsp().answerSlowly("/file", "play", 2000, std::chrono::milliseconds(10));
  playerFor(longClip, /*existSD=*/false);
  std::shared_ptr<media::PlayerItem> original;
  waitUntil([&] {
    auto item = view->player() ? view->player()->currentItem() : nullptr;
    if (item && !original) {
      original = item;
      // Not ready before it has read further, which the server then refuses.
      item->setPreferredForwardBufferDuration(1000);
      server_->vlsp().clearFaults();
      server_->vlsp().failWith("/file", "play", 500, ns::Dictionary{{"errcode", 500000}, {"errmsg", "down"}});
    }
    return original && original->status() == media::PlayerItemStatus::Failed;
  });
  EXPECT_EQ(notices(), std::vector<std::string>{"连接超时，请稍后再试"});
  EXPECT_FALSE(spinning());
  EXPECT_FALSE(view->isSD());
  EXPECT_EQ(sdAsked(), 0u);
}

TEST_F(OnlinePlayer, TracksThatFailToLoadStopTheSpinnerAndSaySo) {
  corvane::test::PlayMedia broken;
  broken.file = corvane::test::corruptedMedia(corvane::test::testMedia({.seconds = 20}));
  const std::string docid = addMedia("broken.mp4", broken);
  playerFor(docid);
  EXPECT_TRUE(spinning());
  waitUntil([&] { return !notices().empty(); });
  EXPECT_EQ(notices(), std::vector<std::string>{"连接超时，请稍后再试"});
  EXPECT_FALSE(spinning());
  EXPECT_FALSE(view->player());
}

TEST_F(OnlinePlayer, AtTheEndStartIsRefusedAndTheBigButtonPlaysFromTheStart) {
  const std::string shortClip = addMedia("short.mp4", corvane::test::testMedia({.seconds = 3}));
  playerFor(shortClip);
  playUntilReady();
  play(4);
  EXPECT_FLOAT_EQ(view->sliderView()->value(), 1.0f);
  EXPECT_FALSE(view->playBtn()->isHidden());
  EXPECT_TRUE(view->startBtn()->isSelected());
  ui::Automation::tap(view->startBtn());
  play(1);
  EXPECT_FALSE(view->isPlaying()) << "play is refused at the end";
  ui::Automation::tap(view->playBtn());
  EXPECT_TRUE(view->playBtn()->isHidden());
  playUntilReady();
  EXPECT_LT(position(), 0.5);
  play(1.2);
  EXPECT_TRUE(view->isPlaying());
  EXPECT_EQ(view->currentTimeLabel()->text(), "00:01");
}

TEST_F(OnlinePlayer, AnInterruptionPausesAndItsEndLeavesThePause) {
  playerFor(clip);
  playUntilReady();
  media::AudioSession::sharedInstance().interrupt(media::AudioSessionInterruptionType::Began);
  ns::RunLoop::main().drain();
  EXPECT_FALSE(view->isPlaying());
  media::AudioSession::sharedInstance().interrupt(media::AudioSessionInterruptionType::Ended);
  ns::RunLoop::main().drain();
  play(1);
  EXPECT_FALSE(view->isPlaying());
}

TEST_F(OnlinePlayer, StopReleasesTheItemAndASecondStopIsHarmless) {
  auto idle = PXDAVPlayerView::initWithFrame(ui::RectMake(0, 0, 375, 667));
  idle->stop();
  EXPECT_FALSE(idle->player());
  playerFor(clip);
  playUntilReady();
  view->stop();
  EXPECT_FALSE(view->player()->currentItem());
  EXPECT_FALSE(view->playerLayer().player());
  EXPECT_TRUE(view->player()) << "the player stays";
  EXPECT_EQ(view->player()->timeObserverCount(), 0u);
  view->stop();
  EXPECT_FALSE(view->player()->currentItem());
}

// ---------------------------------------------------------------- the controls

TEST_F(OnlinePlayer, ADragIsDecidedAtThirtyPointsAndSeeksOneHundredEightySecondsAWidth) {
  const std::string longClip = addMedia("long.mp4", corvane::test::testMedia({.seconds = 130}));
  playerFor(longClip);
  // 1080 points wide: 60 points are 10 seconds.
  view->setFrame(ui::RectMake(0, 0, 1080, 667));
  view->adjustLayoutsubViews();
  playUntilReady();
  bool seeked = false;
  view->player()->seekToTime_completionHandler(media::Time::make(10, 1), [&](bool f) { seeked = f; });
  waitUntil([&] { return seeked; });
  // 29 points both ways: nothing. (The finger starts where the portrait
  // window shows the wide view.)
  ui::Automation::drag(view, {{200, 300}, {229, 329}});
  EXPECT_EQ(view->direction(), player::DragDirection::Undecided);
  EXPECT_TRUE(view->isPlaying());
  // 40 sideways and 40 down: a seek, sideways tested first.
  ui::Automation::drag(view, {{200, 300}, {260, 340}});
  EXPECT_EQ(view->direction(), player::DragDirection::Sideways);
  EXPECT_EQ(view->currentTimeLabel()->text(), "00:20");
  // The end of the drag plays, from there.
  waitUntil([&] { return view->isPlaying(); });
  EXPECT_NEAR(position(), 20, 0.6);
}

TEST_F(OnlinePlayer, UprightDragsSetTheVolumeOnTheRightAndTheBrightnessOnTheLeft) {
  playerFor(clip);
  ASSERT_TRUE(view->volumeViewSlider());
  view->volumeViewSlider()->setValue(0);
  ui::Automation::drag(view, {{300, 500}, {300, 350}});
  EXPECT_NEAR(media::AudioSession::sharedInstance().outputVolume(), 0.5, 1e-4);
  ui::Automation::drag(view, {{300, 500}, {300, 200}});
  EXPECT_NEAR(media::AudioSession::sharedInstance().outputVolume(), 1.0, 1e-4) << "300 points are the whole range";
  ui::Screen::mainScreen().setBrightness(0.5);
  ui::Automation::drag(view, {{60, 300}, {60, 360}});
  EXPECT_NEAR(ui::Screen::mainScreen().brightness(), 0.3, 1e-4);
  EXPECT_EQ(view->direction(), player::DragDirection::Upright);
}

TEST_F(OnlinePlayer, ATapInTheMiddleTogglesTheBarsAndATapOnABarDoesNot) {
  playerFor(clip);
  playUntilReady();
  ui::Automation::tap(view->bottomView());
  EXPECT_EQ(view->bottomView()->alpha(), 1);
  ui::Automation::tap(view);
  EXPECT_EQ(view->topView()->alpha(), 0);
  EXPECT_EQ(view->bottomView()->alpha(), 0);
  EXPECT_TRUE(ui::Application::sharedApplication().isStatusBarHidden());
  // Hidden bars keep their places: the tap there goes to nothing.
  const ui::Rect bar = view->bottomView()->frame();
  ui::Touch onBar(view, view->convertPoint_toView(ui::PointMake(bar.midX(), bar.midY()), nullptr));
  auto recognizers = view->gestureRecognizers();
  ASSERT_EQ(recognizers.size(), 1u);
  EXPECT_FALSE(view->gestureRecognizer_shouldReceiveTouch(*recognizers.front(), onBar));
  ui::Automation::tap(view);
  EXPECT_EQ(view->bottomView()->alpha(), 1);
  EXPECT_FALSE(ui::Application::sharedApplication().isStatusBarHidden());
}

TEST_F(OnlinePlayer, ThePhoneOffersTheDefinitionForVideoAndTheOtherPlayerForAudio) {
  playerFor(clip);
  EXPECT_FALSE(view->changeDefinitionBtn()->isHidden());
  EXPECT_EQ(view->thirdPlayerButton()->frame().width(), 0);
  // Nothing of the other-player button shows on screen, around where it stands.
  {
    const ui::Rect button = view->thirdPlayerButton()->convertRect_toView(view->thirdPlayerButton()->bounds(), nullptr);
    auto screen = ui::Automation::screenImage();
    ASSERT_TRUE(screen);
    const double scale = screen->scale();
    int bright = 0;
    for (double x = button.minX() - 30; x < button.minX() + 30; x += 0.5)
      for (double y = button.minY(); y < button.maxY(); y += 0.5) {
        const ui::Color c = screen->colorAtPixel(static_cast<int>(x * scale), static_cast<int>(y * scale));
        bright += c.red() > 0.6 && c.green() > 0.6 && c.blue() > 0.6;
      }
    EXPECT_EQ(bright, 0);
  }
  view->stop();
  playerFor(clip, true, /*music=*/true);
  EXPECT_TRUE(view->changeDefinitionBtn()->isHidden());
  EXPECT_EQ(view->thirdPlayerButton()->frame(), ui::RectMake(375 - 60, view->backBtn()->frame().minY() + 10, 52, 24));
  // A status bar of 20 points: a bottom bar of 49.
  EXPECT_EQ(view->bottomView()->frame().height(),
            ui::Application::sharedApplication().statusBarFrame().height() > 20 ? 83 : 49);
}

// The phone's bars by the status bar's height, as the device gives it: a
// bottom bar of 83 under a status bar taller than 20 points, else 49.
TEST_F(OnlinePlayer, TheBottomBarIsTallerUnderATallStatusBar) {
  struct Device {
    double width, height;
    double statusBar, bottomBar;
  };
  for (const Device& d : {Device{375, 667, 20, 49}, Device{375, 812, 44, 83}, Device{414, 896, 44, 83}}) {
    SCOPED_TRACE(std::to_string(d.width) + "x" + std::to_string(d.height));
    if (view) view->stop();
    viewtest::usePhone(d.width, d.height);
    showWindow(std::make_shared<ui::ViewController>());
    ASSERT_EQ(ui::Application::sharedApplication().statusBarFrame().height(), d.statusBar);
    playerFor(clip);
    EXPECT_EQ(view->bottomView()->frame(), ui::RectMake(0, d.height - d.bottomBar, d.width, d.bottomBar));
    EXPECT_EQ(view->topView()->frame(), ui::RectMake(0, 0, d.width, d.statusBar + 44));
  }
}

TEST_F(OnlinePlayer, TheDefinitionPanelNamesTheLoadedRenditionAndSwitches) {
  playerFor(clip);
  playUntilReady();
  ui::Automation::tap(view->changeDefinitionBtn());
  ui::Automation::finishAnimations();
  ASSERT_TRUE(view->changeDefinitionView());
  EXPECT_EQ(view->changeDefinitionView()->frame(), ui::RectMake(375 - 130, 0, 130, 667));
  EXPECT_EQ(view->bottomView()->alpha(), 0) << "the bars went with the button";
  ui::Automation::tap(view->sd_btn());
  ui::Automation::finishAnimations();
  EXPECT_FALSE(view->changeDefinitionView());
  waitUntil([&] { return sdAsked() == 1 && ready(); });
  EXPECT_TRUE(view->isSD());
}

TEST_F(OnlinePlayer, TheFullScreenButtonTurnsTheDevice) {
  playerFor(clip);
  ui::Automation::tap(view->fullScreen());
  EXPECT_EQ(ui::Device::currentDevice().orientation(), ui::DeviceOrientation::LandscapeLeft);
  ui::Automation::tap(view->fullScreen());
  EXPECT_EQ(ui::Device::currentDevice().orientation(), ui::DeviceOrientation::Portrait);
}

// ---------------------------------------------------------------- the screen

TEST_F(OnlinePlayer, ThePhonesScreenPlaysFullScreenAndTurnsFreely) {
  auto screen = std::make_shared<PXDAVPlayerController>();
  screen->setValue_forKey(ns::Value(addressOf(clip).absoluteString()), "url");
  screen->setValue_forKey(ns::Value("clip.mp4"), "videoTitle");
  screen->setValue_forKey(ns::Value(clip), "docid");
  screen->setValue_forKey(ns::Value(true), "existSD");
  screen->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
  window->rootViewController()->presentViewController_animated_completion(screen, false, nullptr);
  ui::Automation::settle();
  ASSERT_TRUE(screen->playerView());
  view = screen->playerView();
  EXPECT_FALSE(screen->navigationBar()) << "the player's own bar is the only one";
  EXPECT_FALSE(services->landscape) << "every orientation while it shows";
  EXPECT_EQ(view->docid(), clip);
  EXPECT_TRUE(view->existSD());
  playUntilReady();
  ui::Automation::tap(view->backBtn());
  ui::Automation::finishAnimations();
  EXPECT_TRUE(services->landscape);
  EXPECT_FALSE(screen->presentingViewController());
  EXPECT_FALSE(view->player()->currentItem()) << "the back button stopped it";
}

// The full-screen button turns the phone's screen to landscape, where the
// window, the status bar and the player's layout follow and the picture
// shows it; the second tap turns it back.
TEST_F(OnlinePlayer, TheFullScreenButtonTurnsThePhonesScreenAndBack) {
  playertest::addControlPictures(package_.path());
  auto screen = std::make_shared<PXDAVPlayerController>();
  screen->setValue_forKey(ns::Value(addressOf(clip).absoluteString()), "url");
  screen->setValue_forKey(ns::Value("clip.mp4"), "videoTitle");
  screen->setValue_forKey(ns::Value(clip), "docid");
  screen->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
  window->rootViewController()->presentViewController_animated_completion(screen, false, nullptr);
  ui::Automation::settle();
  view = screen->playerView();
  ASSERT_TRUE(view);
  playUntilReady();
  play(1.5);
  playertest::expectPhonePlayerTurnsAndBack(*view, pictures_.path(), "new-player");
}

class PadOnlinePlayer : public OnlinePlayer {
 protected:
  void SetUp() override {
    OnlinePlayer::SetUp();
    viewtest::usePad(1024, 768);
    detail = std::make_shared<DetailNavigationControllerCore>();
    split = std::make_shared<openSplitViewController>();
    split->setViewControllers({std::make_shared<ui::ViewController>(), detail});
    showWindow(split);
  }
  std::shared_ptr<DetailNavigationControllerCore> detail;
  std::shared_ptr<openSplitViewController> split;
};

TEST_F(PadOnlinePlayer, TheBarFollowsTheMasterColumnAndCloseEmptiesThePane) {
  auto screen = std::make_shared<PXDAVPlayerController>();
  screen->setValue_forKey(ns::Value(addressOf(clip).absoluteString()), "url");
  screen->setValue_forKey(ns::Value("clip.mp4"), "videoTitle");
  screen->setValue_forKey(ns::Value(clip), "docid");
  screen->setValue_forKey(ns::Value("rev-1"), "documentRev");
  detail->setViewControllers({screen});
  ui::Automation::settle();
  view = screen->playerView();
  ASSERT_TRUE(view && screen->navigationBar());
  EXPECT_EQ(screen->navigationBar()->frame().width(), 703);
  // The pad shows the definition button for online video, in the bottom bar.
  EXPECT_EQ(view->changeDefinitionBtn()->superview(), view->bottomView());
  playUntilReady();

  split->collapseBarButtonTapped(split->collapseBarButton());
  ui::Automation::finishAnimations();
  EXPECT_EQ(screen->navigationBar()->frame().width(), 1024);
  // Controls hidden while collapsed: the bar and the status bar go.
  ui::Automation::tap(view);
  EXPECT_TRUE(screen->navigationBar()->isHidden());
  EXPECT_TRUE(ui::Application::sharedApplication().isStatusBarHidden());
  ui::Automation::tap(view);

  ui::Automation::tap(screen->closeButton());
  ui::Automation::finishAnimations();
  ns::RunLoop::main().drain();
  EXPECT_FALSE(split->isCollapsed());
  EXPECT_EQ(screen->navigationBar()->frame().width(), 703);
  EXPECT_FALSE(view->player()->currentItem());
  EXPECT_FALSE(view->superview());
  EXPECT_TRUE(screen->navigationBar()->leftBarButtonItems().empty());
  EXPECT_TRUE(screen->navigationBar()->rightBarButtonItems().empty());
  EXPECT_FALSE(screen->valueForKey("documentRev").isString()) << "a later tap makes a new player";
  EXPECT_EQ(detail->viewControllers().size(), 1u) << "the empty screen stays";
}

// The pad's bars draw nothing outside their controls' bounds in each of its
// layouts (audio or video, online or a local file): the parts the pad lays
// out with no frame draw nothing at all, and the picture shows nothing of
// the full-screen button at the bottom bar's corner. Turning between the
// two landscapes keeps the screen, the pane and the layout.
TEST_F(PadOnlinePlayer, TheControlsDrawOnlyInsideTheirBoundsAndTheLandscapesKeepTheLayout) {
  playertest::addControlPictures(package_.path());
  playertest::expectPadLayoutsDrawInsideTheirBounds(*rootView(),
                                                    [](ui::Rect frame) { return PXDAVPlayerView::initWithFrame(frame); });

  auto screen = std::make_shared<PXDAVPlayerController>();
  screen->setValue_forKey(ns::Value(addressOf(clip).absoluteString()), "url");
  screen->setValue_forKey(ns::Value("clip.mp4"), "videoTitle");
  screen->setValue_forKey(ns::Value(clip), "docid");
  detail->setViewControllers({screen});
  ui::Automation::settle();
  view = screen->playerView();
  ASSERT_TRUE(view);
  playertest::expectPadPlayerKeepsItsLandscape(*view, pictures_.path(), "new-pad-player");
}

}  // namespace
