// The old players with real media from an old local Corvane on the virtual
// clock: the online player screen on the phone and in the pad's pane (its
// rendition switch, the fall-back with the old texts, the end and the
// replay, the audio session, the way out), its web player, and the
// media-kit screen with its times and pans.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <mutex>

#include "common/views/DetailNavigationController.h"
#include "common/helpers/PXUtility.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/views/openSplitViewController.h"
#include "newgen/store/PXDData.h"
#include "oldgen/request/KMRequestManager.h"
#include "oldgen/screens/browser/yvCategoryNavigationController.h"
#include "oldgen/screens/preview/KMAVPlayerController.h"
#include "oldgen/screens/preview/KMVLCPlayController.h"
#include "oldgen/screens/preview/KMWebPlayerViewController.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/MediaPlayerKit.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"
#include "tests/common/preview/PlayerTimes.h"
#include "tests/common/preview/PlayerTurning.h"
#include "tests/common/preview/LocalPlayerTurning.h"
#include "tests/common/preview/WebPlayerLoad.h"
#include "tests/common/preview/WebPlayerTurning.h"
#include "tests/common/views/ViewFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestCorvane.h"
#include "tests/support/WebPages.h"
#include "tests/support/media/PictureOnScreen.h"
#include "tests/support/media/TestMedia.h"

