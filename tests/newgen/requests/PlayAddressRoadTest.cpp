// The online-play address the data store asks the local Corvane for: the
// play information, the streaming host and the configuration decide among
// the three forms; a missing answer costs at most its time-out.
#include <gtest/gtest.h>

#include <atomic>

#include "tests/newgen/requests/EntryRequestFixture.h"

namespace {

// Shared ground for the address tests: SetUp gives working media answers, so a test overrides just
// the answer it is about. The play information comes from vlsp(), while the configuration and the
// streaming host come from server().korp(). Expected addresses are then put together from host,
// session() and kPlayed.
class PlayAddressRoad : public EntryRequestFixture {
 protected:
  void SetUp() override {
    EntryRequestFixture::SetUp();
    // These two numbers come back as "port" and "https_port" in the gethostinfo answer, so 9080 in
    // an expected address shows that this answer was used.
    server().addMediaResources(9080, 9443);
    // The answer names the rendition to play, not the document asked for.
    vlsp().answerJSON("/file", "playinfo",
                      ns::Value(ns::Dictionary{{"status", 1}, {"sdstat", 1}, {"docid", kPlayed}}));
  }
  std::string clip() { return docid("Alice/Documents/readme.txt"); }
  std::string session() {
    auto manager = PXDRequestManager::sharedManager();
    return "userid=" + manager->userID().value_or("") + "&tokenid=" + manager->tokenID().value_or("");
  }
  void answerConfig(ns::Dictionary config) { server().korp().answerJSON("/auth1", "getconfig", ns::Value(config)); }
  // The road as a caller off the main thread runs it.
  std::optional<ns::URL> playURL(bool od) {
    // The block owns the result and the flag together with this frame, so a block that finishes
    // late still writes to live memory. The result is written before the flag is set: whoever sees
    // done as true can read a finished result.
    auto result = std::make_shared<std::optional<ns::URL>>();
    auto done = std::make_shared<std::atomic<bool>>(false);
    ns::DispatchQueue::global()->async([result, done, od, id = clip()] {
      *result = PXDData::sharedInstance()->getVideoOnlineUrlForDocRelation_WithOD(id, od);
      done->store(true);
    });
    waitFor([&] { return done->load(); });
    return *result;
  }

