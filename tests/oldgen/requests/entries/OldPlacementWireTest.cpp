// What the old move and copy send to the old local Corvane: "/dir" on the
// file service with the session in the query, the three body values with
// "ondup" as a JSON string, each kind's time-out by ondup, the live list
// from the build on; and what the server then holds.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/foundation/URL.h"
#include "tests/oldgen/requests/entries/OldPlacementFixture.h"

using namespace oldplacement;

namespace {

class OldPlacementWire : public OldPlacementFixture {
 protected:
  std::shared_ptr<KMEntryPlacementRequest> request(Kind kind, const std::string& gns, const std::string& destination) {
    if (kind == Kind::Move) return KMMoveToRequest::initWithGNS_destparent(gns, destination);
    return KMCopyToRequest::initWithGNS_destparent(gns, destination);
  }
};

TEST_F(OldPlacementWire, EachKindPostsItsMethodWithTheOndupAsTextAndItsTimeOut) {
  const std::string photos = docid("Alice/Photos");
  struct Case {
    Kind kind;
    const char* method;
    std::string gns;
    const char* ondup;
    double timeout;
    // Where the entry is afterwards.
    const char* placedAt;
  } cases[] = {
      {Kind::Move, "move", docid("Alice/notes.txt"), "1", 60, "Alice/Photos/notes.txt"},
      {Kind::Move, "move", docid("Alice/Documents/readme.txt"), "2", 60, "Alice/Photos/readme.txt"},
      // Replace: an interval of 0, the session's own time-out.
      {Kind::Move, "move", docid("Alice/Documents/plan.docx"), "3", 0, "Alice/Photos/plan.docx"},
      {Kind::Copy, "copy", docid("Alice/Photos/team.jpg"), "1", 300, "Alice/Documents/team.jpg"},
      {Kind::Copy, "copy", docid("Alice/Documents"), "3", 300, "Alice/Photos/Documents"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " ondup " + c.ondup);
    const std::string destination = c.kind == Kind::Copy && c.gns == docid("Alice/Photos/team.jpg")
                                        ? docid("Alice/Documents")
                                        : photos;
    auto r = request(c.kind, c.gns, destination);
    ns::URLRequest built = r->sendRequestNativeSyncWithOndup(c.ondup);
    EXPECT_TRUE(isLive(r.get()));
    EXPECT_EQ(built.HTTPMethod(), "POST");
    EXPECT_EQ(built.timeoutInterval(), c.timeout);
    auto url = built.URL();
    ASSERT_TRUE(url);
    EXPECT_EQ(url->port(), std::optional<int>(static_cast<int>(vlsp().port())));
    vlsp().clearRequests();
    RequestOutcome o = run(r, built, vlsp(), "/dir", c.method);
    EXPECT_EQ(o.statusCode(), 200);
    auto received = vlsp().requestsFor("/dir", c.method);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].json,
              ns::Value(ns::Dictionary{{"docid", c.gns}, {"destparent", destination}, {"ondup", c.ondup}}));
    EXPECT_TRUE(received[0].json["ondup"].isString());
    // The session's pairs, "userid" on the old server too, and nothing else.
    corvane::test::QueryList query = received[0].query;
    std::sort(query.begin(), query.end());
    EXPECT_EQ(query, (corvane::test::QueryList{{"method", c.method},
                                               {"tokenid", *KMRequestManager::sharedManager()->tokenID()},
                                               {"userid", aliceId()}}));
    EXPECT_TRUE(org().entryAtNamePath(c.placedAt)) << c.placedAt;
  }
  // The moves took their entries, the copies left theirs.
  EXPECT_FALSE(org().entryAtNamePath("Alice/notes.txt"));
  EXPECT_TRUE(org().entryAtNamePath("Alice/Photos/team.jpg"));
  EXPECT_TRUE(org().entryAtNamePath("Alice/Documents"));
}

TEST_F(OldPlacementWire, EveryBuildIsListedAndAfterSendTakesThemAllOff) {
  for (Kind kind : {Kind::Move, Kind::Copy}) {
    SCOPED_TRACE(kind == Kind::Move ? "move" : "copy");
    auto r = request(kind, docid("Alice/notes.txt"), docid("Alice/Photos"));
    ns::Array pair = r->beforeSendWithOndup("1");
    r->sendRequestNativeSyncWithOndup("2");
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_EQ(pair.at(1).dictionary().get("ondup"), ns::Value("1"));
    std::size_t listed = 0;
    for (const auto& live : KMRequestManager::sharedManager()->requests()) listed += live.get() == r.get() ? 1 : 0;
    EXPECT_EQ(listed, 2u);
    EXPECT_TRUE(r->afterSend(ns::Value()).isNil());
    EXPECT_FALSE(isLive(r.get()));
  }
}

}  // namespace