namespace {

class OldPlayers : public viewtest::ScreenTest {
 protected:
  void SetUp() override {
    auto config = ns::dictionaryWithContentsOfFile(std::string(CORVANE_RESOURCES_DIR) + "/config.plist");
    ASSERT_TRUE(config);
    config->set("APPName", "Corvane");
    ASSERT_TRUE(ns::writeToFile_atomically(ns::Value(*config), package_.file("config.plist")));
    // Read once per process, by the first store that is made (each test runs
    // in its own under CTest).
    ASSERT_TRUE(ns::writeToFile_atomically(ns::Dictionary{{"KAppMainColor", "0000FF-0.5"}},
                                           package_.file("CorvaneOEMConfig.plist")));
    for (const char* table : {"en", "zh-Hans", "zh-Hant"}) {
      std::filesystem::create_directories(package_.file(std::string(table) + ".lproj"));
      std::filesystem::copy_file(std::string(CORVANE_RESOURCES_DIR) + "/" + table + ".lproj/Localizable.strings",
                                 package_.file(std::string(table) + ".lproj/Localizable.strings"));
    }
    addPictures();
    ns::Bundle::setMainBundlePath(package_.path());
    viewtest::ScreenTest::SetUp();
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    server_ = std::make_unique<corvane::test::TestCorvane>(corvane::test::oldGenerationServer());
    server_->addConfigResources();
    server_->addEntryResources();
    server_->addMediaResources();
    server_->addPlayAddressResources();
    store = KMData::sharedInstance();
    store->setSIpAddress(std::string("127.0.0.1"));
    store->setSUseHttps(false);
    store->setSPortKORP(server_->korp().port());
    store->setSPortVLSPFORMAT(server_->vlsp().port());
    store->setSIsAvailableNetwork(true);
    store->setSFlagIsLogin(true);
    previousUser_ = store->sUserId();
    previousToken_ = store->sTokenId();
    store->setSUserId(server_->organisation().userByAccount("alice")->id);
    store->setSTokenId(server_->signIn("alice"));
    store->setNoticePresenter([this](const std::string& t, const std::string&) {
      std::lock_guard lock(noticeMutex_);
      notices_.push_back(t);
    });
    auto& org = server_->organisation();
    library = org.librariesOf(org.userByAccount("alice")->id).front().docid;
    clip = addMedia("clip.mp4", corvane::test::testMedia({.seconds = 20}));
    ui::Device::currentDevice().setValue_forKey(ns::Value(1), "orientation");
    ui::Application::sharedApplication().setStatusBarHidden(false);
  }
  // The players' pictures, each named as the package names it.
  void addPictures() {
    for (const char* name : {"white_back", "pause", "play", "brightness_bar", "bigPoint", "fullScreen", "unFullScreen",
                             "play_big", "movieForward", "movieBackward"}) {
      auto image = ui::Image::imageWithColor(ui::Color::whiteColor(), {10, 10}, 2);
      ASSERT_TRUE(image->writePNGToFile(package_.file(std::string(name) + "@2x.png")));
    }
  }
  static std::string imageName(const std::shared_ptr<ui::Button>& button) {
    auto image = button ? button->imageForState(ui::ControlState::Normal) : nullptr;
    return image ? image->name() : std::string();
  }
  void TearDown() override {
    // A set-up that stopped early (a server that cannot start) left the
    // rest unmade.
    if (!store) {
      viewtest::ScreenTest::TearDown();
      kit::Reachability::useMachineNetwork();
      return ns::Bundle::setMainBundlePath("");
    }
    if (screen && screen->playerView()) screen->playerView()->stop();
    screen.reset();
    KMRequestManager::sharedManager()->cancelAllRequests();
    ns::RunLoop::main().drain();
    store->setNoticePresenter(nullptr);
    store->setSUserId(previousUser_);
    store->setSTokenId(previousToken_);
    server_.reset();
    viewtest::ScreenTest::TearDown();
    kit::Reachability::useMachineNetwork();
    ns::Bundle::setMainBundlePath("");
  }
  std::string addMedia(const std::string& name, const corvane::test::PlayMedia& media) {
    auto docid = server_->organisation().addFile(library, name, media.file).docid;
    server_->setPlayMedia(docid, media);
    return docid;
  }
  // The old screen as the old browser fills it in.
  std::shared_ptr<KMAVPlayerController> screenFor(const std::string& docid, bool music = false) {
    screen = KMAVPlayerController::init();
    screen->setIsMusic(music);
    screen->setUrl(store->getVideoOnlineUrlForDocRelation_WithOD(docid, true));
    screen->setVideoTitle("clip\n.mp4");
    screen->setDocid(docid);
    screen->setExistSD(true);
    return screen;
  }
  std::shared_ptr<KMAVPlayerView> presentOnPhone(const std::string& docid, bool music = false) {
    screenFor(docid, music)->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
    window->rootViewController()->presentViewController_animated_completion(screen, false, nullptr);
    ui::Automation::settle();
    return screen->playerView();
  }
  // The web player the playing screen's browser button opens in a stack of
  // its own.
  std::shared_ptr<KMWebPlayerViewController> openWebPlayer() {
    playUntilReady();
    ui::Automation::tap(view()->thirdPlayerButton());
    ui::Automation::finishAnimations();
    auto stack = std::dynamic_pointer_cast<ui::NavigationController>(screen->presentedViewController());
    return stack ? std::dynamic_pointer_cast<KMWebPlayerViewController>(stack->topViewController()) : nullptr;
  }
  std::shared_ptr<KMAVPlayerView> view() const { return screen->playerView(); }
  bool ready() const {
    auto item = view()->player() ? view()->player()->currentItem() : nullptr;
    return item && item->status() == media::PlayerItemStatus::ReadyToPlay;
  }
  double position() const { return view()->player() ? view()->player()->currentTime().seconds() : -1; }
  static void waitUntil(const std::function<bool()>& condition) { ns::RunLoop::main().runUntil(condition); }
  static void play(double seconds) {
    for (; seconds > 1e-9; seconds -= 0.25) ns::Clock::advance(std::min(seconds, 0.25));
    ns::RunLoop::main().drain();
  }
  void playUntilReady() {
    waitUntil([&] { return ready() && view()->isPlaying(); });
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

  corvane::test::TempDir package_;
  corvane::test::TempDir pictures_;
  std::unique_ptr<corvane::test::TestCorvane> server_;
  std::shared_ptr<KMData> store;
  std::string library, clip;
  std::shared_ptr<KMAVPlayerController> screen;

 private:
  std::optional<std::string> previousUser_, previousToken_;
  std::mutex noticeMutex_;
  std::vector<std::string> notices_;
};

TEST_F(OldPlayers, ThePhonesScreenPlaysOnlineAndItsBackButtonRestoresPortraitOnly) {
  auto player = presentOnPhone(clip);
  ASSERT_TRUE(player);
  EXPECT_EQ(player->className(), "KMAVPlayerView");
  EXPECT_FALSE(screen->navigationBar()) << "the player's own bar is the only one";
  EXPECT_EQ(services->landscape, std::optional<bool>(false)) << "every orientation while it shows";
  playUntilReady();
  EXPECT_EQ(player->player()->currentItem()->className(), "KMAVPlayerItem");
  EXPECT_FALSE(player->startBtn()->isSelected());
  play(2.1);
  EXPECT_EQ(player->currentTimeLabel()->text(), "00:02");
  // The old phone's bar: a narrower title and the other player offered for video.
  const double w = player->bounds().width();
  EXPECT_EQ(player->videoName()->frame().width(), w - 169);
  EXPECT_EQ(player->videoName()->text(), "clip.mp4");
  EXPECT_EQ(player->thirdPlayerButton()->frame().width(), 52);
  EXPECT_EQ(player->thirdPlayerButton()->frame().minX(), player->changeDefinitionBtn()->frame().minX() - 54);

  ui::Automation::tap(player->backBtn());
  ui::Automation::finishAnimations();
  EXPECT_EQ(services->landscape, std::optional<bool>(true));
  const bool thirteen = PXUtility::compareVersionIsBiggerFirstNumBer_SecondNumber(
      ui::Device::currentDevice().systemVersion(), std::string("13.0"));
  EXPECT_EQ(ui::Application::sharedApplication().statusBarStyle(),
            thirteen ? ui::StatusBarStyle::DarkContent : ui::StatusBarStyle::Default);
  EXPECT_FALSE(screen->presentingViewController());
  EXPECT_FALSE(player->player()->currentItem()) << "the back button stopped it";
  EXPECT_TRUE(notices().empty());
}

TEST_F(OldPlayers, ThePhonesScreenShowsTheFrameBeingPlayed) {
  auto player = presentOnPhone(clip);
  ASSERT_TRUE(player);
  playUntilReady();
  play(1.5);
  const ui::Rect frame = player->convertRect_toView(player->bounds(), nullptr);
  corvane::test::expectTheScreenShowsThePlay(
      {frame.midX(), frame.midY()}, [&] { return player->player()->currentItem()->currentPicture(); }, play);
}

// The full-screen button turns the phone's screen to landscape, where the
// window, the status bar and the player's layout follow and the picture
// shows it; the second tap turns it back.
TEST_F(OldPlayers, TheFullScreenButtonTurnsThePhonesScreenAndBack) {
  auto player = presentOnPhone(clip);
  ASSERT_TRUE(player);
  playUntilReady();
  play(1.5);
  playertest::expectPhonePlayerTurnsAndBack(*player, pictures_.path(), "old-player");
}

TEST_F(OldPlayers, ASwitchToSDResumesNearThePositionWithTheOldWords) {
  const std::string longClip = addMedia("long.mp4", corvane::test::testMedia({.seconds = 130}));
  auto player = presentOnPhone(longClip);
  playUntilReady();
  bool seeked = false;
  player->player()->seekToTime_completionHandler(media::Time::makeWithSeconds(60.4, 600), [&](bool f) { seeked = f; });
  waitUntil([&] { return seeked; });
  // The panel names the loaded rendition; its "标清" switches.
  player->creatChangeDefinitionView();
  ui::Automation::finishAnimations();
  ui::Automation::tap(player->sd_btn());
  ui::Automation::finishAnimations();
  waitUntil([&] { return sdAsked() == 1 && ready() && player->isPlaying(); });
  play(1.5);
  EXPECT_TRUE(player->isSD());
  EXPECT_GE(position(), 60);
  EXPECT_LT(position(), 62.5);
  EXPECT_EQ(player->changeDefinitionBtn()->titleForState(ui::ControlState::Normal), std::optional<std::string>("标清"));
  EXPECT_TRUE(notices().empty());
}

TEST_F(OldPlayers, TheSeventhBufferingNoticeFallsBackWithTheOldTexts) {
  const std::string longClip = addMedia("long.mp4", corvane::test::testMedia({.seconds = 130}));
  server_->vlsp().answerSlowly("/file", "play", 2000, std::chrono::milliseconds(10));
  auto player = presentOnPhone(longClip);
  std::shared_ptr<media::PlayerItem> original;
  waitUntil([&] {
    auto item = player->player() ? player->player()->currentItem() : nullptr;
    if (item && !original) {
      original = item;
      item->setPreferredForwardBufferDuration(1000);
      server_->vlsp().clearFaults();
      item->addObserver_forKeyPath(this, media::PlayerItemKeyLoadedTimeRanges, [&](const std::string&, media::PlayerItem&) {
        if (player->player()->currentItem() != original) return;
        EXPECT_EQ(player->isSD(), player->prepareTime() >= 7) << player->prepareTime();
      });
    }
    return original != nullptr;
  });
  double target = 10;
  while (!player->isSD()) {
    ASSERT_LE(player->prepareTime(), 7) << "no fall-back at the seventh notice";
    auto done = std::make_shared<bool>(false);
    original->seekToTime_completionHandler(media::Time::makeWithSeconds(target, 600), [done](bool) { *done = true; });
    target = target == 10 ? 60 : 10;
    waitUntil([&] { return *done || player->isSD(); });
  }
  ui::Automation::finishAnimations();
  waitUntil([&] { return sdAsked() == 1 && ready(); });
  EXPECT_EQ(notices(), std::vector<std::string>{"根据网络状况已为您切换至标清"});
  EXPECT_EQ(player->changeDefinitionBtn()->titleForState(ui::ControlState::Normal), std::optional<std::string>("标清"));
  original->removeObserver_forKeyPath(this, media::PlayerItemKeyLoadedTimeRanges);
}

TEST_F(OldPlayers, AtTheEndOnlyTheReplayButtonPlaysAgain) {
  const std::string shortClip = addMedia("short.mp4", corvane::test::testMedia({.seconds = 3}));
  auto player = presentOnPhone(shortClip);
  playUntilReady();
  play(4);
  EXPECT_FALSE(player->playBtn()->isHidden());
  EXPECT_EQ(player->sliderView()->value(), 1.0f);
  EXPECT_TRUE(player->startBtn()->isSelected());
  ui::Automation::tap(player->startBtn());
  play(1);
  EXPECT_FALSE(player->isPlaying()) << "the start button does not restart";
  ui::Automation::tap(player->playBtn());
  playUntilReady();
  play(0.5);
  EXPECT_TRUE(player->isPlaying());
  EXPECT_LT(position(), 2);
  EXPECT_TRUE(player->playBtn()->isHidden());
}

TEST_F(OldPlayers, AudioMakesTheSessionActiveBeforeThePlayerAndVideoLeavesItAlone) {
  for (bool music : {false, true}) {
    SCOPED_TRACE(music ? "audio" : "video");
    media::AudioSession::sharedInstance().setActive_error(false);
    screenFor(clip, music)->view();
    EXPECT_EQ(media::AudioSession::sharedInstance().isActive(), music);
    screen->playerView()->stop();
  }
}

TEST_F(OldPlayers, TheWebPlayerOpensOverThePausedPlayerTintedInTheEditionsColour) {
  auto player = presentOnPhone(clip);
  auto web = openWebPlayer();
  ASSERT_TRUE(web);
  auto stack = web->navigationController();
  ASSERT_TRUE(stack);
  EXPECT_EQ(stack->modalPresentationStyle(), ui::ModalPresentationStyle::FullScreen);
  EXPECT_EQ(web->URL(), screen->playURL());
  ASSERT_TRUE(web->webViewPlayer() && web->URL());
  webplayertest::expectTheLoadsRequest(*web->webViewPlayer(), web->URL()->absoluteString());
  EXPECT_EQ(web->fileName(), "clip\n.mp4");
  EXPECT_FALSE(player->isPlaying()) << "paused beneath";
  EXPECT_TRUE(web->navigationBar()->lineView()->isHidden());
  ui::Automation::tap(web->leftButton());
  ui::Automation::finishAnimations();
  EXPECT_FALSE(screen->presentedViewController());
  EXPECT_TRUE(screen->presentingViewController()) << "the player stays";

  // The presenting stack takes the edition's colour.
  if (DataStoreCore::newGeneration().OEMConfig().get("KAppMainColor") != ns::Value("0000FF-0.5"))
    GTEST_SKIP() << "the store read another package's configuration earlier in this process";
  EXPECT_EQ(stack->navigationBar()->tintColor(), std::optional<ui::Color>(ui::Color(0, 0, 1, 0.5)));
}

// On the real engine the old web player's request reaches the page's
// loading whole: its cache policy and time-out with the play address.
TEST_F(OldPlayers, OnTheEngineTheWebPlayersPageIsAskedWithItsCachePolicyAndTimeOut) {
  presentOnPhone(clip);
  playUntilReady();
  webplayertest::SessionsMade made;
  corvane::test::runPagesInBrowser();
  auto held = server_->vlsp().hold("/file", "play");
  auto web = openWebPlayer();
  ASSERT_TRUE(web && web->webViewPlayer() && web->URL());
  ASSERT_TRUE(web->webViewPlayer()->runsInBrowser());
  webplayertest::expectTheEngineAskedForTheLoadsRequest(made, web->URL()->absoluteString());
  held.drop();
}

// The device turned while the web player shows over the phone's player: its
// page and its bar follow the turned screen, and back upright.
TEST_F(OldPlayers, TurningThePhoneRelaysTheWebPlayer) {
  presentOnPhone(clip);
  auto web = openWebPlayer();
  ASSERT_TRUE(web && web->navigationBar());
  turntest::expectPhoneWebPlayerTurnsAndBack(*web, *web->navigationBar(), pictures_.path(), "old-web-player");
}

// Every failure of the web player's load, before its page came or after,
// hides the network activity indicator that the load's start showed; its
// back button shows the status bar again.
TEST_F(OldPlayers, TheWebPlayerHidesTheIndicatorOnEveryFailureAndItsCloseShowsTheStatusBar) {
  presentOnPhone(clip);
  auto web = openWebPlayer();
  ASSERT_TRUE(web && web->webViewPlayer());
  auto page = web->webViewPlayer();
  auto& app = ui::Application::sharedApplication();
  struct Failure {
    const char* what;
    std::function<void()> fail;
  } failures[] = {
      {"refused", [&] { page->failLoading(ns::Error(ns::NSURLErrorDomain, ns::NSURLErrorCannotConnectToHost)); }},
      {"timed out", [&] { page->failLoading(ns::Error(ns::NSURLErrorDomain, ns::NSURLErrorTimedOut)); }},
      {"lost after the page came",
       [&] { page->failLoadingAfterCommit(ns::Error(ns::NSURLErrorDomain, ns::NSURLErrorNetworkConnectionLost)); }},
  };
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.what);
    // The first is the screen's own load.
    if (!page->isLoading()) page->pageNavigatesTo("http://127.0.0.1:9/play/" + std::string(f.what));
    ASSERT_TRUE(page->isLoading());
    EXPECT_TRUE(app.isNetworkActivityIndicatorVisible());
    f.fail();
    EXPECT_FALSE(page->isLoading());
    EXPECT_FALSE(app.isNetworkActivityIndicatorVisible());
  }

