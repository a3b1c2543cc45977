// Online play from an old list on an old local Corvane: the server's
// version picks the address form the player gets, files not transcoded yet
// get their alert or, from the version with a web play page, that page;
// the player learns whether a standard-definition rendition exists and
// whether it plays audio.
#include "common/views/SingleAlertView.h"
#include "oldgen/screens/preview/KMAVPlayerController.h"
#include "oldgen/screens/preview/KMPreviewWebViewController.h"
#include "platform/foundation/URL.h"
#include "platform/uikit/AlertView.h"
#include "tests/oldgen/screens/browser/OldBrowserFixture.h"

namespace oldbrowsertest {
namespace {

// Opens Alice's Media folder once for each test and plays files from it by calling the list's play
// method directly. A test first sets the server's answers, then plays, then looks at the player,
// the pushed page or the alert.
class OldOnlinePlayTest : public OldBrowserFixture {
 protected:
  void SetUp() override {
    OldBrowserFixture::SetUp();
    server().addMediaResources();
    previousUser_ = store->sUserId();
    previousToken_ = store->sTokenId();
    // The store gets the request manager's user and token, so both name the same session;
    // session() builds the expected addresses from the manager's side.
    store->setSUserId(KMRequestManager::sharedManager()->userID());
    store->setSTokenId(KMRequestManager::sharedManager()->tokenID());
    // The extra file is added before the media is served and the folder is opened, so it is part
    // of the listing that file() searches.
    org().addFile(docid("Alice/Media"), "memo.amr", "amr bytes", org().userByAccount("alice")->id);
    serveMediaOf("Alice/Media");
    media = openByTaps({"Alice", "Media"});
    ASSERT_TRUE(media);
  }
  // Puts back the values found in SetUp, absent ones included, so the session set for this test
  // does not stay in the store.
  void TearDown() override {
    store->setSUserId(previousUser_);
    store->setSTokenId(previousToken_);
    OldBrowserFixture::TearDown();
  }
  // Looks only at the entries listed in the opened folder. An unknown name records a failure and
  // returns null without stopping the test.
  std::shared_ptr<DocRelation> file(const std::string& name) {
    for (const auto& e : media->fetchedResultsArray().entries)
      if (e->docDetail()->docName() == name) return e;
    ADD_FAILURE() << name << " is not listed";
    return nullptr;
  }
  // Without a version the key is left out of the answer altogether, which is a different case from
  // an empty or an old version.
  void answerVersion(const std::optional<std::string>& version) {
    ns::Dictionary config{{"https", false}};
    if (version) config.set("server_version", *version);
    server().korp().answerJSON("/auth1", "getconfig", ns::Value(config));
  }
  // The played file's player, or nothing; the screen is closed again.
  std::shared_ptr<KMAVPlayerController> play(const std::string& name) {
    auto e = file(name);
    media->playFileDocRelation_withType(e, KMTableViewController::fileTypeOf(e));
    ns::RunLoop::main().drain();
    ui::Automation::settle();
    // The player may be presented by the list or by the navigation stack around it, so both are
    // asked, the list first.
    std::shared_ptr<ui::ViewController> shown = media->presentedViewController();
    if (!shown) shown = tab->presentedViewController();
    // The cast also gives null when another kind of screen was presented, so a null result means
    // "no player", not "nothing shown".
    auto player = std::dynamic_pointer_cast<KMAVPlayerController>(shown);
    // The screen is closed at once to leave the list free for the next case. The returned pointer
    // keeps the player alive, so its address and title can still be read.
    if (shown) shown->dismissViewControllerAnimated_completion(false, nullptr);
    ui::Automation::finishAnimations();
    return player;
  }
  // No alert and an alert without a message both give an empty string.
  static std::string alertMessage() {
    auto alert =
        std::dynamic_pointer_cast<ui::AlertView>(ui::Automation::findOrNull(ui::ViewQuery::className("AlertView")));
    return alert && alert->message() ? *alert->message() : std::string();
  }
  std::string session() {
    auto manager = KMRequestManager::sharedManager();
    return "userid=" + manager->userID().value_or("") + "&tokenid=" + manager->tokenID().value_or("");
  }

  std::shared_ptr<yvCategoryTableViewController> media;

