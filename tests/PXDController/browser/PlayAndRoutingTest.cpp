// Online play and the routing of opened files on the local Corvane: the play
// address by the server's version, the transcoding messages, the watermark
// with the server's clock, the streaming host's port and its default; on
// the pad every route leaves one screen in the detail pane and stops the
// players it replaces.
#include "PXDController/PXD_CommomModule/PXDTableViewController.h"
#include "common/views/DetailNavigationController.h"
#include "common/views/openSplitViewController.h"
#include "platform/uikit/AlertView.h"
#include "tests/PXDController/browser/BrowserFixture.h"

namespace browsertest {
namespace {

// Plays entries by calling the media screen's play method directly, then judges the outcome from
// what the router targets recorded and from the alert on show. The helpers return empty values
// when nothing opened, so a missing player or alert shows up as a failed comparison.
class PlayAndRoutingTest : public BrowserFixture {
 protected:
  std::shared_ptr<PXDCategoryTableViewController> openMedia() { return openByTaps({"Alice", "Media"}); }
  static std::shared_ptr<DocRelation> named(const std::shared_ptr<PXDCategoryTableViewController>& screen,
                                            const std::string& name) {
    // Hands back the screen's own entry, not a copy, so a test can later compare by identity with
    // what a route was given. The first exact name match wins.
    for (const auto& e : screen->fetchedResultsArray())
      if (e->docDetail()->docName() == name) return e;
    // ADD_FAILURE rather than FAIL, because FAIL returns void and cannot be used in a function
    // with a result. The test runs on with the null entry.
    ADD_FAILURE() << name;
    return nullptr;
  }
  void play(const std::shared_ptr<PXDCategoryTableViewController>& screen, const std::string& name) {
    auto e = named(screen, name);
    screen->playFileDocRelation_withType(e, PXDTableViewController::fileTypeOf(e));
    idle();
  }
  // The player opens from the main queue after the play answer; on a busy
  // machine the network can be quiet before that step has run.
  void playUntilThePlayerOpens(const std::shared_ptr<PXDCategoryTableViewController>& screen, const std::string& name) {
    play(screen, name);
    // The condition looks at all recorded calls, so the caller must clear targets.calls first or
    // an earlier player ends the wait at once. Cases where no player should open use play()
    // instead, as this condition would not come true for them.
    ns::RunLoop::main().runUntil([&] { return targets.last("PXDAVPlayerController") != nullptr; });
    idle();
  }
  // No alert and an alert without a message both give the empty string.
  std::string alertMessage() {
    auto alert = std::dynamic_pointer_cast<ui::AlertView>(ui::Automation::findOrNull(ui::ViewQuery::className("AlertView")));
    return alert && alert->message() ? *alert->message() : std::string();
  }
  // The address is read from the values handed to the last recorded player; empty when none was
  // opened.
  std::string playedURL() {
    auto player = targets.last("PXDAVPlayerController");
    return player ? player->screen->values.get("url").stringValue() : std::string();
  }
};

TEST_F(PlayAndRoutingTest, ThePlayAddressFollowsTheServersVersion) {
  auto media = openMedia();
  const std::string vlsp = std::to_string(server().vlsp().port());
  const std::string user = org().userByAccount("alice")->id;
  // One server version with the address it must give. From 5.0.12 on, with or without a build
  // suffix, the address goes to the vlsp port under /v1/file; 5.0.11 and a missing version go
  // through port 9080 under /api/vlshttp/file. An empty end means the ending is not checked.
  struct Case {
    ns::Value version;
    std::string start;
    std::string end;
  } cases[] = {
      {ns::Value("5.0.12-20170413-5571"), "http://127.0.0.1:" + vlsp + "/v1/file?method=play&userid=" + user, ""},
      {ns::Value("5.0.12"), "http://127.0.0.1:" + vlsp + "/v1/file?method=play&userid=" + user, ""},
      {ns::Value("5.0.11"), "http://127.0.0.1:9080/api/vlshttp/file?method=play&userid=" + user, ""},
      {ns::Value::null(), "http://127.0.0.1:9080/api/vlshttp/file?method=play&userid=" + user, ".m3u8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version.isString() ? c.version.string() : "no version");
    // The client knows the version the configuration names (its routes'
    // rules follow it).
    server().setServerConfigChanges(ns::Dictionary{{"server_version", c.version}});
    store->getServerConfig();
    // Read back from the server after its configuration was changed, so the order of these three
    // steps matters: reading earlier would give the version of the previous round.
    store->setServerVersion(server().korp().serverVersion());
    targets.calls.clear();
    playUntilThePlayerOpens(media, "clip.mp4");
    const std::string url = playedURL();
    // A prefix test: rfind with position 0 can match at the very start and nowhere else. An empty
    // address gives npos and fails.
    EXPECT_EQ(url.rfind(c.start, 0), 0u) << url;
    if (!c.end.empty()) {
      EXPECT_EQ(url.substr(url.size() - c.end.size()), c.end) << url;
    }
    if (c.version.isString() && c.version.string() == "5.0.11") {
      // Matched as exact text, both ampersands included, with the id of the file that was played.
      EXPECT_NE(url.find("&&docid=" + docid("Alice/Media/clip.mp4")), std::string::npos) << url;
    }
    auto player = targets.last("PXDAVPlayerController");
    ASSERT_TRUE(player);
    EXPECT_EQ(player->screen->values.get("videoTitle").stringValue(), "clip.mp4");
    EXPECT_EQ(player->screen->values.get("isMusic").boolValue(), false);
    // Presented on the phone.
    EXPECT_TRUE(player->screen->presentingViewController());
    // The next round plays from the same media screen, so the player presented over it is taken
    // down first, without animation.
    if (auto shown = player->screen->presentingViewController()) shown->dismissViewControllerAnimated_completion(false, nullptr);
  }
  // Audio plays as music.
  targets.calls.clear();
  // The last round's setting, no version, is still in force here.
  playUntilThePlayerOpens(media, "song.mp3");
  auto player = targets.last("PXDAVPlayerController");
  ASSERT_TRUE(player);
  EXPECT_TRUE(player->screen->values.get("isMusic").boolValue());
}

TEST_F(PlayAndRoutingTest, MediaNotYetTranscodedIsToldInAudioOrVideoWords) {
  auto media = openMedia();
  // The two rows vary both parts of the message: raw.mp4 is a video whose transcoding has not
  // started, busy.mp3 is audio being transcoded.
  struct Case {
    const char* name;
    const char* message;
  } cases[] = {{"raw.mp4", "该视频还未开始转码，请稍后再试，谢谢！"}, {"busy.mp3", "该音频正在转码，请稍后再试，谢谢！"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    targets.calls.clear();
    play(media, c.name);
    EXPECT_EQ(alertMessage(), c.message);
    EXPECT_FALSE(targets.last("PXDAVPlayerController"));
    // The alert is tapped away and its animation finished before the next round; otherwise
    // alertMessage() could read the old one.
    if (auto alert = std::dynamic_pointer_cast<ui::AlertView>(ui::Automation::findOrNull(ui::ViewQuery::className("AlertView"))))
      ui::Automation::tap(ui::ViewQuery::text("好"));
    ui::Automation::finishAnimations();
  }
}

TEST_F(PlayAndRoutingTest, AVideoWithADateWatermarkTakesTheServersClockOrDoesNotPlay) {
  auto media = openMedia();
  play(media, "marked.mp4");
  ASSERT_TRUE(targets.last("PXDAVPlayerController"));
  // The watermark reaches the player through the store: the check's answer and the server's time
  // end up in the same dictionary.
  auto config = store->waterMarkConfig();
  ASSERT_TRUE(config);
  EXPECT_EQ(config->get("watermarktype").integerValue(), 1);
  EXPECT_TRUE(config->get("watermarkconfig").dictionary().get("date").dictionary().get("enabled").boolValue());
  EXPECT_GT(config->get("time").integerValue(), 0);
  // Exactly one clock request for one play.
  EXPECT_EQ(server().korp().requestsFor("/auth", "servertime").size(), 1u);

  // A video without a watermark does not inherit it.
  targets.calls.clear();
  play(media, "clip.mp4");
  // Passes with no configuration at all or with one lacking the type; what the marked video left
  // behind would fail it.
  EXPECT_FALSE(store->waterMarkConfig() && store->waterMarkConfig()->contains("watermarktype"));

  // Without the server's clock the date cannot be drawn: nothing plays.
  targets.calls.clear();
  // The first play did get a time, so this also shows that an earlier answer is not reused for a
  // new play.
  server().korp().failWith("/auth", "servertime", 500, ns::Dictionary{{"errcode", 500000}, {"errmsg", "down"}});
  play(media, "marked.mp4");
  EXPECT_FALSE(targets.last("PXDAVPlayerController"));
}

// The server's error object under 200 names no watermark: read as one, the
// video would play unmarked. The check tells it and nothing plays.
TEST_F(PlayAndRoutingTest, AWatermarkCheckAnsweredWithTheServersErrorUnder200IsToldAndPlaysNothing) {
  auto media = openMedia();
  server().vlsp().failWith("/dir", "checkwatermark", 200, ns::Dictionary{{"errcode", 404006}, {"errmsg", "gone"}});
  performer->calls.clear();
  play(media, "marked.mp4");
  EXPECT_FALSE(targets.last("PXDAVPlayerController"));
  EXPECT_FALSE(store->waterMarkConfig() && store->waterMarkConfig()->contains("watermarktype"));
  // The whole list is compared, so a second report beside this one would fail as well.
  EXPECT_EQ(reports(), std::vector<std::string>{"notice:文件所在目录文件已不存在|哭脸"});
}

TEST_F(PlayAndRoutingTest, AStreamingHostThatFailsLeavesTheDefaultPortAndABadPlayInfoIsNotSupported) {
  auto media = openMedia();
  // 5.0.11 is needed here because its address carries the streaming host's port; from 5.0.12 on
  // the address uses the vlsp port instead.
  server().setServerConfigChanges(ns::Dictionary{{"server_version", "5.0.11"}});
  store->getServerConfig();
  store->setServerVersion(server().korp().serverVersion());
  server().korp().failWith("/redirect", "gethostinfo", 500, ns::Dictionary{{"errcode", 500000}, {"errmsg", "down"}});
  play(media, "clip.mp4");
  // With the host request failing, the address falls back to port 80, where the same version gave
  // 9080 when the request succeeded.
  EXPECT_EQ(playedURL().rfind("http://127.0.0.1:80/api/vlshttp/file", 0), 0u) << playedURL();
  // Lifted so that the play information is the one failing step in the second half.
  server().korp().clearFaults();

  targets.calls.clear();
  if (auto presented = targets.last("PXDAVPlayerController"); presented && presented->screen->presentingViewController())
    presented->screen->presentingViewController()->dismissViewControllerAnimated_completion(false, nullptr);
  server().vlsp().failWith("/file", "playinfo", 500, ns::Dictionary{{"errcode", 500000}, {"errmsg", "broken"}});
  play(media, "clip.mp4");
  EXPECT_FALSE(targets.last("PXDAVPlayerController"));
  EXPECT_EQ(alertMessage(), "抱歉，文件格式不支持！");
}

// Derives from the phone fixture for its helpers; GoogleTest does not run the base fixture's tests
// again for it.
class PadRoutingTest : public PlayAndRoutingTest {
 protected:
  void SetUp() override {
    PlayAndRoutingTest::SetUp();
    // Set before openMedia() runs, so the media screen is opened as on the pad.
    viewtest::usePad();
  }
  // The documents tab in the split container, a detail pane beside it.
  std::shared_ptr<PXDCategoryTableViewController> openMediaInSplit() {
    // The folder is opened by taps first, and the tab that holds it then becomes the split's first
    // controller with the detail pane second. Calls recorded on the way are cleared, so a test
    // starts with an empty record.
    auto media = openMedia();
    detail = std::make_shared<DetailNavigationControllerCore>();
    auto split = std::make_shared<openSplitViewController>();
    split->setViewControllers({tab, detail});
    showWindow(split);
    ui::Automation::settle();
    targets.calls.clear();
    return media;
  }
  // Null until openMediaInSplit() has run; kept so that tests can inspect the pane.
  std::shared_ptr<DetailNavigationControllerCore> detail;
};

TEST_F(PadRoutingTest, EachRouteLeavesOneScreenInTheDetailPane) {
  auto media = openMediaInSplit();
  // A video plays online in the pane.
  play(media, "clip.mp4");
  ASSERT_TRUE(targets.last("PXDAVPlayerController"));
  // Copied, because last() points into the recorded calls and these are cleared below, while the
  // player's screen is still compared after that.
  const RouterCall shownPlayer = *targets.last("PXDAVPlayerController");
  const RouterCall* online = &shownPlayer;
  ASSERT_EQ(detail->viewControllers().size(), 1u);
  EXPECT_EQ(detail->viewControllers().front(), online->screen);
  EXPECT_EQ(detail->playerViewController(), online->screen);
  // The revision travels with the player, which gives the next play something to compare the file
  // against.
  EXPECT_EQ(online->screen->values.get("documentRev").stringValue(), named(media, "clip.mp4")->docDetail()->rev());
  // The same revision again: nothing restarts.
  targets.calls.clear();
  play(media, "clip.mp4");
  EXPECT_EQ(detail->viewControllers().front(), online->screen);
  // Neither a new screen in the pane nor a stop call: the running player is left alone.
  EXPECT_EQ(targets.last("Stop_PXDAVPlayerController"), nullptr);

  // A document: the players stop, the open screen is the pane's only one.
  targets.calls.clear();
  media->showDetail_isNeedDownload_isUpdateDocDownload_fileType_isLocalAvailable_categoryArray(
      named(media, "raw.mp4"), true, true, std::nullopt, false, {});
  auto open = targets.last("PXDPhoneNewDetailViewController");
  ASSERT_TRUE(open);
  auto stop = targets.last("Stop_PXDAVPlayerController");
  ASSERT_TRUE(stop);
  // The stop call names the controller being replaced, and the pane drops its own reference to it
  // as well.
  EXPECT_EQ(stop->params["crl"].objectAs<ui::ViewController>(), online->screen);
  EXPECT_FALSE(detail->playerViewController());
  ASSERT_EQ(detail->viewControllers().size(), 1u);
  EXPECT_EQ(detail->viewControllers().front(), open->screen);
  // The transfer target now holds the open screen, which is why the web route below has to dismiss
  // that screen's download indicator.
  EXPECT_EQ(targets.transfer->held, open->screen);

  // The web page replaces it; a picture replaces that.
  targets.calls.clear();
  media->showFileDetailWithWeb(named(media, "clip.mp4"));
  auto web = targets.last("PXDPreviewWebViewController");
  ASSERT_TRUE(web);
  EXPECT_EQ(detail->viewControllers(), (std::vector<std::shared_ptr<ui::ViewController>>{web->screen}));
  // The store keeps the web screen too, besides the pane.
  EXPECT_EQ(store->previewWebViewController(), web->screen);
  EXPECT_TRUE(targets.last("DismissDownloadFileIndicator_PXDPhoneNewDetailViewController")) << "the held open screen's indicator";
  targets.calls.clear();
  auto still = named(media, "still.png");
  // Same entry point as for the document, but with a file type, no download needed and the file
  // available locally, which leads to the picture viewer instead of the open screen.
  media->showDetail_isNeedDownload_isUpdateDocDownload_fileType_isLocalAvailable_categoryArray(
      still, false, false, PXDTableViewController::fileTypeOf(still), true, {});
  auto viewer = targets.last("PXDPreviewViewController");
  ASSERT_TRUE(viewer);
  // Identity, not equal content: the viewer must receive the very entry the list holds.
  EXPECT_EQ(routerRecordOf<DocRelation>(viewer->screen->values.get("previewDocRelation")), still);
  EXPECT_EQ(detail->viewControllers(), (std::vector<std::shared_ptr<ui::ViewController>>{viewer->screen}));
}

}  // namespace
}  // namespace browsertest