  app.setStatusBarHidden(true);
  ui::Automation::tap(web->leftButton());
  ui::Automation::finishAnimations();
  EXPECT_FALSE(screen->presentedViewController());
  EXPECT_FALSE(app.isStatusBarHidden());
}

// A play address that never answers ends as a failure of the load, which
// hides the activity indicator; the screen stays open.
TEST_F(OldPlayers, TheWebPlayersLoadFailsAfterThirtySecondsWithoutAPage) {
  presentOnPhone(clip);
  playUntilReady();
  const double began = ns::Clock::now();
  auto web = openWebPlayer();
  ASSERT_TRUE(web && web->webViewPlayer());
  webplayertest::expectTheLoadTimesOutAfterThirtySeconds(*web->webViewPlayer(), began);
  EXPECT_FALSE(ui::Application::sharedApplication().isNetworkActivityIndicatorVisible());
  EXPECT_TRUE(web->navigationController()->presentingViewController());
}

// On the real engine: the web player's page asks for the play address
// through our own loading, session and all, the page the engine makes of
// the answer plays the media at that address, and the screen's picture
// shows its frames.
TEST_F(OldPlayers, OnTheEngineTheWebPlayerPlaysThePlayAddressAsItsMedia) {
  corvane::test::runPagesInBrowser();
  std::mutex linesMutex;
  bool finished = false;
  ns::setLogSink([&](const std::string& line) {
    std::lock_guard lock(linesMutex);
    finished = finished || line.rfind("webView:didFinishNavigation:", 0) == 0;
  });
  struct SinkReset {
    ~SinkReset() { ns::setLogSink(nullptr); }
  } sinkReset;
  // Pictures the browser decodes.
  const std::string film =
      addMedia("film.webm", corvane::test::testMedia({.seconds = 2, .width = 160, .height = 120, .webm = true}));
  presentOnPhone(film);
  auto page = openWebPlayer();
  ASSERT_TRUE(page && page->URL());
  auto web = page->webViewPlayer();
  ASSERT_TRUE(web && web->runsInBrowser());
  const std::string address = page->URL()->absoluteString();
  ns::RunLoop::main().runUntil([&] {
    std::lock_guard lock(linesMutex);
    return finished;
  });
  EXPECT_EQ(web->URL(), address);
  // The engine's own navigation asks for a page; the paused player beneath
  // asks for any kind.
  const std::string origin = "http://127.0.0.1:" + std::to_string(server_->vlsp().port());
  std::size_t pageAsked = 0;
  for (const auto& r : server_->vlsp().requests())
    pageAsked += r.httpMethod == "GET" && origin + r.target == address && r.header("Accept").rfind("text/html", 0) == 0;
  EXPECT_GE(pageAsked, 1u) << "the page asked for the play address as given, session and all";

  std::optional<ns::Value> source;
  web->evaluateJavaScript_completionHandler(
      "var m = document.querySelector('video, audio'); m ? m.currentSrc || m.src : ''",
      [&](const ns::Value& v, const std::optional<ns::Error>&) { source = v; });
  ns::RunLoop::main().runUntil([&] { return source.has_value(); });
  EXPECT_EQ(*source, ns::Value(address));
  corvane::test::expectPlayingTheBrowsersTestMedia(*web, "old-web-player");
}