 private:
  std::optional<std::string> previousUser_, previousToken_;
};

TEST_F(OldOnlinePlayTest, TheServersVersionPicksTheAddressForm) {
  const std::string host = "127.0.0.1";
  const std::string id = docid("Alice/Media/clip.mp4");
  // Without a host answer the default port of this edition: "80".
  server().korp().answerError("/redirect", "gethostinfo", 404, 404006, "gone");
  const std::string streaming = "http://" + host + ":80/api/vlshttp/file?method=play&" + session();
  // The border lies between builds 5570 and 5571 of the same version. 5571 gets the media server's
  // own port and path, 5570 the streaming path on port 80, and an answer without a version the
  // streaming path with a percent-encoded object in "q" that ends in ".m3u8".
  struct Case {
    std::optional<std::string> version;
    std::string expected;
  } cases[] = {
      {"5.0.12-20170413-5571", "http://" + host + ":" + std::to_string(server().vlsp().port()) +
                                   "/v1/file?method=play&" + session() + "&docid=" + id + "&reqhost=" + host +
                                   "&usehttps=false"},
      {"5.0.12-20170413-5570", streaming + "&&docid=" + id + "&reqhost=" + host + "&usehttps=false"},
      {std::nullopt, streaming + "&q=%7B%22docid%22%3A%22" + id + "%22,%22reqhost%22%3A%22" + host +
                         "%22,%22usehttps%22%3Afalse%7D.m3u8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version.value_or("no version"));
    // The version is answered before each play, because that is what decides the form of the
    // address.
    answerVersion(c.version);
    auto player = play("clip.mp4");
    ASSERT_TRUE(player);
    ASSERT_TRUE(player->url());
    EXPECT_EQ(*player->url(), c.expected);
    EXPECT_EQ(player->videoTitle(), "clip.mp4");
    EXPECT_EQ(player->docid(), id);
    EXPECT_FALSE(player->isMusic());
  }
}

TEST_F(OldOnlinePlayTest, NotTranscodedFilesGetTheirAlertOrTheWebPlayPage) {
  // Here the border is between builds 8113 and 8114: raw.mp4 gives the alert at 8113 and the page
  // at 8114. The alert's words differ by state and kind, video not started or audio under way, and
  // a server without a version counts as an old one.
  struct Case {
    const char* name;
    std::optional<std::string> version;
    std::string expected;  // the alert, or "page"
  } cases[] = {
      {"raw.mp4", "5.0.27-20180823-8113", "该视频还未开始转码，请稍后再试，谢谢！"},
      {"busy.mp3", "5.0.27-20180823-8113", "该音频正在转码，请稍后再试，谢谢！"},
      {"busy.mp3", std::nullopt, "该音频正在转码，请稍后再试，谢谢！"},
      {"raw.mp4", "5.0.27-20180823-8114", "page"},
      {"busy.mp3", "5.2.1-20190101-1000", "page"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.version.value_or("no version"));
    answerVersion(c.version);
    // No player in either outcome: the web page is pushed on the tab's stack, not presented, so
    // play() does not return it.
    EXPECT_FALSE(play(c.name));
    auto page = std::dynamic_pointer_cast<KMPreviewWebViewController>(tab->topViewController());
    if (c.expected == "page") {
      ASSERT_TRUE(page);
      EXPECT_EQ(page->handleType(), "play");
      EXPECT_EQ(page->file(), file(c.name));
      EXPECT_EQ(alertMessage(), "");
      // The page is taken off again, as the alert is closed in the other branch. Otherwise the
      // next case would find the old page on top or read the old alert.
      tab->popViewControllerAnimated(false);
    } else {
      EXPECT_FALSE(page);
      EXPECT_EQ(alertMessage(), c.expected);
      ui::Automation::tap(ui::ViewQuery::text("好"));
    }
    ui::Automation::finishAnimations();
  }
}

TEST_F(OldOnlinePlayTest, ThePlayerLearnsTheRenditionAndTheKindOfMedia) {
  answerVersion("5.2.1-20190101-1000");
  auto song = play("song.mp3");
  ASSERT_TRUE(song);
  EXPECT_TRUE(song->isMusic());
  EXPECT_TRUE(song->existSD());

  const std::string memo = docid("Alice/Media/memo.amr");
  // This playinfo answer has "sdstat" 0, and existSD() is then false; song.mp3 above, with the
  // media answers of the fixture, gives true.
  server().vlsp().answerJSON("/file", "playinfo",
                             ns::Value(ns::Dictionary{{"status", 2}, {"sdstat", 0}, {"docid", memo}}));
  auto local = play("memo.amr");
  ASSERT_TRUE(local);
  EXPECT_FALSE(local->isMusic()) << "music_local is not played as audio";
  EXPECT_FALSE(local->existSD());

  // No play information: the format alert.
  server().vlsp().answerError("/file", "playinfo", 404, 404006, "gone");
  // clip.mp4 plays in the first test, so the 404 alone makes the difference here: without play
  // information no player opens.
  EXPECT_FALSE(play("clip.mp4"));
  EXPECT_EQ(alertMessage(), "抱歉，文件格式不支持！");
  ui::Automation::tap(ui::ViewQuery::text("好"));
  ui::Automation::finishAnimations();
}

}  // namespace
}  // namespace oldbrowsertest
