// The old browser's entries to the comment, internal-link and external-link
// screens on the local Corvane: what each asks of the server first, which
// answers stop it with which message, and the screen it opens.
#include "common/sharing/LinkTemplateAnswers.h"
#include "oldgen/screens/comments/CommentViewController.h"
#include "oldgen/screens/sharing/KMShareInternalLinkController.h"
#include "oldgen/screens/sharing/yvShareViewController.h"
#include "tests/oldgen/screens/browser/OldActionsFixture.h"

namespace oldbrowsertest {
namespace {

// These numbers are handed to panelItem together with a row's name, so a tap goes through the
// file's panel; the repeated taps in the comment tests call clickFileComment directly instead.
constexpr std::int64_t kInternalLinkItem = 2;
constexpr std::int64_t kExternalLinkItem = 3;
constexpr std::int64_t kCommentItem = 8;

// The tests check two sides: the requests the local server recorded and what is on top of tab or
// in the shared alert. The switch, right and owner queries are recorded by server().korp(), the
// link details by server().vlsp(), so clearing or counting one says nothing about the other.
class OldLinkEntriesTest : public OldActionsFixture {
 protected:
  void SetUp() override {
    OldActionsFixture::SetUp();
    server().addSharingResources();
    server().addMetadataResources();
  }
  // Gives an empty string both when no alert is up and when the alert has no message, so an
  // EXPECT_NE against a text also passes when nothing is shown.
  std::string alertShown() {
    auto alert = SingleAlertView::sharedAlertView()->alert();
    return alert ? alert->message().value_or("") : std::string();
  }
  // Counts all requests recorded so far, so a test that wants an exact number either clears the
  // requests after opening the folder or compares with a count taken earlier.
  std::size_t korpMethodCalls(const std::string& resource, const std::string& method) {
    return server().korp().requestsFor(resource, method).size();
  }
  // The shield counts as up only while it sits in a superview; a shield that was never made counts
  // as down.
  static bool shieldUp() {
    auto shield = KMData::sharedInstance()->preventView();
    return shield && shield->superview();
  }
};

// ---------------------------------------------------------------- comments

TEST_F(OldLinkEntriesTest, TheCommentScreenOpensAfterTheSwitchAndTheDisplayRightAndASecondTapWithinASecondDoesNothing) {
  auto screen = openDocuments();
  // Cleared after the folder is open, so the exact counts below (one configuration query, then
  // two) hold only what the taps cause.
  server().korp().clearRequests();
  panelItem(screen, "readme.txt", kCommentItem);
  idle();
  auto comments = std::dynamic_pointer_cast<CommentViewController>(tab->topViewController());
  ASSERT_TRUE(comments);
  EXPECT_EQ(comments->name(), "readme.txt");
  EXPECT_EQ(comments->gns(), docid("Alice/Documents/readme.txt"));
  EXPECT_TRUE(comments->hidesBottomBarWhenPushed());
  ASSERT_EQ(server().korp().requestsFor("/perm1", "check").size(), 1u);
  EXPECT_EQ(server().korp().requestsFor("/perm1", "check")[0].json["perm"].integerValue(), 1) << "the display right";

  // The clock has not moved since the panel tap, so this call falls within the same second and the
  // count has to stay at 1.
  screen->clickFileComment();
  idle();
  EXPECT_EQ(korpMethodCalls("/auth1", "getconfig"), 1u) << "within a second nothing happens";
  // The clock moves only when told to, and draining the loop lets work due by then run before the
  // third tap, which must ask for the configuration again.
  ns::Clock::advance(1);
  ns::RunLoop::main().drain();
  screen->clickFileComment();
  idle();
  EXPECT_EQ(korpMethodCalls("/auth1", "getconfig"), 2u);
}

// Three answers follow each other: no switch with nothing reported before (closed), the switch on
// (opens), no switch again (still opens). The first has to be set before the folder opens, or an
// earlier report could already have switched comments on.
TEST_F(OldLinkEntriesTest, AConfigurationWithoutTheCommentSwitchKeepsTheLastValue) {
  ns::Dictionary withoutSwitch = server().serverConfigWith({});
  withoutSwitch.remove("enable_doc_comment");
  server().korp().answerJSON("/auth1", "getconfig", ns::Value(withoutSwitch));
  auto screen = openDocuments();
  panelItem(screen, "readme.txt", kCommentItem);
  idle();
  EXPECT_EQ(alertShown(), "评论功能没有正常启用，请联系管理员") << "never reported on: closed";
  EXPECT_TRUE(server().korp().requestsFor("/perm1", "check").empty());
  SingleAlertView::sharedAlertView()->dismiss();

  // The unchanged configuration reports comments as on, which is what gives the third step a last
  // value to keep.
  server().korp().answerJSON("/auth1", "getconfig", ns::Value(server().serverConfigWith({})));
  ns::Clock::advance(1);
  screen->clickFileComment();
  idle();
  EXPECT_TRUE(screen->enable_comment());
  // The comment screen is taken off again so that the final check on the top screen can only be
  // met by one the third tap opened.
  tab->popToViewController_animated(screen, false);
  ui::Automation::settle();

  server().korp().answerJSON("/auth1", "getconfig", ns::Value(withoutSwitch));
  ns::Clock::advance(1);
  screen->clickFileComment();
  idle();
  EXPECT_TRUE(screen->enable_comment()) << "the last reported value stays";
  EXPECT_TRUE(std::dynamic_pointer_cast<CommentViewController>(tab->topViewController()));
}

// The server's error object under 200 is no configuration: after one that
// switched comments on, it is told and no right is asked, where taken for
// an answer it would open the comments by the switch the earlier one left.
TEST_F(OldLinkEntriesTest, AConfigurationAnsweredWithTheServersErrorObjectIsToldAndOpensNoComments) {
  // The first round is a normal opening. It proves that the switch was stored as on, without which
  // the missing right query further down would prove nothing about the error object.
  auto screen = openDocuments();
  panelItem(screen, "readme.txt", kCommentItem);
  idle();
  ASSERT_TRUE(std::dynamic_pointer_cast<CommentViewController>(tab->topViewController()));
  ASSERT_TRUE(screen->enable_comment());
  tab->popToViewController_animated(screen, false);
  ui::Automation::settle();
  // The first opening has already asked for the right, so the later check compares with this count
  // rather than with zero.
  const std::size_t checks = korpMethodCalls("/perm1", "check");
  performer->calls.clear();

  server().korp().answerJSON("/auth1", "getconfig",
                             ns::Value(ns::Dictionary{{"errcode", 500001}, {"errmsg", "configuration gone"}}));
  ns::Clock::advance(1);
  screen->clickFileComment();
  idle();
  EXPECT_EQ(korpMethodCalls("/perm1", "check"), checks) << "no right asked without a configuration";
  EXPECT_FALSE(std::dynamic_pointer_cast<CommentViewController>(tab->topViewController()));
  EXPECT_EQ(reports().size(), 1u) << "the configuration's check tells the error: " << testing::PrintToString(reports());
}

// A check answered with result 1 counts as a refusal: the alert carries the file's name and the
// folder screen itself stays on top.
TEST_F(OldLinkEntriesTest, ARefusedDisplayRightNamesTheFileAndOpensNothing) {
  server().korp().answerJSON("/perm1", "check", ns::Value(ns::Dictionary{{"result", 1}}));
  auto screen = openDocuments();
  panelItem(screen, "readme.txt", kCommentItem);
  idle();
  EXPECT_EQ(alertShown(), "无法评论“readme.txt”文件，您的访问权限不足");
  EXPECT_EQ(tab->topViewController(), screen);
}

// ---------------------------------------------------------------- internal link

TEST_F(OldLinkEntriesTest, AFrozenAccountStopsBeforeTheSwitchQuery) {
  org().updateUser(alice, [](corvane::test::OrgUser& user) { user.frozen = true; });
  auto screen = openDocuments();
  server().korp().clearRequests();
  // Notices are counted here rather than cleared, and noticesSince leaves out those shown before
  // the tap.
  const std::size_t seen = notices().size();
  panelItem(screen, "readme.txt", kInternalLinkItem);
  idle();
  EXPECT_EQ(noticesSince(seen), (std::vector<std::string>{"无法执行内链共享，您的账号已被冻结|哭脸"}));
  EXPECT_EQ(korpMethodCalls("/perm1", "getsharedocconfig"), 0u);
  EXPECT_EQ(korpMethodCalls("/owner", "check"), 0u);
  // Stopping early must give touches back as well: one second later the shield may not be left
  // over the screen.
  ns::Clock::advance(1);
  ns::RunLoop::main().drain();
  EXPECT_FALSE(shieldUp());
}

// One library type with the answer to its switch query, and what the tap must lead to.
struct InnerSwitchCase {
  const char* name;
  std::int32_t libraryType;
  ns::Dictionary answer;  // empty: the server does not know the method (501002)
  std::string refusal;    // empty: the screen opens
};

// Each case runs on the full link fixture, so the parameter changes only the library type and the
// server's answer.
class OldInnerLinkSwitchTest : public OldLinkEntriesTest, public testing::WithParamInterface<InnerSwitchCase> {};

// A refusal must come before the owner query and leave the folder on top; otherwise the
// internal-link screen opens after exactly one owner query.
TEST_P(OldInnerLinkSwitchTest, TheLibrarysSwitchDecidesBeforeTheOwnerQuery) {
  const InnerSwitchCase& c = GetParam();
  if (c.answer.empty())
    server().korp().answerError("/perm1", "getsharedocconfig", 501, 501002, "not supported");
  else
    server().korp().answerJSON("/perm1", "getsharedocconfig", ns::Value(c.answer));
  auto listed = openDocuments();
  // The folder just listed is opened once more under the case's library type, so the same file is
  // tapped in every case and only the type differs.
  auto screen = open(listed->parentDoc(), c.libraryType, "normalDocument");
  waitForListing(screen);
  idle();
  server().korp().clearRequests();
  panelItem(screen, "readme.txt", kInternalLinkItem);
  idle();
  // Only types 1 and 2 have a switch to ask for; for type 3 the expected count is 0.
  const bool asked = c.libraryType == 1 || c.libraryType == 2;
  EXPECT_EQ(korpMethodCalls("/perm1", "getsharedocconfig"), asked ? 1u : 0u);
  if (!c.refusal.empty()) {
    EXPECT_EQ(alertShown(), c.refusal);
    EXPECT_EQ(korpMethodCalls("/owner", "check"), 0u);
    EXPECT_EQ(tab->topViewController(), screen);
  } else {
    auto sharing = std::dynamic_pointer_cast<KMShareInternalLinkController>(tab->topViewController());
    ASSERT_TRUE(sharing);
    if (c.libraryType == 1) {
      EXPECT_TRUE(sharing->isMyDocument());
    }
    EXPECT_EQ(korpMethodCalls("/owner", "check"), 1u);
  }
  ns::Clock::advance(1);
  ns::RunLoop::main().drain();
  EXPECT_FALSE(shieldUp());
}

// GroupOff sets the personal switch to 1 and the group switch to 0, so its refusal shows that type
// 2 goes by the group switch. The custom library's answer has the personal switch at 0, which
// would refuse the tap if it were consulted.
INSTANTIATE_TEST_SUITE_P(
    Cases, OldInnerLinkSwitchTest,
    testing::Values(
        InnerSwitchCase{"PersonalOff", 1, ns::Dictionary{{"enable_user_doc_inner_link_share", 0}},
                        "您没有共享个人文档权限，无法进行权限配置"},
        InnerSwitchCase{"GroupOff", 2,
                        ns::Dictionary{{"enable_user_doc_inner_link_share", 1}, {"enable_group_doc_inner_link_share", 0}},
                        "您没有共享群组文档权限，无法进行权限配置"},
        InnerSwitchCase{"PersonalOn", 1, ns::Dictionary{{"enable_user_doc_inner_link_share", 1}}, ""},
        InnerSwitchCase{"UnknownMethodCountsAsOn", 2, ns::Dictionary{}, ""},
        InnerSwitchCase{"CustomLibrarySkipsTheSwitch", 3, ns::Dictionary{{"enable_user_doc_inner_link_share", 0}}, ""}),
    [](const testing::TestParamInfo<InnerSwitchCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- external link

TEST_F(OldLinkEntriesTest, TheExternalLinkSwitchOffNamesTheLibraryAndSendsNoLinkRequest) {
  server().korp().answerJSON("/perm1", "getsharedocconfig",
                             ns::Value(ns::Dictionary{{"enable_user_doc_out_link_share", 0}}));
  auto screen = openDocuments();
  server().vlsp().clearRequests();
  panelItem(screen, "readme.txt", kExternalLinkItem);
  idle();
  EXPECT_EQ(alertShown(), "您没有共享个人文档权限，无法开启外链");
  // The answer's value is also written to the store, which the next test relies on to tell a
  // refusal from a switch that is off.
  EXPECT_FALSE(store->enable_user_doc_out_link_share());
  EXPECT_TRUE(server().vlsp().requestsFor("/link", "getdetail").empty());
}

// The server's error object under 200 is the switch query's refusal, never
// the switch off: one the server does not know goes on to the link details,
// any other ends the flow without the refusal's text. Only a 200 is the
// switch's answer: the switch off under 201 ends the flow the same.
TEST_F(OldLinkEntriesTest, AnErrorObjectUnder200IsTheSwitchQuerysRefusal) {
  struct Case {
    const char* name;
    int status;
    ns::Dictionary answer;
    bool goesOn;
  } cases[] = {
      {"a method the server does not know", 200, {{"errcode", 501002}, {"errmsg", "refused here"}}, true},
      {"a refusal", 200, {{"errcode", 403001}, {"errmsg", "refused here"}}, false},
      {"the switch off under 201", 201, {{"enable_user_doc_out_link_share", 0}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server().korp().answerJSON("/perm1", "getsharedocconfig", ns::Value(c.answer), c.status);
    // Set to on in each round, so a refused answer wrongly read as the switch being off would show
    // up as false in the store below.
    store->setEnable_user_doc_out_link_share(true);
    auto screen = openDocuments();
    server().vlsp().clearRequests();
    panelItem(screen, "readme.txt", kExternalLinkItem);
    idle();
    EXPECT_NE(alertShown(), "您没有共享个人文档权限，无法开启外链");
    EXPECT_TRUE(store->enable_user_doc_out_link_share());
    // With goesOn true the list of detail requests must not be empty; with false it must be. The
    // first case therefore needs at least one request and the other two need none.
    EXPECT_EQ(server().vlsp().requestsFor("/link", "getdetail").empty(), !c.goesOn);
    ns::Clock::advance(1);
    ns::RunLoop::main().drain();
  }
}

// The link's details are any body; a 200 without one is the screen's own
// alert, and the server's error object under 200 is no details: its map
// tells it and no share screen opens. Only a 200 brings the details: a body
// under 201 is the map's too.
TEST_F(OldLinkEntriesTest, TheLinkDetailsOpenTheShareScreenOnlyWithTheirBody) {
  // A null alert covers two outcomes: with opens true the share screen is the whole expectation,
  // with opens false exactly one report must have reached the performer. The status stands last so
  // that only the 201 case has to name it.
  struct Case {
    const char* name;
    std::optional<ns::Value> answer;  // none: no body
    bool opens;
    const char* alert;  // the screen's own; nullptr: the map tells it
    int status = 200;
  } cases[] = {
      {"a body", ns::Value(ns::Dictionary{{"link", "abc"}}), true, nullptr},
      {"no body", std::nullopt, false, "获取外链出错"},
      {"the server's error object", ns::Value(ns::Dictionary{{"errcode", 404006}, {"errmsg", "gone"}}), false,
       nullptr},
      {"a body under 201", ns::Value(ns::Dictionary{{"link", "abc"}}), false, nullptr, 201},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // failWith sets the whole answer, here also with status 200; without a value it sends none,
    // which is the "no body" case.
    if (c.answer)
      server().vlsp().failWith("/link", "getdetail", c.status, *c.answer);
    else
      server().vlsp().failWith("/link", "getdetail", c.status);
    auto screen = openDocuments();
    // Emptied once the folder is open, so the reports counted below belong to this tap alone.
    performer->calls.clear();
    panelItem(screen, "readme.txt", kExternalLinkItem);
    idle();
    auto share = std::dynamic_pointer_cast<yvShareViewController>(tab->topViewController());
    EXPECT_EQ(static_cast<bool>(share), c.opens);
    if (c.alert) {
      EXPECT_EQ(alertShown(), c.alert);
      EXPECT_TRUE(reports().empty());
    } else if (!c.opens) {
      EXPECT_EQ(reports().size(), 1u) << testing::PrintToString(reports());
    }
    // An alert, a fault or a share screen left from this round would answer for the next one, so
    // all three are taken away before the clock moves on.
    if (SingleAlertView::sharedAlertView()->alert()) SingleAlertView::sharedAlertView()->dismiss();
    server().vlsp().clearFaults();
    tab->popToRootViewControllerAnimated(false);
    ns::Clock::advance(1);
    idle();
  }
}

// The unknown-method error on the template does not end the flow: the share screen opens with the
// fallback dictionary, and the link details are still asked for just once.
TEST_F(OldLinkEntriesTest, AServerWithoutTheTemplateOpensTheShareScreenWithTheDefaultTemplate) {
  server().korp().answerError("/perm1", "getexternallinktemplate", 501, 501002, "not supported");
  auto screen = openDocuments();
  panelItem(screen, "readme.txt", kExternalLinkItem);
  idle();
  auto share = std::dynamic_pointer_cast<yvShareViewController>(tab->topViewController());
  ASSERT_TRUE(share);
  // The folder screen keeps hold of the share screen it pushed, so both must be the same object.
  EXPECT_EQ(share, screen->shareViewController());
  EXPECT_EQ(share->docRelation(), listed(screen, "readme.txt"));
  EXPECT_EQ(share->sharelinkTemplateDic(), LinkTemplateAnswers::externalFallback());
  EXPECT_EQ(server().vlsp().requestsFor("/link", "getdetail").size(), 1u);
}

// Holding the template answer separates two moments that otherwise run together: the shield's
// removal, which waits on the clock, and the opening of the share screen.
TEST_F(OldLinkEntriesTest, TouchesComeBackOneSecondAfterTheLinkDetailsWhileTheTemplateIsStillOut) {
  auto screen = openDocuments();
  auto hold = server().korp().hold("/perm1", "getexternallinktemplate");
  panelItem(screen, "readme.txt", kExternalLinkItem);
  // Runs the main loop until the template request has reached the server and is held there;
  // without this the shield could be checked before the flow had got that far.
  ASSERT_TRUE(hold.runMainUntilHeld());
  ui::Automation::settle();
  EXPECT_TRUE(shieldUp());
  ns::Clock::advance(1);
  ns::RunLoop::main().drain();
  EXPECT_FALSE(shieldUp()) << "the template request is still out";
  hold.release();
  idle();
  EXPECT_TRUE(std::dynamic_pointer_cast<yvShareViewController>(tab->topViewController()));
}

}  // namespace
}  // namespace oldbrowsertest
