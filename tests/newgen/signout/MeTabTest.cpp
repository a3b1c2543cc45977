// The me tab as a person meets it: the header's name and account, the quota
// sums and bar, the unread badge, the notice header of the Hexmoor
// authentication-app session, the refresh gate, and the rows that open the
// message centre and the recycle bin.
#include <string>
#include <vector>

#include "PXDController/PXD_PersonalModule/Help/PXDHelpViewController.h"
#include "PXDController/PXD_PersonalModule/PXDMessage/PXDMessageNotificationController.h"
#include "PXDController/PXD_PersonalModule/PXDRecycle/PXDRecyclePlatformController.h"
#include "PXDController/PXD_PersonalModule/PXDuserMessageController.h"
#include "platform/foundation/Bundle.h"
#include "platform/kits/router/Router.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/ProgressView.h"
#include "tests/newgen/signout/SignOutFixture.h"

namespace {

// Shows a real PXDSettingController in the fixture's tab bar and checks what it draws, what it
// asks the server and which screens its rows push. A test arranges the stores and the server's
// answers, then has showNewMeTab build the screen and wait for its refresh, and reads the table's
// cells by section and row. stack_ holds the navigation controller of the latest screen, so the
// tests that tap a row look at its top to see what was pushed. Appearing starts a refresh only
// while requestIsFinishForMyView is true, which is why some tests set that flag before calling
// viewWillAppear themselves.
class MeTabTest : public SignOutFixture {
 protected:
  // A new me tab on its own stack in the tab bar, shown and refreshed.
  std::shared_ptr<PXDSettingController> showNewMeTab() {
    // Placing the stack in the tab bar makes the screen appear, which starts its refresh. Without
    // the wait, callers would read the sums and the badge before the answers had come in.
    auto screen = PXDSettingController::init();
    stack_ = ui::NavigationController::initWithRootViewController(screen);
    tabs_->setViewControllers({stack_});
    ui::Automation::settle();
    waitForRefresh();
    return screen;
  }
  static std::shared_ptr<ui::TableViewCell> cell(PXDSettingController& screen, std::int64_t section, std::int64_t row) {
    return screen.tableView()->cellForRowAtIndexPath(ui::IndexPath(section, row));
  }
  // The texts of the labels the cell holds, in order.
  static std::vector<std::string> labels(const std::shared_ptr<ui::TableViewCell>& c) {
    // Subview order matters to the callers: the header test expects the name before the account,
    // and the row test takes the last text.
    std::vector<std::string> texts;
    // The labels the screen added, not the cell's own two.
    for (const auto& v : c->contentView()->subviews())
      if (auto label = std::dynamic_pointer_cast<ui::Label>(v);
          label && label != c->textLabel() && label != c->detailTextLabel())
        texts.push_back(label->text());
    return texts;
  }
  static std::shared_ptr<ui::ProgressView> bar(const std::shared_ptr<ui::TableViewCell>& c) {
    for (const auto& v : c->contentView()->subviews())
      if (auto b = std::dynamic_pointer_cast<ui::ProgressView>(v)) return b;
    // Null tells the caller that the row has no bar, which the quota test asserts on before it
    // reads the progress.
    return nullptr;
  }
  std::shared_ptr<ui::NavigationController> stack_;
};

TEST_F(MeTabTest, HeaderShowsTheRecordThenTheSignInNamesThenTheAccountThenUser) {
  // The stores' contents on the left and the header's two labels, name then account, in shown.
  struct Case {
    const char* name;
    std::optional<ns::Dictionary> record;
    std::optional<std::string> pName, pAccount, account;
    std::vector<std::string> shown;
  };
  // The sources are tried as whole pairs. In NameWithoutAccount the sign-in name "P" is there but
  // its account is not, so "P" is dropped and the typed account fills both labels. With nothing
  // stored both labels fall back to the same word.
  const std::vector<Case> cases = {
      {"Record", ns::Dictionary{{"name", "Alice A."}, {"account", "alice"}}, "P", "PA", "typed", {"Alice A.", "alice"}},
      {"SignInNames", std::nullopt, "P", "PA", "typed", {"P", "PA"}},
      {"NameWithoutAccount", std::nullopt, "P", std::nullopt, "typed", {"typed", "typed"}},
      {"Nothing", std::nullopt, std::nullopt, std::nullopt, std::nullopt, {"用户", "用户"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All four values are written in each round, the empty ones too, so that nothing from the case
    // before shows through.
    dataStore().setUserMessage(c.record);
    dataStore().setSPName(c.pName);
    dataStore().setSPAccount(c.pAccount);
    dataStore().setSAccount(c.account);
    auto screen = showNewMeTab();
    EXPECT_EQ(labels(cell(*screen, 0, 0)), c.shown);
  }
}

TEST_F(MeTabTest, QuotaRowSumsEveryEntryAndABareTotalLeavesTheBarEmpty) {
  auto screen = showNewMeTab();
  EXPECT_EQ(screen->quota(), 2048);
  EXPECT_EQ(screen->used(), 512);
  auto quotaCell = cell(*screen, 0, 1);
  // The used amount stands before the total, and units step at 1024: 2048 bytes read as 2 KB while
  // 512 stay plain bytes.
  EXPECT_EQ(quotaCell->detailTextLabel()->text(), "配额空间：512 B/2 KB");
  ASSERT_TRUE(bar(quotaCell));
  // 512 used of 2048 is a quarter of the bar.
  EXPECT_FLOAT_EQ(bar(quotaCell)->progress(), 0.25f);

  // A 201 answer is a success too.
  korp().failWith("/quota", "getuserquota", 201,
                  ns::Value(ns::Dictionary{{"quotainfos", ns::Array{ns::Value(ns::Dictionary{{"quota", 0}, {"used", 7}})}}}));
  // The changed answer only reaches a refresh that starts after it was set, hence another screen.
  screen = showNewMeTab();
  EXPECT_EQ(screen->quota(), 0);
  EXPECT_EQ(screen->used(), 7);
  // With a total of 0 and 7 used there is no ratio to draw, so the bar has to stay at zero and not
  // divide by the total.
  EXPECT_FLOAT_EQ(bar(cell(*screen, 0, 1))->progress(), 0.0f);
}

TEST_F(MeTabTest, AFailedQuotaKeepsTheSumsAndStillCountsTheMessages) {
  auto screen = showNewMeTab();
  // Forgets the first refresh's requests, so the count at the end covers only the failing one.
  korp().clearRequests();
  korp().answerError("/quota", "getuserquota", 401, 401013, "弱密码");
  // Opens the gate by hand; with it closed the appearance would send nothing.
  store().setRequestIsFinishForMyView(true);
  screen->viewWillAppear(false);
  waitForRefresh();
  // The values are those of the first refresh: a failed answer must not reset them to zero.
  EXPECT_EQ(screen->quota(), 2048);
  EXPECT_EQ(screen->used(), 512);
  EXPECT_EQ(alertTitles(), (std::vector<std::string>{"好"}));
  // The message question still goes out after the quota has failed, so one failure does not cut
  // the refresh short.
  EXPECT_EQ(korp().requestsFor("/message", "get").size(), 1u);
}

TEST_F(MeTabTest, UnreadBadgeShowsNinetyNinePlusAndNothingForNone) {
  auto screen = showNewMeTab();
  // With no unread messages the tagged view is absent altogether, not merely empty.
  EXPECT_FALSE(cell(*screen, 1, 0)->viewWithTag(PXDSettingController::kBadgeTag));
  for (int i = 0; i < 120; ++i) server().organisation().addMessage(userId_, 1, false);
  screen = showNewMeTab();
  // The store keeps the exact count of 120; only the badge's text is capped, since 120 is above
  // 99.
  EXPECT_EQ(dataStore().msgNotReadNumber(), 120u);
  auto badge = std::dynamic_pointer_cast<ui::Label>(cell(*screen, 1, 0)->viewWithTag(PXDSettingController::kBadgeTag));
  ASSERT_TRUE(badge);
  EXPECT_EQ(badge->text(), "99+");
}

TEST_F(MeTabTest, RowsAndTheVersionWhichIsTheBundleVersion) {
  auto screen = showNewMeTab();
  ASSERT_EQ(screen->tableView()->numberOfSections(), 3);
  std::vector<std::string> texts;
  // Taking the last label relies on each row having at least one, as back() on an empty list is
  // undefined.
  for (std::int64_t row = 0; row < screen->tableView()->numberOfRowsInSection(1); ++row)
    texts.push_back(labels(cell(*screen, 1, row)).back());
  EXPECT_EQ(texts, (std::vector<std::string>{"我的消息", "回收站", "设置", "帮助", "版本信息"}));
  // The version is the cell's accessory view, so labels() does not see it.
  auto version = std::dynamic_pointer_cast<ui::Label>(cell(*screen, 1, 4)->accessoryView());
  ASSERT_TRUE(version);
  EXPECT_EQ(version->text(), ns::Bundle::mainBundle()->objectForInfoDictionaryKey("CFBundleVersion").stringValue());
  // The quota and version rows open nothing.
  screen->tableView()->tapRowAtIndexPath(ui::IndexPath(0, 1));
  screen->tableView()->tapRowAtIndexPath(ui::IndexPath(1, 4));
  ui::Automation::settle();
  // One controller means only the me tab itself is on the stack, so neither tap pushed anything.
  EXPECT_EQ(stack_->viewControllers().size(), 1u);
}

TEST_F(MeTabTest, MessageAndRecycleRowsPushTheirScreensWithoutTheTabBar) {
  // The recycle bin asks the server as soon as it opens, so its resources have to be there before
  // the row is tapped.
  server().addRecycleResources();
  auto screen = showNewMeTab();
  screen->tableView()->tapRowAtIndexPath(ui::IndexPath(1, 0));
  ui::Automation::settle();
  // The cast gives null for a screen of another class, so the assertion checks the type as well as
  // the push.
  auto centre = std::dynamic_pointer_cast<PXDMessageNotificationController>(stack_->topViewController());
  ASSERT_TRUE(centre);
  EXPECT_TRUE(centre->hidesBottomBarWhenPushed());
  // Back to the me tab, so that the next screen found on top can only come from the next tap.
  stack_->popViewControllerAnimated(false);
  ui::Automation::settle();

  screen->tableView()->tapRowAtIndexPath(ui::IndexPath(1, 1));
  ui::Automation::settle();
  auto bin = std::dynamic_pointer_cast<PXDRecyclePlatformController>(stack_->topViewController());
  ASSERT_TRUE(bin);
  EXPECT_TRUE(bin->hidesBottomBarWhenPushed());
  // Waits for the bin's own request, which shows that the pushed screen really loads and is not
  // just displayed.
  ns::RunLoop::main().runUntil([this] { return !korp().requestsFor("/managedoc", "get").empty(); });
}

TEST_F(MeTabTest, HeaderAndHelpRowsPushPersonalInformationAndHelpWithoutTheTabBar) {
  auto screen = showNewMeTab();
  screen->tableView()->tapRowAtIndexPath(ui::IndexPath(0, 0));
  ui::Automation::settle();
  auto information = std::dynamic_pointer_cast<PXDuserMessageController>(stack_->topViewController());
  ASSERT_TRUE(information);
  EXPECT_TRUE(information->hidesBottomBarWhenPushed());
  stack_->popViewControllerAnimated(false);
  ui::Automation::settle();

  screen->tableView()->tapRowAtIndexPath(ui::IndexPath(1, 3));
  ui::Automation::settle();
  auto help = std::dynamic_pointer_cast<PXDHelpViewController>(stack_->topViewController());
  ASSERT_TRUE(help);
  EXPECT_TRUE(help->hidesBottomBarWhenPushed());
}

// The settings module as the router finds it: a marked screen.
class SettingsListStandIn : public ui::ViewController {};
// Answers under the class name and action the settings row asks the router for, and returns a
// screen whose only use is to be recognised by its type.
class SettingModuleStandIn : public kit::RouterTarget {
 public:
  SettingModuleStandIn() {
    addAction("Action_PXDDetailSettingController",
              [](const ns::Value&) { return ns::Value(std::make_shared<SettingsListStandIn>()); });
  }
  std::string className() const override { return "Target_SettingModule"; }
};

TEST_F(MeTabTest, SettingsRowPushesWhatTheSettingModuleMakes) {
  kit::Router::sharedInstance().registerTargetClass("Target_SettingModule",
                                                    [] { return std::make_shared<SettingModuleStandIn>(); });
  auto screen = showNewMeTab();
  screen->tableView()->tapRowAtIndexPath(ui::IndexPath(1, 2));
  ui::Automation::settle();
  kit::Router::sharedInstance().unregisterTargetClass("Target_SettingModule");
  auto list = std::dynamic_pointer_cast<SettingsListStandIn>(stack_->topViewController());
  ASSERT_TRUE(list);
  EXPECT_TRUE(list->hidesBottomBarWhenPushed());
}

TEST_F(MeTabTest, HexmoorSessionFromTheAppShowsTheLifetimeNoticeInATallHeader) {
  dataStore().setIsCertify(true);
  dataStore().setCertifyCustomerMessageDic(ns::Dictionary{{"ip", "127.0.0.1"}, {"ThirdURLScheme", kCallerScheme}});
  auto screen = showNewMeTab();
  EXPECT_EQ(screen->tableView_heightForHeaderInSection(*screen->tableView(), 0), 50);
  EXPECT_EQ(screen->arraySectionIndexHeaders().front(),
            "账号和存储空间使用期:学生为离校后一年,教职工为离校后一个月.使用期满系统自动删除文档,请注意移除文档");

  // The certify flag stays set; only the dictionary changes, with another ip and no caller scheme.
  // That is enough to bring the header down from 50 to 8 and to empty its text.
  dataStore().setCertifyCustomerMessageDic(ns::Dictionary{{"ip", "10.0.0.9"}});
  screen = showNewMeTab();
  EXPECT_EQ(screen->tableView_heightForHeaderInSection(*screen->tableView(), 0), 8);
  EXPECT_EQ(screen->arraySectionIndexHeaders().front(), "");
}

TEST_F(MeTabTest, AppearingDuringARefreshSendsNoSecondQuotaQuestion) {
  auto screen = showNewMeTab();
  korp().clearRequests();
  {
    // Keeps the quota answer back so that the refresh is still running at the second appearance.
    // The hold ends with this block, and the wait after it needs the answer to come through.
    auto hold = korp().hold("/quota", "getuserquota");
    store().setRequestIsFinishForMyView(true);
    screen->viewWillAppear(false);
    ASSERT_TRUE(hold.runMainUntilHeld(1));
    screen->viewWillAppear(false);
    ns::RunLoop::main().drain();
    // Still false, so the second appearance neither finished the running refresh nor opened the
    // gate.
    EXPECT_FALSE(store().requestIsFinishForMyView());
  }
  waitForRefresh();
  EXPECT_EQ(korp().requestsFor("/quota", "getuserquota").size(), 1u);
  // The answer reopened the gate: the next appearance asks again.
  screen->viewWillAppear(false);
  waitForRefresh();
  // The requests were not cleared in between, so the count is one from the held refresh plus one
  // from this appearance.
  EXPECT_EQ(korp().requestsFor("/quota", "getuserquota").size(), 2u);
}

}  // namespace