// On the real engine the old web player's cache policy takes what a play
// kept: the player's browser button tapped again opens the same address from
// it, the page and the media's parts alike, and the page asks the server
// nothing; a later session's address is another answer, asked of the server.
TEST_F(OldPlayers, OnTheEngineASecondWebPlayOfTheAddressAsksTheServerNothing) {
  corvane::test::runPagesInBrowser();
  const std::string film =
      addMedia("film.webm", corvane::test::testMedia({.seconds = 2, .width = 160, .height = 120, .webm = true}));
  // The player beneath reads the same address; only what the page asked
  // counts, which the browser names itself in.
  const auto pageAsked = [&] {
    std::size_t n = 0;
    for (const auto& r : server_->vlsp().requestsFor("/file", "play")) n += !r.header("User-Agent").empty();
    return n;
  };
  const auto playInTheWebPlayer = [&](const std::string& picture) {
    ui::Automation::tap(view()->thirdPlayerButton());
    ui::Automation::finishAnimations();
    auto stack = std::dynamic_pointer_cast<ui::NavigationController>(screen->presentedViewController());
    auto page = stack ? std::dynamic_pointer_cast<KMWebPlayerViewController>(stack->topViewController()) : nullptr;
    ASSERT_TRUE(page && page->webViewPlayer() && page->webViewPlayer()->runsInBrowser());
    corvane::test::expectPlayingTheBrowsersTestMedia(*page->webViewPlayer(), picture);
    ui::Automation::tap(page->leftButton());
    ui::Automation::finishAnimations();
    ASSERT_FALSE(screen->presentedViewController());
  };
  presentOnPhone(film);
  playUntilReady();
  const std::string address = screen->playURL()->absoluteString();
  playInTheWebPlayer("old-web-player-first-play");
  const std::size_t firstPlay = pageAsked();
  ASSERT_GE(firstPlay, 1u);
  playInTheWebPlayer("old-web-player-second-play");
  EXPECT_EQ(pageAsked(), firstPlay) << "the second play is the kept one";

  // Signed in again: the player's address carries the new session.
  window->rootViewController()->dismissViewControllerAnimated_completion(false, nullptr);
  ui::Automation::settle();
  screen->playerView()->stop();
  store->setSTokenId(server_->signIn("alice"));
  presentOnPhone(film);
  playUntilReady();
  ASSERT_NE(screen->playURL()->absoluteString(), address);
  playInTheWebPlayer("old-web-player-other-session");
  EXPECT_GT(pageAsked(), firstPlay);
}

