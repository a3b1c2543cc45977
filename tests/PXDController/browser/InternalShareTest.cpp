// The folder screen's internal sharing on the local Corvane: the frozen
// account, the sharing switch of personal and group libraries (also a server
// that does not know it), the owner check and what the internal-link screen
// is handed; the touch-blocking cover goes on every way out.
#include "common/browser/EntryActions.h"
#include "common/router/RouterObjects.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Clock.h"
#include "tests/PXDController/browser/EntryActionsFixture.h"

namespace browsertest {
namespace {

using RouterKind = RecordedScreenOf<40>;

class InternalShareTest : public EntryActionsFixture {
 protected:
  void SetUp() override {
    EntryActionsFixture::SetUp();
    server().addSharingResources();
    store->setEnable_group_doc_inner_link_share(true);
    store->setEnable_user_doc_inner_link_share(true);
    kit::Router::sharedInstance().registerTargetClass("Target_InternalLinkModule", [this] {
      auto t = std::make_shared<Recorder>(targets, "InternalLinkModule");
      t->screen("PXDShareInternalLinkController",
                [] { return std::make_shared<RouterKind>("PXDShareInternalLinkController"); });
      return t;
    });
  }
  void TearDown() override {
    kit::Router::sharedInstance().unregisterTargetClass("Target_InternalLinkModule");
    store->setEnable_group_doc_inner_link_share(true);
    store->setEnable_user_doc_inner_link_share(true);
    EntryActionsFixture::TearDown();
  }

