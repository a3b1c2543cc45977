// The old store's online-play addresses against an old local Corvane: the
// old play-information and streaming-host requests as the server expects
// them, and the form the server's version chooses.
#include <gtest/gtest.h>

#include <atomic>

#include "oldgen/request/KMRequestManager.h"
#include "platform/foundation/Dispatch.h"
#include "tests/oldgen/request/OldRequestFixture.h"

namespace {

// Each test sets the local servers' answers, asks the old store for a play address, and compares
// the address text before counting the requests behind it. SetUp signs alice in through the
// store's own setters and session() reads the same values back, so expected and built addresses
// share one session. playURL runs the store call on a background queue while the test thread
// waits. Answers must stand before playURL is called, and recorded requests must be cleared
// between calls, or earlier ones would be counted again.
constexpr const char* kPlayed = "gns://6D2C5C0F/AA83B1E2";

class OldPlayAddressTest : public OldRequestFixture {
 protected:
  void SetUp() override {
    OldRequestFixture::SetUp();
    corvane().addEntryResources();
    // The first port, 9080, is the one the streaming addresses below carry, even where the config
    // says https is true. 9443 appears in no expected address.
    corvane().addMediaResources(9080, 9443);
    // The session lives in the store that playURL reaches through sharedInstance, so the earlier
    // values are kept here and put back in TearDown.
    previousUser_ = store().sUserId();
    previousToken_ = store().sTokenId();
    store().setSUserId(corvane().organisation().userByAccount("alice")->id);
    store().setSTokenId(corvane().signIn("alice"));
    // The answer names the rendition to play, not the document asked for.
    vlsp().answerJSON("/file", "playinfo", ns::Value(ns::Dictionary{{"status", 1}, {"sdstat", 1}, {"docid", kPlayed}}));
  }
  void TearDown() override {
    store().setSUserId(previousUser_);
    store().setSTokenId(previousToken_);
    OldRequestFixture::TearDown();
  }
  // A missing entry is a recorded failure, not a stop: a fatal ASSERT cannot be used in a function
  // that returns a value, so the caller goes on with an empty id.
  std::string clip() {
    auto e = corvane().organisation().entryAtNamePath("Alice/Documents/readme.txt");
    EXPECT_TRUE(e);
    return e ? e->docid : std::string();
  }
  std::string session() {
    return "userid=" + store().sUserId().value_or("") + "&tokenid=" + store().sTokenId().value_or("");
  }
  void answerConfig(ns::Dictionary config) { korp().answerJSON("/auth1", "getconfig", ns::Value(config)); }
  // As the player calls it, off the request's own queues.
  std::optional<ns::URL> playURL(bool od) {
    // Both are shared pointers copied into the block, so it would still write to live memory if
    // playURL returned first. The result is written before done is stored, so a thread that reads
    // true also sees the finished address.
    auto result = std::make_shared<std::optional<ns::URL>>();
    auto done = std::make_shared<std::atomic<bool>>(false);
    // clip() runs here in the capture list, on the test thread, so the block itself touches no
    // member of the fixture.
    ns::DispatchQueue::global()->async([result, done, od, id = clip()] {
      *result = KMData::sharedInstance()->getVideoOnlineUrlForDocRelation_WithOD(id, od);
      done->store(true);
    });
    waitFor([&] { return done->load(); });
    return *result;
  }
  const std::string host = "127.0.0.1";

