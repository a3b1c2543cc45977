// The open road of online play on the local Corvane, the cases beyond the
// address forms: the streaming port under HTTPS and in the cloud edition, a
// play state nobody knows, the SD flag, the virus scan told once, the pad's
// running player and the customer edition's rewrite, which the definition
// switch does not apply.
#include <atomic>

#include "PXDController/PXD_CommomModule/PXDTableViewController.h"
#include "common/views/DetailNavigationController.h"
#include "common/views/openSplitViewController.h"
#include "platform/foundation/Dispatch.h"
#include "platform/security/Trust.h"
#include "platform/uikit/AlertView.h"
#include "tests/PXDController/browser/BrowserFixture.h"
#include "tests/support/TestCertificates.h"

namespace browsertest {
namespace {

// Base of the tests in which the tap itself should decide what plays. A test first opens Alice's
// Media folder, then shapes the server's answer, then calls play() and looks at the player the
// router was asked for, not at any playback.
class OnlinePlayRoadTest : public BrowserFixture {
 protected:
  std::shared_ptr<PXDCategoryTableViewController> openMedia() { return openByTaps({"Alice", "Media"}); }
  // Looks the entry up in the rows the screen has fetched, so the file must already be listed. A
  // name that isn't there marks the test as failed and returns null, which play() would then pass
  // on; give it names the fixture holds.
  static std::shared_ptr<DocRelation> named(const std::shared_ptr<PXDCategoryTableViewController>& screen,
                                            const std::string& name) {
    for (const auto& e : screen->fetchedResultsArray())
      if (e->docDetail()->docName() == name) return e;
    ADD_FAILURE() << name;
    return nullptr;
  }
  void play(const std::shared_ptr<PXDCategoryTableViewController>& screen, const std::string& name) {
    auto e = named(screen, name);
    screen->playFileDocRelation_withType(e, PXDTableViewController::fileTypeOf(e));
    idle();
  }
  bool alertShown() { return ui::Automation::findOrNull(ui::ViewQuery::className("AlertView")) != nullptr; }
  // Gives an empty string when no player was asked for, so a prefix check on it fails with a
  // readable message instead of following a null pointer. The tests compare with rfind(prefix, 0)
  // == 0, which is true just when the address starts with the prefix.
  std::string playedURL() {
    auto player = targets.last("PXDAVPlayerController");
    return player ? player->screen->values.get("url").stringValue() : std::string();
  }
  // The configuration asks for the streaming host's address form.
  void useStreamingHostForm() {
    // The order matters: the server's configuration changes first, then the store fetches it, then
    // the store takes over the version the server side holds. Tests call this after openMedia()
    // and before play(), so the tap is the first step that sees the new form.
    server().setServerConfigChanges(ns::Dictionary{{"server_version", "5.0.11"}});
    store->getServerConfig();
    store->setServerVersion(server().korp().serverVersion());
  }
  // Starts from the shipped config.plist and replaces APPName alone, so the other settings stay as
  // delivered. The result goes into the test's own package, and the caller writes it before
  // opening the folder. The helper returns void because the fatal assertions need that; a failure
  // ends the helper, not the calling test.
  void writePackageConfig(const std::string& appName) {
    auto config = ns::dictionaryWithContentsOfFile(std::string(CORVANE_RESOURCES_DIR) + "/config.plist");
    ASSERT_TRUE(config);
    config->set("APPName", appName);
    ASSERT_TRUE(ns::writeToFile_atomically(ns::Value(*config), package_.file("config.plist")));
  }
  void answerPlayInfo(ns::Dictionary answer) {
    server().vlsp().answerJSON("/file", "playinfo", ns::Value(std::move(answer)));
  }
};

TEST_F(OnlinePlayRoadTest, UnderHTTPSTheStreamingHostsHTTPSPortIsPlayed) {
  corvane::test::TestCorvaneOptions options;
  options.https = true;
  startServer(options);
  const auto ca = sec::Certificate::fromPEM(corvane::test::sharedTestCA().certificatePem());
  ASSERT_TRUE(ca);
  sec::TrustStore::shared().importAnchor(*ca);
  // HTTPS is held in two places, the store and the shared request manager, and both are switched.
  // The server already runs under HTTPS and its test authority is already an anchor by then.
  store->setSUseHttps(true);
  PXDRequestManager::sharedManager()->setUseHttps(true);
  // Undoes the process-wide settings on leaving the test, also when a fatal assertion returns
  // early; otherwise later tests would speak HTTPS to a plain server. The references stay valid in
  // the destructor because ca is declared before restore and so is destroyed after it.
  struct Restore {
    const sec::Certificate& ca;
    PXDData& store;
    ~Restore() {
      store.setSUseHttps(false);
      PXDRequestManager::sharedManager()->setUseHttps(false);
      sec::TrustStore::shared().removeAnchor(ca);
    }
  } restore{*ca, *store};
  server().addMediaResources(81, 444);
  auto media = openMedia();
  useStreamingHostForm();
  play(media, "clip.mp4");
  EXPECT_EQ(playedURL().rfind("https://127.0.0.1:444/api/vlshttp/file?method=play&", 0), 0u) << playedURL();
}

TEST_F(OnlinePlayRoadTest, TheCloudEditionsDefaultStreamingPortIs4443) {
  writePackageConfig("PXC");
  auto media = openMedia();
  useStreamingHostForm();
  // With the host request answered by an error, no port can come from the server, so the 4443
  // expected below has to be the client's own default for this package.
  server().korp().failWith("/redirect", "gethostinfo", 500, ns::Dictionary{{"errcode", 500000}, {"errmsg", "down"}});
  play(media, "clip.mp4");
  EXPECT_EQ(playedURL().rfind("http://127.0.0.1:4443/api/vlshttp/file?method=play&", 0), 0u) << playedURL();
}

TEST_F(OnlinePlayRoadTest, APlayStateNobodyKnowsEndsTheRoadSilently) {
  auto media = openMedia();
  answerPlayInfo({{"status", 5}, {"sdstat", 1}, {"docid", docid("Alice/Media/clip.mp4")}});
  // Cleared after the folder is open, so that reports() below speaks of the tap alone.
  performer->calls.clear();
  play(media, "clip.mp4");
  EXPECT_FALSE(targets.last("PXDAVPlayerController"));
  EXPECT_FALSE(alertShown());
  EXPECT_TRUE(reports().empty()) << testing::PrintToString(reports());
  // The host request would come after the play information. That it was not sent shows that the
  // road ended at the unknown status and not at a later step.
  EXPECT_TRUE(server().korp().requestsFor("/redirect", "gethostinfo").empty());
}

TEST_F(OnlinePlayRoadTest, ThePlayerIsToldWhetherAnSDRenditionExists) {
  auto media = openMedia();
  // The flag is "not zero", not "equal to one": 0 must give false, while 1 and 3 must both give
  // true. The recorded calls are emptied in each round, since last() could otherwise return the
  // player of the round before.
  for (int sdstat : {0, 1, 3}) {
    SCOPED_TRACE(sdstat);
    answerPlayInfo({{"status", 2}, {"sdstat", sdstat}, {"docid", docid("Alice/Media/song.mp3")}});
    targets.calls.clear();
    play(media, "song.mp3");
    auto player = targets.last("PXDAVPlayerController");
    ASSERT_TRUE(player);
    const ns::Value existSD = player->screen->values.get("existSD");
    // The kind is checked before the value, so a number passed on in place of a boolean fails
    // here.
    ASSERT_TRUE(existSD.isBool());
    EXPECT_EQ(existSD.boolValue(), sdstat != 0);
    if (auto shown = player->screen->presentingViewController()) shown->dismissViewControllerAnimated_completion(false, nullptr);
  }
}

TEST_F(OnlinePlayRoadTest, AVirusScanIsToldByTheRequestsOwnNoticeOnly) {
  auto media = openMedia();
  server().vlsp().answerError("/file", "playinfo", 403, 403205, "scanning");
  performer->calls.clear();
  play(media, "clip.mp4");
  EXPECT_EQ(reports(), std::vector<std::string>{"notice:正在扫描病毒，请稍后再试|哭脸"});
  EXPECT_FALSE(alertShown()) << "no format alert";
  EXPECT_FALSE(targets.last("PXDAVPlayerController"));
}

// The customer edition's requests go to its certified address as well: the
// edition is switched on once the road's last request is on its way.
TEST_F(OnlinePlayRoadTest, TheCustomerEditionRewritesTheOpenRoadsAddressOnly) {
  auto media = openMedia();
  struct Restore {
    PXDData& store;
    ~Restore() {
      store.setIsKestro(false);
      store.setCertifyCustomerMessageDic(std::nullopt);
    }
  } restore{*store};
  // Run at a chosen moment while a request is held, so that what was asked before it went out
  // under the ordinary edition.
  auto customerEdition = [this] {
    store->setIsKestro(true);
    store->setCertifyCustomerMessageDic(ns::Dictionary{{"ip", "127.0.0.9"}, {"CertifyMark", ""}});
  };
  const std::string vlsp = std::to_string(server().vlsp().port());
  {
    // The tap is made directly and not through play(), because the test has to act between the tap
    // and idle(): wait until the host request is held, switch the edition, then release the
    // answer.
    auto host = server().korp().hold("/redirect", "gethostinfo");
    auto clip = named(media, "clip.mp4");
    media->playFileDocRelation_withType(clip, PXDTableViewController::fileTypeOf(clip));
    ASSERT_TRUE(host.runMainUntilHeld());
    customerEdition();
    host.release();
    idle();
  }
  EXPECT_EQ(playedURL().rfind("http://127.0.0.9:" + vlsp + "/v1/file?method=play&", 0), 0u) << playedURL();

  // The definition switch asks again and builds the address as it is.
  store->setIsKestro(false);
  const std::size_t before = server().vlsp().requests().size();
  // Both results are shared with the block on the background queue, so they outlive this function
  // if an assertion returns while the block is still running.
  auto result = std::make_shared<std::optional<ns::URL>>();
  auto done = std::make_shared<std::atomic<bool>>(false);
  {
    auto config = server().korp().hold("/auth1", "getconfig");
    // The call hands back its address as a return value and so needs its answers first. It runs on
    // a background queue, which leaves the main thread free to run the loop until the
    // configuration request is held.
    ns::DispatchQueue::global()->async([result, done, store = store, id = docid("Alice/Media/clip.mp4")] {
      *result = store->getVideoOnlineUrlForDocRelation_WithOD(id, false);
      // Set after the result has been written. The main thread reads the result once it has seen
      // this flag, and the atomic gives that order between the two threads.
      done->store(true);
    });
    ASSERT_TRUE(config.runMainUntilHeld());
    customerEdition();
    config.release();
    ns::RunLoop::main().runUntil([&] { return done->load(); });
  }
  ASSERT_TRUE(*result);
  EXPECT_EQ((*result)->absoluteString().rfind("http://127.0.0.1:" + vlsp + "/v1/file?method=play&", 0), 0u)
      << (*result)->absoluteString();
  auto asked = server().vlsp().requests();
  ASSERT_EQ(asked.size(), before + 1) << "only the play information: no watermark step";
  EXPECT_EQ(asked.back().json["definition"], ns::Value("sd"));
}

class PadPlayRoadTest : public OnlinePlayRoadTest {
 protected:
  void SetUp() override {
    OnlinePlayRoadTest::SetUp();
    viewtest::usePad();
  }
  // Builds the pad's layout by hand: the tab on the left, an empty detail stack on the right. The
  // folder is opened first, and the calls made on the way are dropped, so the tests see just the
  // players they start themselves.
  std::shared_ptr<PXDCategoryTableViewController> openMediaInSplit() {
    auto media = openMedia();
    detail = std::make_shared<DetailNavigationControllerCore>();
    auto split = std::make_shared<openSplitViewController>();
    split->setViewControllers({tab, detail});
    showWindow(split);
    ui::Automation::settle();
    targets.calls.clear();
    return media;
  }
  std::shared_ptr<DetailNavigationControllerCore> detail;
};

TEST_F(PadPlayRoadTest, TheRunningPlayerOfTheSameRevisionGoesOnUntilItsRevisionIsCleared) {
  auto media = openMediaInSplit();
  play(media, "clip.mp4");
  ASSERT_TRUE(targets.last("PXDAVPlayerController"));
  const auto running = targets.last("PXDAVPlayerController")->screen;
  // Tapped twice, so that the first repeat is also shown to leave the running player in a state in
  // which the next one finds it again.
  for (int tap = 0; tap < 2; ++tap) {
    targets.calls.clear();
    play(media, "clip.mp4");
    EXPECT_EQ(detail->viewControllers(), (std::vector<std::shared_ptr<ui::ViewController>>{running}));
    EXPECT_EQ(detail->playerViewController(), running);
    EXPECT_FALSE(targets.last("Stop_PXDAVPlayerController"));
  }
  // A closed player has no revision: the next tap makes a new one and stops it.
  running->values.set("documentRev", ns::Value());
  targets.calls.clear();
  play(media, "clip.mp4");
  auto fresh = targets.last("PXDAVPlayerController");
  ASSERT_TRUE(fresh);
  EXPECT_EQ(detail->viewControllers(), (std::vector<std::shared_ptr<ui::ViewController>>{fresh->screen}));
  auto stop = targets.last("Stop_PXDAVPlayerController");
  ASSERT_TRUE(stop);
  EXPECT_EQ(stop->params["crl"].objectAs<ui::ViewController>(), running);
}

}  // namespace
}  // namespace browsertest