// While the old web player plays, the program's own work is done: "idle"
// comes back with the media playing.
TEST_F(OldPlayers, OnTheEngineIdleComesBackWhileTheWebPlayerPlays) {
  corvane::test::runPagesInBrowser();
  const std::string film =
      addMedia("film.webm", corvane::test::testMedia({.seconds = 20, .width = 160, .height = 120, .webm = true}));
  presentOnPhone(film);
  auto page = openWebPlayer();
  ASSERT_TRUE(page);
  auto web = page->webViewPlayer();
  ASSERT_TRUE(web && web->runsInBrowser());
  corvane::test::expectIdleWhileTheMediaPlays(*web);
}

// The rule the web player's tint follows, and its fall-back.
TEST(OldWebPlayerColour, TheOEMTextReadsAsTheRuleSays) {
  const ui::Color fallback(221 / 255.0, 51 / 255.0, 51 / 255.0, 1);
  struct Case {
    std::optional<std::string> text;
    ui::Color tint;
  } cases[] = {
      {"255-0-0-1", ui::Color(1, 0, 0, 1)},
      {"0000FF-0.5", ui::Color(0, 0, 1, 0.5)},
      {"00FF00", ui::Color(0, 1, 0, 1)},
      {"#00FF00", fallback},
      {std::nullopt, fallback},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.value_or("none"));
    EXPECT_EQ(colorFromOEMString(c.text).value_or(fallback), c.tint);
  }
}