 private:
  std::optional<std::string> previousUser_, previousToken_;
};

// An equal or higher version plays directly from the file service, a
// lower one from the streaming host with "&&docid=", none over HLS.
TEST_F(OldPlayAddressTest, TheServersVersionChoosesTheForm) {
  const std::string direct = "http://" + host + ":" + std::to_string(vlsp().port()) + "/v1/file?method=play&";
  struct Case {
    std::optional<std::string> version;
    bool od;
    std::string expected;
  };
  // "5.0.12-20170413-5571" and 5.2.1 give the direct form, 5.0.10 the streaming host. "..--" has
  // separators but no numbers and must end like a missing version. In the HLS form the query is
  // JSON with its braces, quotes and key colons percent-encoded, while the commas and the document
  // id stay as they are.
  const Case cases[] = {
      {"5.0.12-20170413-5571", true,
       direct + session() + "&docid=" + kPlayed + "&reqhost=" + host + "&usehttps=true"},
      {"5.2.1-20190101-1000", false, direct + session() + "&docid=" + kPlayed + "&reqhost=" + host + "&usehttps=true"},
      {"5.0.10-20160101-1", false,
       "http://" + host + ":9080/api/vlshttp/file?method=play&" + session() + "&&docid=" + kPlayed + "&reqhost=" +
           host + "&usehttps=true"},
      {std::nullopt, true,
       "http://" + host + ":9080/api/vlshttp/file?method=play&" + session() + "&q=%7B%22docid%22%3A%22" + kPlayed +
           "%22,%22reqhost%22%3A%22" + host + "%22,%22usehttps%22%3Atrue%7D.m3u8"},
      {"..--", true,
       "http://" + host + ":9080/api/vlshttp/file?method=play&" + session() + "&q=%7B%22docid%22%3A%22" + kPlayed +
           "%22,%22reqhost%22%3A%22" + host + "%22,%22usehttps%22%3Atrue%7D.m3u8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version.value_or("no version"));
    ns::Dictionary config{{"https", true}};
    if (c.version) config.set("server_version", *c.version);
    answerConfig(config);
    // Each case expects exactly one request of each kind, so the previous case's must go first.
    vlsp().clearRequests();
    korp().clearRequests();
    auto url = playURL(c.od);
    ASSERT_TRUE(url);
    EXPECT_EQ(url->absoluteString(), c.expected);

    auto info = vlsp().requestsFor("/file", "playinfo");
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(info[0].json["docid"], ns::Value(clip()));
    EXPECT_EQ(info[0].json["rev"], ns::Value(""));
    // The od flag shows only in this request: true sends an empty definition, false sends "sd".
    // The host request below says "sd" for both.
    EXPECT_EQ(info[0].json["definition"], ns::Value(c.od ? "" : "sd"));
    auto hostAsk = korp().requestsFor("/redirect", "gethostinfo");
    // The host is asked once even for the direct form, whose address does not use the answer.
    ASSERT_EQ(hostAsk.size(), 1u);
    EXPECT_EQ(hostAsk[0].json["definition"], ns::Value("sd"));
    EXPECT_EQ(korp().requestsFor("/auth1", "getconfig").size(), 1u);
  }
  EXPECT_TRUE(performer().recorded().empty());
}

// Without a host answer the default port stays; without play information
// there is nothing to play and nothing more is asked.
TEST_F(OldPlayAddressTest, MissingAnswersKeepTheDefaultPortOrGiveNothing) {
  answerConfig(ns::Dictionary{{"server_version", "5.0.10-20160101-1"}, {"https", false}});
  // This replaces the working host answer, so the address must fall back from 9080 to port 80.
  korp().answerError("/redirect", "gethostinfo", 404, 404006, "gone");
  auto url = playURL(true);
  ASSERT_TRUE(url);
  // rfind with position 0 can match only at the start, which makes this a prefix check; the
  // session and document parts are left to the other tests.
  EXPECT_EQ(url->absoluteString().rfind("http://" + host + ":80/api/vlshttp/file?method=play&", 0), 0u)
      << url->absoluteString();
  EXPECT_EQ(performer().recorded().size(), 1u) << "the port request told the user";

  // The call above did reach the host and config requests, so the two empty checks below need a
  // fresh record.
  korp().clearRequests();
  vlsp().answerError("/file", "playinfo", 404, 404006, "gone");
  // With play information refused, the two later requests must not go out, which fixes the order:
  // play information first, then host and config.
  EXPECT_FALSE(playURL(true));
  EXPECT_TRUE(korp().requestsFor("/redirect", "gethostinfo").empty());
  EXPECT_TRUE(korp().requestsFor("/auth1", "getconfig").empty());
}

// Here the document id goes into the address as given, with no play information asked first. The
// https flag changes just the usehttps value; the scheme stays http and the port stays that of the
// file service.
TEST_F(OldPlayAddressTest, TheDirectFormFromTheSessionAlone) {
  for (bool https : {true, false}) {
    EXPECT_EQ(store().getPlayUrlWithDocid_withObjectStorgeUseHttps("gns://A/B", https),
              "http://" + host + ":" + std::to_string(vlsp().port()) + "/v1/file?method=play&" + session() +
                  "&docid=gns://A/B&reqhost=" + host + "&usehttps=" + (https ? "true" : "false"));
  }
  EXPECT_TRUE(vlsp().requestsFor("/file", "playinfo").empty());
}

}  // namespace