  // The one-entry selection shares (the panel's "共享" row), waited for
  // until the flow shows its end; by default the sharing screen made.
  void share(const std::shared_ptr<PXDCategoryTableViewController>& screen, const std::string& name,
             std::function<bool()> ended = nullptr) {
    choose(screen, {name});
    screen->didSelectedAtIndexPath_withBtn_lockType(static_cast<std::int64_t>(browser::PanelRow::InternalLink), nullptr,
                                                    0);
    if (!ended) ended = [this] { return opened() != nullptr; };
    waitUntil(ended);
    settleAll();
  }
  void settleAll() {
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
    ui::Automation::settle();
  }
  // Whether the cover is gone once its second has passed.
  bool coverGoesAfterASecond() {
    ns::Clock::advance(1);
    ns::RunLoop::main().drain();
    auto cover = store->preventView();
    return !cover || !cover->superview();
  }
  std::size_t switchCalls() { return korpCalls("/perm1", "getsharedocconfig") + korpCalls("/perm2", "getsharedocconfig"); }
  const RouterCall* opened() const { return targets.last("PXDShareInternalLinkController"); }
  // The alert a person sees: made and on screen.
  static std::string alertShown() {
    auto alert = PXDSingleAlertView::sharedAlertView()->alert();
    return alert && alert->isVisible() ? alert->message().value_or("") : std::string();
  }
  std::string aliceId() { return org().userByAccount("alice")->id; }
};

TEST_F(InternalShareTest, AFolderOfThePersonalLibraryIsCheckedThenHandedToTheSharingScreen) {
  auto documents = openDocuments();
  share(documents, "readme.txt");
  EXPECT_EQ(switchCalls(), 1u);
  EXPECT_EQ(korpCalls("/owner", "check"), 1u);
  const RouterCall* call = opened();
  ASSERT_TRUE(call);
  const ns::Dictionary& p = call->params.dictionary();
  EXPECT_EQ(p.get("rootFolderType").integerValue(), 1);
  EXPECT_EQ(p.get("isMyDocument").integerValue(), 1);
  EXPECT_TRUE(p.get("isOwner").boolValue());
  EXPECT_EQ(routerRecordOf<DocRelation>(p.get("docRelation")), documents->selDocRelation());
  ASSERT_TRUE(call->screen);
  EXPECT_TRUE(call->screen->hidesBottomBarWhenPushed());
  EXPECT_EQ(documents->navigationController()->topViewController(), call->screen);
  EXPECT_TRUE(coverGoesAfterASecond());
}

// A custom library has no switch: the owner check follows at once, and at
// the top level the screen's own library type is passed on while
// "isMyDocument" follows the root's.
TEST_F(InternalShareTest, ACustomLibrarySkipsTheSwitchAndTheOwnerAnswerGoesAsGiven) {
  auto root = openTopLevel();
  waitForListing(root);
  share(root, "Handbooks");
  EXPECT_EQ(switchCalls(), 0u);
  EXPECT_EQ(korpCalls("/owner", "check"), 1u);
  const RouterCall* call = opened();
  ASSERT_TRUE(call);
  const ns::Dictionary& p = call->params.dictionary();
  EXPECT_EQ(p.get("rootFolderType").integerValue(), 1);
  EXPECT_EQ(p.get("isMyDocument").integerValue(), 0);
  EXPECT_EQ(p.get("isOwner"), ns::Value(false)) << "bob owns the library";
  EXPECT_TRUE(coverGoesAfterASecond());
}

TEST_F(InternalShareTest, AnOwnerAnswerWithoutTheFlagHandsOnAnEmptyText) {
  server().korp().answerJSON("/owner", "check", ns::Value(ns::Dictionary{}));
  share(openDocuments(), "readme.txt");
  const RouterCall* call = opened();
  ASSERT_TRUE(call);
  EXPECT_EQ(call->params.dictionary().get("isOwner"), ns::Value(std::string()));
}

TEST_F(InternalShareTest, AFrozenAccountIsToldSoAndNothingElseIsAsked) {
  ASSERT_TRUE(org().updateUser(aliceId(), [](corvane::test::OrgUser& u) { u.frozen = true; }));
  share(openDocuments(), "readme.txt", [] { return true; });
  EXPECT_EQ(notices(), std::vector<std::string>{"无法执行共享，您的账号已被冻结|哭脸"});
  EXPECT_EQ(switchCalls(), 0u);
  EXPECT_EQ(korpCalls("/owner", "check"), 0u);
  EXPECT_FALSE(opened());
  EXPECT_TRUE(coverGoesAfterASecond());
}

TEST_F(InternalShareTest, ASwitchedOffLibraryGetsItsAlertAndTheStoreKeepsTheAnswer) {
  struct Case {
    const char* name;
    const char* flag;
    const char* alert;
  } cases[] = {
      {"Documents", "enable_user_doc_inner_link_share", "您没有共享个人文档权限，无法进行权限配置"},
      {"Team", "enable_group_doc_inner_link_share", "您没有共享群组文档权限，无法进行权限配置"},
  };
  for (const Case& c : cases) {
    ns::Dictionary answer{{"enable_group_doc_inner_link_share", 1}, {"enable_user_doc_inner_link_share", 1}};
    answer.set(c.flag, 0);
    for (const char* resource : {"/perm1", "/perm2"}) server().korp().answerJSON(resource, "getsharedocconfig", ns::Value(answer));
    auto screen = std::string(c.name) == "Documents" ? openByTaps({"Alice"}) : openTopLevel();
    if (std::string(c.name) == "Team") waitForListing(screen);
    const std::string alert = store->getLocalizableStringForKey_withTable(c.alert);
    share(screen, c.name, [&] { return alertShown() == alert; });
    EXPECT_EQ(korpCalls("/owner", "check"), 0u) << c.name;
    EXPECT_FALSE(opened()) << c.name;
    const bool kept = std::string(c.name) == "Team" ? store->enable_group_doc_inner_link_share()
                                                    : store->enable_user_doc_inner_link_share();
    EXPECT_FALSE(kept) << c.name;
    EXPECT_TRUE(coverGoesAfterASecond()) << c.name;
    PXDSingleAlertView::sharedAlertView()->dismiss();
    settleAll();
    server().korp().clearRequests();
  }
}

// A server without the switch request lets the sharing go on; any other
// failure is reported and ends it.
TEST_F(InternalShareTest, ASwitchRequestTheServerDoesNotKnowCountsAsOn) {
  for (const char* resource : {"/perm1", "/perm2"})
    server().korp().answerError(resource, "getsharedocconfig", 400, 400003, "unknown method");
  share(openDocuments(), "readme.txt");
  EXPECT_TRUE(reports().empty());
  EXPECT_EQ(korpCalls("/owner", "check"), 1u);
  EXPECT_TRUE(opened());
}

// The server's error object under 200 is its refusal, never the switches
// off: a switch the server does not know lets the sharing go on, any other
// is reported, and neither tells the person sharing is not allowed. Only a
// 200 is the switch's answer: the switch off under 201 is reported the same.
TEST_F(InternalShareTest, AnErrorObjectUnder200IsTheSwitchRequestsRefusal) {
  struct Case {
    const char* name;
    int status;
    ns::Dictionary answer;
    bool opens;
  } cases[] = {
      {"a method the server does not know", 200, {{"errcode", 400003}, {"errmsg", "refused here"}}, true},
      {"a refusal", 200, {{"errcode", 403001}, {"errmsg", "refused here"}}, false},
      {"the switch off under 201", 201, {{"enable_user_doc_inner_link_share", 0}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* resource : {"/perm1", "/perm2"})
      server().korp().answerJSON(resource, "getsharedocconfig", ns::Value(c.answer), c.status);
    auto screen = openDocuments();
    share(screen, "readme.txt",
          [&] { return opened() != nullptr || !reports().empty() || !alertShown().empty(); });
    EXPECT_EQ(opened() != nullptr, c.opens);
    EXPECT_EQ(reports().empty(), c.opens) << testing::PrintToString(reports());
    EXPECT_EQ(korpCalls("/owner", "check"), c.opens ? 1u : 0u);
    EXPECT_NE(alertShown(), store->getLocalizableStringForKey_withTable("您没有共享个人文档权限，无法进行权限配置"));
    EXPECT_TRUE(store->enable_user_doc_inner_link_share()) << "a refusal leaves the last answer";
    EXPECT_TRUE(coverGoesAfterASecond());
    PXDSingleAlertView::sharedAlertView()->dismiss();
    settleAll();
    server().korp().clearRequests();
    targets.calls.clear();
    performer->calls.clear();
  }
}

TEST_F(InternalShareTest, AFailedSwitchRequestIsReportedAndOpensNothing) {
  for (const char* resource : {"/perm1", "/perm2"})
    server().korp().answerError(resource, "getsharedocconfig", 500, 500000, "broken");
  share(openDocuments(), "readme.txt", [this] { return !reports().empty(); });
  EXPECT_FALSE(reports().empty());
  EXPECT_EQ(korpCalls("/owner", "check"), 0u);
  EXPECT_FALSE(opened());
  EXPECT_TRUE(store->enable_user_doc_inner_link_share()) << "a failure leaves the last answer";
  EXPECT_TRUE(coverGoesAfterASecond());
}

}  // namespace
}  // namespace browsertest