  // Differs from clip() on purpose of the checks: an address built from the requested id instead
  // of the answered one fails the comparison.
  static constexpr const char* kPlayed = "gns://6D2C5C0F/AA83B1E2";
  const std::string host = "127.0.0.1";
};

TEST_F(PlayAddressRoad, ANewGenerationServerPlaysFromTheFileService) {
  // With 5.0.10 in the tests below, these versions bracket the change of form: 5.0.10 still uses
  // the streaming host, 5.0.12 does not. 7.1.0 ends in a lower number than 5.0.10 and yet counts
  // as newer, so the leading numbers must weigh first.
  for (const char* version : {"6.0.10-20200101-1000", "7.1.0", "5.0.12-20170413-5571"}) {
    answerConfig(ns::Dictionary{{"server_version", version}, {"https", true}});
    auto url = playURL(true);
    ASSERT_TRUE(url) << version;
    // The port is that of vlsp() and not the 9080 of the streaming host. The configuration's https
    // value shows up in usehttps alone; the scheme stays http.
    EXPECT_EQ(url->absoluteString(), "http://" + host + ":" + std::to_string(vlsp().port()) +
                                         "/v1/file?method=play&" + session() + "&docid=" + kPlayed +
                                         "&reqhost=" + host + "&usehttps=true");
  }
  // The loop has sent one request for each version, so back() is the one for the last version.
  EXPECT_EQ(vlsp().requestsFor("/file", "playinfo").back().json["definition"], ns::Value(""));
  EXPECT_TRUE(performer_->calls.empty());
}

TEST_F(PlayAddressRoad, AnOlderServerPlaysFromTheStreamingHostOnItsPort) {
  answerConfig(ns::Dictionary{{"server_version", "5.0.10-20160101-1"}, {"https", false}});
  auto url = playURL(false);
  ASSERT_TRUE(url);
  // Here 9080 is taken from the gethostinfo answer, and https false in the configuration becomes
  // usehttps=false.
  EXPECT_EQ(url->absoluteString(), "http://" + host + ":9080/api/vlshttp/file?method=play&" + session() +
                                       "&&docid=" + kPlayed + "&reqhost=" + host + "&usehttps=false");
  EXPECT_EQ(vlsp().requestsFor("/file", "playinfo").back().json["definition"], ns::Value("sd"));
}

TEST_F(PlayAddressRoad, WithoutAVersionItIsHLSAndWithoutAPortAnswerPortEighty) {
  struct Case {
    bool portAnswer;
    std::string port;
  };
  // The order matters: the error set for the second case replaces the port answer and is not
  // undone, so the case that needs the answer has to run first.
  for (const Case& c : {Case{true, "9080"}, Case{false, "80"}}) {
    SCOPED_TRACE(c.port);
    performer_->calls.clear();
    answerConfig(ns::Dictionary{{"https", true}});
    if (!c.portAnswer) server().korp().answerError("/redirect", "gethostinfo", 404, 404006, "gone");
    auto url = playURL(true);
    ASSERT_TRUE(url);
    EXPECT_EQ(url->absoluteString(), "http://" + host + ":" + c.port + "/api/vlshttp/file?method=play&" + session() +
                                         "&q=%7B%22docid%22%3A%22" + kPlayed + "%22,%22reqhost%22%3A%22" + host +
                                         "%22,%22usehttps%22%3Atrue%7D.m3u8");
    // The failed port request told the user; the address was still made.
    EXPECT_EQ(performer_->calls.size(), c.portAnswer ? 0u : 1u);
  }
}

TEST_F(PlayAddressRoad, AConfigurationThatFailsGivesHLS) {
  server().korp().answerError("/auth1", "getconfig", 500, 500001, "down");
  auto url = playURL(true);
  ASSERT_TRUE(url);
  // A failed configuration does not stop the road: the streaming host is still asked, hence 9080
  // and not 80. Two fragments are enough here, as the whole form is compared in the test above.
  EXPECT_NE(url->absoluteString().find(":9080/api/vlshttp/file?method=play&"), std::string::npos);
  EXPECT_NE(url->absoluteString().find(".m3u8"), std::string::npos);
}

TEST_F(PlayAddressRoad, NoPlayInformationIsNothingToPlayAndNothingMoreIsAsked) {
  struct Case {
    std::function<void()> fail;
    std::size_t told;
  };
  // Two ways to have nothing to play: an error, which the user is told once, and a successful
  // answer without a docid, which passes silently.
  const Case cases[] = {
      {[this] { vlsp().answerError("/file", "playinfo", 404, 404006, "gone"); }, 1},
      {[this] { vlsp().answerJSON("/file", "playinfo", ns::Value(ns::Dictionary{{"status", 1}})); }, 0},
  };
  for (const Case& c : cases) {
    performer_->calls.clear();
    // Cleared for each case, so the empty list below speaks of this call and not of an earlier
    // one.
    server().korp().clearRequests();
    c.fail();
    EXPECT_FALSE(playURL(true));
    EXPECT_EQ(performer_->calls.size(), c.told);
    // The play information comes first on the road; without it the streaming host is not asked.
    EXPECT_TRUE(server().korp().requestsFor("/redirect", "gethostinfo").empty());
  }
}

TEST_F(PlayAddressRoad, SilentPlayInformationIsNothingToPlayAfterSevenSeconds) {
  {
    auto hold = vlsp().hold("/file", "playinfo");
    auto done = std::make_shared<std::atomic<bool>>(false);
    // Starts with an address, so the empty result at the end proves that the call returned
    // nothing, not merely that nothing was written.
    auto result = std::make_shared<std::optional<ns::URL>>(ns::URL::URLWithString("http://unset/"));
    ns::DispatchQueue::global()->async([done, result, id = clip()] {
      *result = PXDData::sharedInstance()->getVideoOnlineUrlForDocRelation_WithOD(id, true);
      done->store(true);
    });
    // The clock may move only once the request is waiting at the server; moved earlier, the
    // advance could pass before the time-out has begun to count.
    ASSERT_TRUE(hold.waitUntilHeld(1));
    // 6.5 seconds is still within the time-out of 7, and the further 1 makes 7.5, which is past
    // it. Draining the main loop in between lets anything already due run before the flag is read.
    ns::Clock::advance(6.5);
    ns::RunLoop::main().drain();
    EXPECT_FALSE(done->load());
    ns::Clock::advance(1);
    waitFor([&] { return done->load(); });
    EXPECT_FALSE(*result);
  }
}

// (A time-out marks the server unreachable, so each silent server has a test of its own.)
TEST_F(PlayAddressRoad, ASilentStreamingHostCostsSevenSecondsAndLeavesTheDefaultPort) {
  {
    // An older server: either way the address is on the play port.
    answerConfig(ns::Dictionary{{"server_version", "5.0.10"}});
    // The play information is answered as usual, so the wait measured here belongs to the port
    // request alone.
    auto hold = server().korp().hold("/redirect", "gethostinfo");
    auto done = std::make_shared<std::atomic<bool>>(false);
    auto result = std::make_shared<std::optional<ns::URL>>();
    ns::DispatchQueue::global()->async([done, result, id = clip()] {
      *result = PXDData::sharedInstance()->getVideoOnlineUrlForDocRelation_WithOD(id, true);
      done->store(true);
    });
    ASSERT_TRUE(hold.waitUntilHeld(1));
    ns::Clock::advance(7.5);
    waitFor([&] { return done->load(); });
    ASSERT_TRUE(*result);
    // The port 9080 never arrived, so the address falls back to 80; the colon and slash around it
    // keep 9080 from matching.
    EXPECT_NE((*result)->absoluteString().find("127.0.0.1:80/api/vlshttp/"), std::string::npos);
  }
}

TEST_F(PlayAddressRoad, TheCurrentFormFromTheSessionAlone) {
  // Two separate https settings are at work: this one chooses the scheme of the address, while the
  // false passed to the call below ends up in usehttps. Opposite values show that they are not
  // mixed up.
  PXDData::sharedInstance()->setSUseHttps(true);
  PXDData::sharedInstance()->setSPortVLSPFORMAT(9124);
  EXPECT_EQ(PXDData::sharedInstance()->getPlayUrlWithDocid_withObjectStorgeUseHttps("gns://A/B", false),
            "https://127.0.0.1:9124/v1/file?method=play&" + session() +
                "&docid=gns://A/B&reqhost=127.0.0.1&usehttps=false");
  // The id and the port are given, so this form is built without asking for play information.
  EXPECT_TRUE(vlsp().requestsFor("/file", "playinfo").empty());
}

}  // namespace
