// The local media player on the virtual clock with real media: the controls
// in each playback state, the half-second refresh that stops at the end, a
// file no player can open, and the controls' drags, taps, rotation and the
// pad's bar and close.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PXDController/PXD_PlayerModule/PXDPlayerScreens.h"
#include "common/router/ModuleRouter.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/MediaPlayerKit.h"
#include "platform/media/VolumeView.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"
#include "shell/Target_NativePlayerModule.h"
#include "tests/common/preview/LocalPlayerTurning.h"
#include "tests/common/preview/PlayerTimes.h"
#include "tests/common/views/ViewFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/media/PictureOnScreen.h"
#include "tests/support/media/TestMedia.h"

namespace {

using State = media::MediaPlaybackState;

// Its duration is just short of 25 seconds: the total reads 00:24.
constexpr double kSeconds = 25;

class LocalPlayer : public viewtest::ScreenTest {
 protected:
  void SetUp() override {
    for (const char* name : {"white_back", "pause", "play", "brightness_bar", "bigPoint", "fullScreen", "unFullScreen",
                             "play_big", "movieForward", "movieBackward"}) {
      auto image = ui::Image::imageWithColor(ui::Color::whiteColor(), {10, 10}, 2);
      ASSERT_TRUE(image->writePNGToFile(package_.file(std::string(name) + "@2x.png")));
    }
    for (const char* language : {"en", "zh-Hans", "zh-Hant"}) {
      const std::string folder = std::string(language) + ".lproj";
      std::filesystem::create_directories(package_.file(folder));
      std::filesystem::copy_file(std::string(CORVANE_RESOURCES_DIR) + "/" + folder + "/Localizable.strings",
                                 package_.file(folder + "/Localizable.strings"));
    }
    ns::Bundle::setMainBundlePath(package_.path());
    viewtest::ScreenTest::SetUp();
    Target_NativePlayerModule::registerWithRouter();
    ui::Device::currentDevice().setValue_forKey(ns::Value(1), "orientation");
    ui::Application::sharedApplication().setStatusBarHidden(false);
    ui::Screen::mainScreen().setBrightness(0.5);
  }
  void TearDown() override {
    ui::Automation::finishAnimations();
    viewtest::ScreenTest::TearDown();
    ns::Bundle::setMainBundlePath("");
  }

  static const corvane::test::PlayMedia& clip() { return corvane::test::testMedia({.seconds = kSeconds}); }
  std::string writeFile(const std::string& name, const std::string& bytes) {
    std::ofstream(media_.file(name), std::ios::binary) << bytes;
    return ns::URL::fileURLWithPath(media_.file(name)).absoluteString();
  }
  // Made by the router, given its keys, presented full screen over the list
  // as the phone's browser does.
  std::shared_ptr<PXDVLCPlayController> present(const std::string& address) {
    auto screen = std::dynamic_pointer_cast<PXDVLCPlayController>(ModuleRouter::sharedInstance().Action_PXDVLCPlayController());
    EXPECT_TRUE(screen);
    screen->setValue_forKey(ns::Value(address), "url");
    screen->setValue_forKey(ns::Value("clip\n.mp4"), "videoTitle");
    screen->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
    window->rootViewController()->presentViewController_animated_completion(screen, false, nullptr);
    ui::Automation::settle();
    return screen;
  }
  // The clock in small steps, as a running program sees it.
  static void play(double seconds) {
    for (; seconds > 1e-9; seconds -= 0.1) {
      ns::Clock::advance(std::min(seconds, 0.1));
      ns::RunLoop::main().drain();
    }
  }
  // Waits for the engine's threads, the clock moving on when all wait.
  static void waitUntil(const std::function<bool()>& condition) { ns::RunLoop::main().runUntil(condition); }
  // Plays on once the engine has read the whole (short) clip ahead, so the
  // clock never runs past what was read.
  static void playing(const std::shared_ptr<media::MediaPlayer>& player) {
    waitUntil([&] { return player->playbackState() == State::Playing; });
    waitUntil([&] { return player->duration() > 0 && player->playableDuration() >= player->duration() - 0.05; });
  }
  // Plays to the end.
  static void toTheEnd(const std::shared_ptr<media::MediaPlayer>& player) {
    playing(player);
    play(player->duration() - player->currentPlaybackTime() + 0.2);
  }
  static std::string imageName(const std::shared_ptr<ui::Button>& button) {
    auto image = button ? button->imageForState(ui::ControlState::Normal) : nullptr;
    return image ? image->name() : std::string();
  }
  // A drag on the picture along points of the picture's coordinates.
  static void drag(const std::shared_ptr<PXDVLCPlayController>& screen, std::vector<ui::Point> path) {
    ui::Automation::drag(screen->vlcView(), path);
  }

