// What the old main interface asks the access-control service when it
// loads: the share-link switches and the unread-message count, against the
// local server.
#include <gtest/gtest.h>

#include "oldgen/request/KMBaseRequest.h"
#include "platform/uikit/Application.h"
#include "tests/oldgen/tabs/OldTabsFixture.h"
#include "tests/support/TestCorvane.h"

namespace {

// Each test runs against server_ with alice signed in: SetUp puts the server's address, port and
// token into the shared store, and the interface, once shown, sends its start-up queries there. A
// test therefore prepares its messages or answers first and calls showAnswered last.
class OldStartUpQueriesTest : public OldTabsFixture {
 protected:
  void SetUp() override {
    OldTabsFixture::SetUp();
    server_.addPermissionAndMessageResources();
    // The documents tab lists the user's libraries.
    server_.addEntryResources();
    auto store = KMData::sharedInstance();
    store->setSIpAddress(std::string("127.0.0.1"));
    store->setSPortKORP(server_.korp().port());
    store->setSUseHttps(false);
    // The organisation's id for the account, not the account name: messages are addressed to it
    // and the requests' "userid" is compared with it.
    alice_ = server_.organisation().userByAccount("alice")->id;
    store->setSUserId(alice_);
    store->setSTokenId(server_.signIn("alice"));
  }
  // Loaded, with its queries answered and what they queued run.
  std::shared_ptr<KMTabBarController> showAnswered() {
    // Showing sends the queries, the flag ends the wait for them, and the idle run and settle let
    // the work they queued finish before anything is read. The flag has to be false beforehand, or
    // the wait ends at once.
    auto tabs = show();
    ns::RunLoop::main().runUntil([] { return KMData::sharedInstance()->requestIsFinishForMyView(); });
    ns::RunLoop::main().runUntilIdle();
    settle();
    return tabs;
  }
  // The order is user inner, group inner, user out, group out, and the expected lists below are
  // written in the same order.
  static std::vector<bool> switches() {
    auto store = KMData::sharedInstance();
    return {store->enable_user_doc_inner_link_share(), store->enable_group_doc_inner_link_share(),
            store->enable_user_doc_out_link_share(), store->enable_group_doc_out_link_share()};
  }

  corvane::test::TestCorvane server_{corvane::test::oldGenerationServer()};
  std::string alice_;
};

TEST_F(OldStartUpQueriesTest, TheUnreadCountOfTheCountingKindsReachesTheMeTabAndTheIcon) {
  // Five of these six are unread, yet the count expected is 3: the read one is left out, and so
  // are two of the unread ones, by their type.
  for (auto [type, read] : {std::pair{1, false}, {28, false}, {3, false}, {6, false}, {2, true}, {5, false}})
    server_.organisation().addMessage(alice_, type, read);
  auto tabs = showAnswered();
  EXPECT_EQ(KMData::sharedInstance()->msgNotReadNumber(), 3u);
  auto badge = std::dynamic_pointer_cast<ui::Label>(markWithTag(*tabs, 703));
  ASSERT_TRUE(badge);
  EXPECT_EQ(badge->text(), "3");
  EXPECT_EQ(ui::Application::sharedApplication().applicationIconBadgeNumber(), 3);

  // Both queries are POSTs on the session's query; the message query asks
  // for everything (stamp 0).
  bool sawMessages = false, sawSwitches = false;
  // Other requests reach the same server, such as the library listing, and are passed over. The
  // two flags are needed because a loop that met neither query would check nothing.
  for (const auto& request : server_.korp().requests()) {
    if (request.resource == "/message") {
      sawMessages = true;
      EXPECT_EQ(request.apiMethod(), "get");
      EXPECT_EQ(request.json["stamp"].integerValue(), 0);
    } else if (request.resource == "/perm1") {
      sawSwitches = true;
      EXPECT_EQ(request.apiMethod(), "getsharedocconfig");
      EXPECT_TRUE(request.body.empty());
    } else {
      continue;
    }
    EXPECT_EQ(request.httpMethod, "POST");
    EXPECT_EQ(request.queryValue("userid"), alice_);
    EXPECT_FALSE(request.queryValue("tokenid").empty());
  }
  EXPECT_TRUE(sawMessages);
  EXPECT_TRUE(sawSwitches);
}

TEST_F(OldStartUpQueriesTest, ARefusedMessageQueryLeavesTheCountAndEndsTheWait) {
  // Set before the interface is shown, since the query goes out during loading.
  server_.korp().answerError("/message", "get", 401, 401001, "invalid token");
  auto store = KMData::sharedInstance();
  // A count no answer here would give: finding 9 afterwards shows that the refusal wrote nothing
  // over it.
  store->setMsgNotReadNumber(9);
  auto tabs = showAnswered();
  EXPECT_TRUE(store->requestIsFinishForMyView());
  EXPECT_EQ(store->msgNotReadNumber(), 9u);
  // Although the store holds 9, a refused query draws no mark for it.
  EXPECT_FALSE(markWithTag(*tabs, 703));
}

TEST_F(OldStartUpQueriesTest, TheShareLinkSwitchesFollowTheAnswerOrAreAllOnWithoutOne) {
  struct Case {
    const char* name;
    std::function<void(corvane::test::TestServer&)> answer;
    std::vector<bool> expected;
  } cases[] = {
      {"answered",
       [](corvane::test::TestServer& korp) {
         // The fourth key is left out and reads as false, and the number 1 reads as true.
         korp.answerJSON("/perm1", "getsharedocconfig",
                         ns::Value(ns::Dictionary{{"enable_user_doc_inner_link_share", true},
                                                  {"enable_group_doc_inner_link_share", false},
                                                  {"enable_user_doc_out_link_share", 1}}));
       },
       {true, false, true, false}},
      {"an answer that is no object", [](corvane::test::TestServer& korp) {
         // An answer did arrive, so the switches do not fall back to on: with no keys to read, all
         // four go off.
         korp.answerJSON("/perm1", "getsharedocconfig", ns::Value(ns::Array{ns::Value(true)}));
       },
       {false, false, false, false}},
      {"refused", [](corvane::test::TestServer& korp) {
         // An error counts as no answer, which turns all four on.
         korp.answerError("/perm1", "getsharedocconfig", 403, 403001, "no");
       },
       {true, true, true, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto store = KMData::sharedInstance();
    // Each switch starts as the opposite of what the case expects.
    store->setEnable_user_doc_inner_link_share(!c.expected[0]);
    store->setEnable_group_doc_inner_link_share(!c.expected[1]);
    store->setEnable_user_doc_out_link_share(!c.expected[2]);
    store->setEnable_group_doc_out_link_share(!c.expected[3]);
    // The previous case left this true, and showAnswered would then return before this case's
    // answer was in.
    store->setRequestIsFinishForMyView(false);
    c.answer(server_.korp());
    showAnswered();
    EXPECT_EQ(switches(), c.expected);
  }
}

}  // namespace