class OldPadPlayers : public OldPlayers {
 protected:
  void SetUp() override {
    OldPlayers::SetUp();
    viewtest::usePad(1024, 768);
    detail = std::make_shared<DetailNavigationControllerCore>();
    split = std::make_shared<openSplitViewController>();
    split->setViewControllers({std::make_shared<ui::ViewController>(), detail});
    showWindow(split);
  }
  std::shared_ptr<DetailNavigationControllerCore> detail;
  std::shared_ptr<openSplitViewController> split;
};

TEST_F(OldPadPlayers, CloseBringsTheMasterColumnBackFirstAndEmptiesThePane) {
  detail->setViewControllers({screenFor(clip)});
  ui::Automation::settle();
  auto player = view();
  ASSERT_TRUE(player && screen->navigationBar());
  EXPECT_EQ(screen->navigationBar()->className(), "KMNavigationBar");
  EXPECT_EQ(screen->navigationBar()->frame().width(), 1024 - 321);
  ASSERT_EQ(screen->navigationBar()->leftBarButtonItems().size(), 1u);
  EXPECT_EQ(screen->navigationBar()->leftBarButtonItems()[0], split->collapseBarButton());
  playUntilReady();

  split->collapseBarButtonTapped(split->collapseBarButton());
  ui::Automation::finishAnimations();
  EXPECT_EQ(screen->navigationBar()->frame().width(), 1024);
  bool collapsedWhenStopped = true;
  player->player()->currentItem()->addObserver_forKeyPath(this, media::PlayerItemKeyStatus,
                                                          [&](const std::string&, media::PlayerItem&) {});
  ui::Automation::tap(screen->closeButton());
  collapsedWhenStopped = split->isCollapsed();
  ui::Automation::finishAnimations();
  ns::RunLoop::main().drain();
  EXPECT_FALSE(collapsedWhenStopped) << "the master column comes back first";
  EXPECT_FALSE(player->player()->currentItem());
  EXPECT_FALSE(player->superview());
  EXPECT_TRUE(screen->navigationBar()->leftBarButtonItems().empty());
  EXPECT_TRUE(screen->navigationBar()->rightBarButtonItems().empty());
  EXPECT_EQ(detail->viewControllers().size(), 1u) << "the empty screen stays";
}