  corvane::test::TempDir package_, media_, pictures_;
};

TEST_F(LocalPlayer, TheControlsFollowThePlaybackStates) {
  auto screen = present(writeFile("clip.mp4", clip().file));
  ASSERT_TRUE(screen && screen->mediaPlayer());
  EXPECT_EQ(media::AudioSession::sharedInstance().category(), media::AudioSessionCategoryPlayback);
  EXPECT_TRUE(media::AudioSession::sharedInstance().isActive());
  EXPECT_EQ(screen->videoName()->text(), "clip.mp4");
  auto player = screen->mediaPlayer();
  playing(player);
  ASSERT_EQ(player->playbackState(), State::Playing) << "prepared, it plays by itself";

  struct Row {
    State state;
    const char* startImage;
    bool bigPlayShown;
  };
  auto expectRow = [&](const Row& row, const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(player->playbackState(), row.state);
    EXPECT_EQ(imageName(screen->startBtn()), row.startImage);
    EXPECT_EQ(!screen->playBtn()->isHidden(), row.bigPlayShown);
  };
  play(1.7);
  expectRow({State::Playing, "pause", false}, "playing");
  EXPECT_EQ(screen->remainingTimeLabel()->text(), PXDVLCPlayController::getTime(static_cast<std::int64_t>(player->duration())));
  EXPECT_EQ(screen->remainingTimeLabel()->text(), "00:24");
  EXPECT_EQ(screen->currentTimeLabel()->text(), "00:01") << "the refresh follows the clock";

  ui::Automation::tap(screen->startBtn());
  play(0.6);
  expectRow({State::Paused, "play", false}, "paused by the button");
  const std::string pausedAt = screen->currentTimeLabel()->text();
  play(2);
  EXPECT_EQ(screen->currentTimeLabel()->text(), pausedAt) << "no refresh while paused";

  // The slider seeks when released, also while paused; the button is dead
  // while the thumb is held.
  screen->sliderStart();
  EXPECT_TRUE(screen->isSliding());
  screen->playOrStop();
  EXPECT_EQ(player->playbackState(), State::Paused);
  screen->sliderView()->setValue(3);
  screen->sliderEnd();
  play(0.2);
  EXPECT_NEAR(player->currentPlaybackTime(), 3, 0.2);

  ui::Automation::tap(screen->startBtn());
  play(0.3);
  expectRow({State::Playing, "pause", false}, "playing again");

  // The end: the big play button, "play", the slider at its end, the
  // current time equal to the total, and the refresh stops.
  toTheEnd(player);
  play(0.6);
  expectRow({State::Stopped, "play", true}, "ended");
  EXPECT_TRUE(screen->isStopedPlay());
  EXPECT_EQ(screen->sliderView()->value(), screen->sliderView()->maximumValue());
  EXPECT_EQ(screen->currentTimeLabel()->text(), screen->remainingTimeLabel()->text());
  screen->sliderView()->setValue(1);
  play(2);
  EXPECT_EQ(screen->sliderView()->value(), 1) << "a refresh still running would move the slider";

  // After the end a drag of the slider clears the stopped display.
  screen->sliderStart();
  screen->sliderView()->setValue(2);
  screen->sliderChange();
  EXPECT_EQ(screen->currentTimeLabel()->text(), "00:02");
  screen->sliderEnd();

  // From the stop the button plays again.
  ui::Automation::tap(screen->startBtn());
  play(0.3);
  expectRow({State::Playing, "pause", false}, "started from the stop");
  toTheEnd(player);
  play(0.2);
  ASSERT_FALSE(screen->playBtn()->isHidden());
  ui::Automation::tap(screen->playBtn());
  play(0.3);
  expectRow({State::Playing, "pause", false}, "the big play button");
}

TEST_F(LocalPlayer, TheScreenShowsTheFrameBeingPlayed) {
  auto screen = present(writeFile("clip.mp4", clip().file));
  auto player = screen->mediaPlayer();
  playing(player);
  play(1.5);
  const ui::Rect frame = screen->vlcView()->convertRect_toView(screen->vlcView()->bounds(), nullptr);
  corvane::test::expectTheScreenShowsThePlay(
      {frame.midX(), frame.midY()}, [&] { return player->currentPicture(); }, play);
}

TEST_F(LocalPlayer, AFileNoPlayerOpensEndsStoppedWithoutATotal) {
  auto screen = present(writeFile("broken.mp4", corvane::test::corruptedMedia(clip())));
  ASSERT_TRUE(screen && screen->mediaPlayer());
  waitUntil([&] { return !screen->playBtn()->isHidden(); });
  play(0.6);
  EXPECT_EQ(screen->mediaPlayer()->playbackState(), State::Stopped);
  EXPECT_FALSE(screen->playBtn()->isHidden());
  EXPECT_EQ(imageName(screen->startBtn()), "play");
  EXPECT_EQ(screen->remainingTimeLabel()->text(), "--:--");
  EXPECT_EQ(screen->sliderView()->maximumValue(), 1.0f);
  EXPECT_EQ(screen->sliderView()->value(), 0.0f);
  EXPECT_EQ(screen->currentTimeLabel()->text(), "00:00");
  EXPECT_TRUE(ui::Automation::findAll(ui::ViewQuery::className("UIAlertController")).empty());
}

TEST_F(LocalPlayer, SidewaysDragsSeekAndUprightDragsSetVolumeOrBrightness) {
  auto screen = present(writeFile("clip.mp4", clip().file));
  auto player = screen->mediaPlayer();
  playing(player);
  player->setCurrentPlaybackTime(1);
  play(0.2);
  const double w = screen->vlcView()->frame().width();
  const ui::Point start{w / 4, 200};

  // Less than 30 points both ways decides nothing.
  drag(screen, {start, {start.x + 29, start.y + 29}});
  EXPECT_EQ(screen->direction(), 2u);
  EXPECT_TRUE(screen->progressControl()->isHidden());

  // 40 right and 40 down at once: sideways wins.
  screen->touchesBeganWithPoint(start);
  screen->touchesMoveWithPoint({start.x + 40, start.y + 40});
  EXPECT_EQ(screen->direction(), 0u);
  EXPECT_FALSE(screen->progressControl()->isHidden());
  EXPECT_EQ(screen->backOrForwardImg()->image()->name(), "movieForward");
  ui::TouchSet none;
  screen->touchesCancelled_withEvent(none, nullptr);
  EXPECT_TRUE(screen->progressControl()->isHidden());

  // 60 points right of 00:10 shows 00:20 and the total; released, it seeks.
  player->setCurrentPlaybackTime(10);
  play(0.05);
  screen->touchesBeganWithPoint(start);
  screen->touchesMoveWithPoint({start.x + 600, start.y});
  EXPECT_EQ(screen->timeChangeLabel()->text(), "00:24/00:24") << "beyond the end: the total";
  screen->touchesMoveWithPoint({start.x + 60, start.y});
  EXPECT_EQ(screen->timeChangeLabel()->text(), "00:20/00:24");
  EXPECT_EQ(screen->changeToTime(), "00:20");
  screen->touchesEnded_withEvent(none, nullptr);
  EXPECT_TRUE(screen->progressControl()->isHidden());
  play(0.05);
  EXPECT_NEAR(player->currentPlaybackTime(), 20, 0.3);

  // Released at the second it started from: no seek.
  player->setCurrentPlaybackTime(5);
  play(0.05);
  screen->touchesBeganWithPoint(start);
  screen->touchesMoveWithPoint({start.x - 40, start.y});
  EXPECT_EQ(screen->backOrForwardImg()->image()->name(), "movieBackward");
  screen->touchesMoveWithPoint({start.x + 3, start.y});
  const double before = player->currentPlaybackTime();
  screen->touchesEnded_withEvent(none, nullptr);
  EXPECT_DOUBLE_EQ(player->currentPlaybackTime(), before);

  // Left beyond the start shows 00:00.
  screen->touchesBeganWithPoint(start);
  screen->touchesMoveWithPoint({start.x - 300, start.y});
  EXPECT_EQ(screen->timeChangeLabel()->text(), "00:00/00:24");
  screen->touchesCancelled_withEvent(none, nullptr);

  // Moves over the bottom bar are ignored, even with the bars hidden.
  ui::Automation::tap(screen->vlcView());
  EXPECT_EQ(screen->bottomView()->alpha(), 0);
  EXPECT_EQ(screen->topView()->alpha(), 0);
  EXPECT_TRUE(ui::Application::sharedApplication().isStatusBarHidden());
  const double barTop = screen->bottomView()->frame().origin.y;
  drag(screen, {{start.x, barTop + 5}, {start.x + 100, barTop + 5}});
  EXPECT_EQ(screen->direction(), 2u);
  // Two taps bring both bars back.
  ui::Automation::tap(screen->vlcView());
  EXPECT_EQ(screen->bottomView()->alpha(), 1);
  EXPECT_EQ(screen->topView()->alpha(), 1);
  EXPECT_FALSE(ui::Application::sharedApplication().isStatusBarHidden());

  // 300 points up: the full range; on the right half the volume, at the
  // middle and left of it the brightness.
  screen->volumeViewSlider()->setValue(0);
  ui::Screen::mainScreen().setBrightness(0);
  drag(screen, {{w * 3 / 4, 500}, {w * 3 / 4, 200}});
  EXPECT_FLOAT_EQ(screen->volumeViewSlider()->value(), 1);
  EXPECT_EQ(ui::Screen::mainScreen().brightness(), 0);
  drag(screen, {{w / 2, 500}, {w / 2, 200}});
  EXPECT_DOUBLE_EQ(ui::Screen::mainScreen().brightness(), 1);

  // Paused: a sideways drag shows nothing and seeks nothing.
  screen->playOrStop();
  play(0.2);
  ASSERT_EQ(player->playbackState(), State::Paused);
  const double at = player->currentPlaybackTime();
  drag(screen, {start, {start.x + 60, start.y}});
  EXPECT_TRUE(screen->progressControl()->isHidden());
  play(0.2);
  EXPECT_DOUBLE_EQ(player->currentPlaybackTime(), at);
}

// The new screen's times: the total and the elapsed time cut to whole
// seconds, the elapsed time never past the total, both in the hours form
// from an hour on; a pan's start second cut alike and its target kept
// within the duration. The values are those that tell the two
// generations' rules apart.
TEST_F(LocalPlayer, TimesAreCutToWholeSecondsAndWrittenWithHoursFromAnHourOn) {
  using playertimes::kSeventyFiveMinutes;
  const playertimes::Row rows[] = {
      {"25.8 s", {.seconds = 25.8}, "00:25", 9.6, 60, "00:19/00:25", 10.6f, "00:10"},
      {"75 minutes", kSeventyFiveMinutes, "01:15:00", 3699.6, 150, "01:02:04/01:15:00", 3725.6f, "01:02:05"},
      {"75 minutes, past the end", kSeventyFiveMinutes, "01:15:00", 4490, 600, "01:15:00/01:15:00", 4499.6f,
       "01:14:59"},
  };
  int file = 0;
  for (const auto& row : rows)
    playertimes::expectRow(
        row,
        [&](const corvane::test::PlayMedia& media) {
          return present(writeFile("clip" + std::to_string(++file) + ".mp4", media.file));
        },
        play);
}

TEST_F(LocalPlayer, TimeTextsAndTheirWayBack) {
  struct Case {
    std::int64_t seconds;
    const char* text;
  };
  for (const Case& c : {Case{0, "00:00"}, Case{59, "00:59"}, Case{60, "01:00"}, Case{3599, "59:59"},
                        Case{3600, "01:00:00"}, Case{3725, "01:02:05"}}) {
    EXPECT_EQ(PXDVLCPlayController::getTime(c.seconds), c.text);
    EXPECT_EQ(PXDVLCPlayController::translatedTimeByVLCTime(c.text), c.seconds) << c.text;
  }
  EXPECT_EQ(PXDVLCPlayController::translatedTimeByVLCTime("1:2:3:4"), 0);
  EXPECT_EQ(PXDVLCPlayController::translatedTimeByVLCTime("42"), 0);
}

// The device turned as a person holds it while the clip plays: the picture
// and the bars follow the turned screen, and back upright.
TEST_F(LocalPlayer, TurningThePhoneLaysThePlayerOutForTheTurnedScreen) {
  auto screen = present(writeFile("clip.mp4", clip().file));
  playing(screen->mediaPlayer());
  turntest::expectPhoneLocalPlayerTurnsAndBack(*screen, pictures_.path(), "local-player");
}

TEST_F(LocalPlayer, TheFullScreenButtonTurnsThePhoneAndBackDismisses) {
  auto screen = present(writeFile("clip.mp4", clip().file));
  EXPECT_FALSE(services->landscape) << "every orientation while it shows";
  EXPECT_EQ(ui::Application::sharedApplication().statusBarStyle(), ui::StatusBarStyle::LightContent);
  EXPECT_EQ(imageName(screen->fullScreen()), "fullScreen");
  ui::Automation::tap(screen->fullScreen());
  EXPECT_EQ(ui::Device::currentDevice().valueForKey("orientation").integerValue(), 3);
  EXPECT_EQ(imageName(screen->fullScreen()), "unFullScreen");
  ui::Automation::tap(screen->fullScreen());
  EXPECT_EQ(ui::Device::currentDevice().valueForKey("orientation").integerValue(), 1);
  EXPECT_EQ(imageName(screen->fullScreen()), "fullScreen");
  // The layout of the phone: the bars across the picture.
  EXPECT_EQ(screen->bottomView()->frame(), ui::RectMake(0, 667 - 49, 375, 49));
  EXPECT_EQ(screen->sliderView()->frame(), ui::RectMake(50, 10, 275, 8));
  EXPECT_EQ(screen->remainingTimeLabel()->frame(), ui::RectMake(235, 24, 88, 10));

  auto player = screen->mediaPlayer();
  ui::Automation::tap(screen->backBtn());
  ui::Automation::finishAnimations();
  ui::Automation::settle();
  EXPECT_EQ(window->rootViewController()->presentedViewController(), nullptr);
  EXPECT_TRUE(services->landscape) << "portrait only again";
  EXPECT_EQ(ui::Application::sharedApplication().statusBarStyle(), ui::StatusBarStyle::Default);
  player->play();
  play(0.5);
  EXPECT_FALSE(player->isPlaying()) << "shut down when it left";
}

TEST_F(LocalPlayer, OnThePadTheBarFollowsTheMasterPaneAndCloseEmptiesTheScreen) {
  viewtest::usePad();
  auto master = ui::NavigationController::initWithRootViewController(std::make_shared<ui::ViewController>());
  auto detail = ui::NavigationController::initWithRootViewController(std::make_shared<ui::ViewController>());
  auto split = std::make_shared<openSplitViewController>();
  split->setViewControllers({master, detail});
  showWindow(split);
  auto screen = std::dynamic_pointer_cast<PXDVLCPlayController>(ModuleRouter::sharedInstance().Action_PXDVLCPlayController());
  ASSERT_TRUE(screen);
  screen->setValue_forKey(ns::Value(writeFile("clip.mp4", clip().file)), "url");
  screen->setValue_forKey(ns::Value("clip.mp4"), "videoTitle");
  screen->setValue_forKey(ns::Value("R7"), "documentRev");
  detail->setViewControllers({screen});
  ui::Automation::settle();
  ASSERT_TRUE(screen->navigationBar());
  EXPECT_EQ(screen->navigationBar()->frame().width(), 1024 - 321);
  EXPECT_EQ(screen->navigationBar()->rightBarButtonItems(), std::vector<std::shared_ptr<ui::View>>{screen->closeButton()});
  EXPECT_EQ(screen->view()->subviews().back(), screen->navigationBar());
  const double w = screen->view()->frame().width();
  EXPECT_EQ(screen->sliderView()->frame().width(), w - 60);
  EXPECT_EQ(screen->topView()->frame().width(), 0) << "the pad shows no top bar";

  // A tap with the master pane shown leaves the status bar alone.
  ui::Automation::tap(screen->vlcView());
  EXPECT_TRUE(screen->navigationBar()->isHidden());
  EXPECT_FALSE(ui::Application::sharedApplication().isStatusBarHidden());
  ui::Automation::tap(screen->vlcView());
  EXPECT_FALSE(screen->navigationBar()->isHidden());

  split->collapseBarButtonTapped(split->collapseBarButton());
  ui::Automation::finishAnimations();
  EXPECT_EQ(screen->navigationBar()->frame().width(), 1024);

  // Close: the master pane comes back first, then the screen empties and
  // stays; the revision is forgotten and drags do nothing.
  screen->closeVLCView();
  EXPECT_FALSE(split->isCollapsed());
  EXPECT_EQ(screen->navigationBar()->frame().width(), 1024 - 321);
  EXPECT_FALSE(screen->documentRev());
  ui::Automation::settle();
  EXPECT_EQ(screen->vlcView()->superview(), nullptr);
  EXPECT_EQ(screen->bottomView()->superview(), nullptr);
  EXPECT_EQ(screen->playBtn()->superview(), nullptr);
  EXPECT_TRUE(screen->navigationBar()->rightBarButtonItems().empty());
  EXPECT_TRUE(screen->navigationBar()->leftBarButtonItems().empty());
  EXPECT_EQ(detail->topViewController(), screen);
  const float brightness = static_cast<float>(ui::Screen::mainScreen().brightness());
  screen->touchesBeganWithPoint({10, 500});
  screen->touchesMoveWithPoint({10, 200});
  EXPECT_EQ(static_cast<float>(ui::Screen::mainScreen().brightness()), brightness);
  EXPECT_EQ(screen->mediaPlayer()->playbackState(), State::Stopped);
}

TEST_F(LocalPlayer, TheRoutersStopStopsThePlayerAndTheNullPlaceholderNothing) {
  auto screen = present(writeFile("clip.mp4", clip().file));
  auto player = screen->mediaPlayer();
  playing(player);
  ModuleRouter::sharedInstance().Action_Stop_PXDVLCPlayController(ns::Dictionary{{"crl", ns::Value::null()}});
  play(0.2);
  EXPECT_EQ(player->playbackState(), State::Playing);
  ModuleRouter::sharedInstance().Action_Stop_PXDVLCPlayController(
      ns::Dictionary{{"crl", ns::Value(std::static_pointer_cast<ns::Object>(screen))}});
  play(0.2);
  EXPECT_EQ(player->playbackState(), State::Stopped);
  EXPECT_TRUE(screen->isStopped());
}

}  // namespace