// The pad's bars draw nothing outside their controls' bounds in each of its
// layouts, and the picture shows nothing of the full-screen button at the
// bottom bar's corner. Turning between the two landscapes keeps the screen,
// the pane and the layout.
TEST_F(OldPadPlayers, TheControlsDrawOnlyInsideTheirBoundsAndTheLandscapesKeepTheLayout) {
  playertest::expectPadLayoutsDrawInsideTheirBounds(*rootView(),
                                                    [](ui::Rect frame) { return KMAVPlayerView::initWithFrame(frame); });
  detail->setViewControllers({screenFor(clip)});
  ui::Automation::settle();
  ASSERT_TRUE(view());
  playertest::expectPadPlayerKeepsItsLandscape(*view(), pictures_.path(), "old-pad-player");
}

TEST_F(OldPadPlayers, InTheBrowsersOwnStackNoCollapseButtonAndNoNotice) {
  auto stack = yvCategoryNavigationController::init();
  stack->pushViewController_animated(screenFor(clip), false);
  split->setViewControllers({std::make_shared<ui::ViewController>(), stack});
  ui::Automation::settle();
  ASSERT_TRUE(screen->navigationBar());
  EXPECT_TRUE(screen->navigationBar()->leftBarButtonItems().empty());
  EXPECT_NE(split->screenDelegate().lock().get(), static_cast<openSplitScreenChangeCollapsedDelegate*>(screen.get()));
  ASSERT_EQ(screen->navigationBar()->rightBarButtonItems().size(), 1u);
}

// ---------------------------------------------------------------- the media-kit screen

using State = media::MediaPlaybackState;

class OldLocalPlayer : public OldPlayers {
 protected:
  std::shared_ptr<KMVLCPlayController> present(const corvane::test::PlayMedia& media) {
    {
      std::ofstream(media_.file("local.mp4"), std::ios::binary) << media.file;
    }
    local = KMVLCPlayController::init();
    local->setUrl(ns::URL::fileURLWithPath(media_.file("local.mp4")));
    local->setVideoTitle("clip.mp4");
    local->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
    window->rootViewController()->presentViewController_animated_completion(local, false, nullptr);
    ui::Automation::settle();
    return local;
  }
  void playing() {
    auto player = local->mediaPlayer();
    waitUntil([&] { return player->playbackState() == State::Playing; });
    waitUntil([&] { return player->duration() > 0 && player->playableDuration() >= player->duration() - 0.05; });
  }
  corvane::test::TempDir media_;
  std::shared_ptr<KMVLCPlayController> local;
};

TEST_F(OldLocalPlayer, TheTotalIsUnknownUntilTheMediaTellsItAndTheStopShowsTheReplayButton) {
  struct Case {
    const char* name;
    bool broken;
    const char* total;
  };
  for (const Case& c : {Case{"broken", true, "--:--"}, Case{"clip", false, "00:25"}}) {
    SCOPED_TRACE(c.name);
    const auto& media = corvane::test::testMedia({.seconds = 25.2});
    corvane::test::PlayMedia broken;
    broken.file = corvane::test::corruptedMedia(media);
    present(c.broken ? broken : media);
    ASSERT_TRUE(local->mediaPlayer());
    if (!c.broken) {
      playing();
      play(1.2);
      EXPECT_EQ(imageName(local->startBtn()), "pause");
      play(local->mediaPlayer()->duration());
    }
    waitUntil([&] { return !local->playBtn()->isHidden(); });
    play(0.6);
    EXPECT_EQ(local->mediaPlayer()->playbackState(), State::Stopped);
    EXPECT_EQ(local->remainingTimeLabel()->text(), c.total);
    EXPECT_EQ(imageName(local->startBtn()), "play");
    EXPECT_TRUE(local->isStopedPlay());
    local->dismissVLCView();
    ui::Automation::finishAnimations();
    EXPECT_EQ(services->landscape, std::optional<bool>(true));
  }
}

// The device turned as a person holds it while the clip plays: the picture
// and the bars follow the turned screen, and back upright.
TEST_F(OldLocalPlayer, TurningThePhoneLaysThePlayerOutForTheTurnedScreen) {
  present(corvane::test::testMedia({.seconds = 25.2}));
  playing();
  turntest::expectPhoneLocalPlayerTurnsAndBack(*local, pictures_.path(), "old-local-player");
}

TEST_F(OldLocalPlayer, TheScreenShowsTheFrameBeingPlayed) {
  present(corvane::test::testMedia({.seconds = 25.2}));
  playing();
  play(1.5);
  const ui::Rect frame = local->vlcView()->convertRect_toView(local->vlcView()->bounds(), nullptr);
  corvane::test::expectTheScreenShowsThePlay(
      {frame.midX(), frame.midY()}, [&] { return local->mediaPlayer()->currentPicture(); }, play);
}

TEST_F(OldLocalPlayer, APanSeeksSixPointsASecondAndPastTheTotalStopsOneSecondBefore) {
  present(corvane::test::testMedia({.seconds = 25.2}));
  playing();
  auto player = local->mediaPlayer();
  player->setCurrentPlaybackTime(10);
  play(0.05);
  ASSERT_EQ(local->remainingTimeLabel()->text(), "00:25");
  const ui::Point start{local->vlcView()->frame().width() / 4, 200};
  ui::TouchSet none;
  struct Case {
    double dx;
    const char* shown;
  };
  for (const Case& c : {Case{60, "00:20/00:25"}, Case{600, "00:24/00:25"}, Case{-300, "00:00/00:25"}}) {
    SCOPED_TRACE(c.dx);
    local->touchesBeganWithPoint(start);
    local->touchesMoveWithPoint({start.x + c.dx, start.y});
    EXPECT_FALSE(local->progressControl()->isHidden());
    EXPECT_EQ(local->timeChangeLabel()->text(), c.shown);
    local->touchesCancelled_withEvent(none, nullptr);
  }
  // Released, it seeks to the target.
  local->touchesBeganWithPoint(start);
  local->touchesMoveWithPoint({start.x + 60, start.y});
  local->touchesEnded_withEvent(none, nullptr);
  play(0.05);
  EXPECT_NEAR(player->currentPlaybackTime(), 20, 0.3);

  local->remainingTimeLabel()->setText("--:--");
  EXPECT_EQ(local->vlcTimeChangedByInt(5), "00:00/--:--");
}

// The old screen's own times: the total and the elapsed time rounded to
// whole seconds (t + 0.5, cut) and written as minutes and seconds, past 59
// minutes too; a pan's start second rounded alike, its target of an hour
// and more in the hours form, and one past the end one second before the
// total as the total is written. The values are those that tell the two
// generations' rules apart.
TEST_F(OldLocalPlayer, TimesAreRoundedAndWrittenInMinutesAndSeconds) {
  using playertimes::kSeventyFiveMinutes;
  const playertimes::Row rows[] = {
      {"25.8 s", {.seconds = 25.8}, "00:26", 9.6, 60, "00:20/00:26", 10.6f, "00:11"},
      {"75 minutes", kSeventyFiveMinutes, "75:00", 3699.6, 150, "01:02:05/75:00", 3725.6f, "62:06"},
      {"75 minutes, past the end", kSeventyFiveMinutes, "75:00", 4490, 600, "74:59/75:00", 4499.6f, "75:00"},
  };
  for (const auto& row : rows)
    playertimes::expectRow(
        row, [&](const corvane::test::PlayMedia& media) { return present(media); }, play);
}

TEST_F(OldLocalPlayer, NoPanWhilePausedOrAfterThePadsClose) {
  present(corvane::test::testMedia({.seconds = 25.2}));
  playing();
  auto player = local->mediaPlayer();
  const ui::Point start{local->vlcView()->frame().width() / 4, 200};
  local->playOrStop();
  play(0.2);
  ASSERT_EQ(player->playbackState(), State::Paused);
  local->touchesBeganWithPoint(start);
  local->touchesMoveWithPoint({start.x + 60, start.y});
  EXPECT_TRUE(local->progressControl()->isHidden());

  local->closeVLCView();
  ns::RunLoop::main().drain();
  EXPECT_TRUE(local->isClose());
  local->touchesBeganWithPoint(start);
  local->touchesMoveWithPoint({start.x + 60, start.y});
  EXPECT_EQ(local->direction(), 2u) << "nothing is decided any more";
}

}  // namespace
