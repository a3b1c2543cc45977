// The application delegate's services on the running interface: the screen
// shown now, presenting on top of it a second later, the deep link's
// parameters and the message centre it opens, and closing the transient
// dialogs first.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PXDController/PXD_CommomModule/PXD_ThirdUploadModule/PXDshareFileUploadViewController.h"
#include "PXDController/PXD_DocumentModule/PXDfileFunctionView.h"
#include "PXDController/PXD_DocumentModule/PXDpullDownNavView.h"
#include "PXDController/PXD_PersonalModule/GXLock/PXDGXLockViewController.h"
#include "common/views/MainTabBarControllerCore.h"
#include "common/views/MyDefineView.h"
#include "common/views/PXDMyDefineRenameView.h"
#include "common/views/PXDSingleAlertView.h"
#include "oldgen/browser/pullDownNavView.h"
#include "oldgen/screens/preview/KMAVPlayerController.h"
#include "oldgen/screens/preview/KMVLCPlayController.h"
#include "oldgen/store/KMData.h"
#include "oldgen/screens/transfer/shareFileUploadViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/File.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/router/ClassToken.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/ListAutomation.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/Window.h"
#include "shell/Target_ThirdUploadModule.h"
#include "tests/shell/launch/LaunchFixture.h"

namespace {

using launchtest::LaunchFixture;

// A type of its own, so that the class token handed out by the online module's type query fits
// this case's screen and no plain view controller.
class OnlinePlayer : public ui::ViewController {};
class MessageCentre : public ui::ViewController {
 public:
  // What the router action was called with, kept so that a test can compare it with the items of
  // the link.
  ns::Value parameters;
};

// Presents without animation and then finishes whatever animation is pending, so that the
// presenting and presented links are settled before the next line reads them.
void present(const std::shared_ptr<ui::ViewController>& over, const std::shared_ptr<ui::ViewController>& screen) {
  over->presentViewController_animated_completion(screen, false, nullptr);
  ui::Automation::finishAnimations();
}

class ScreenServicesTest : public LaunchFixture {
 protected:
  // Launches and makes sure that a main interface stands, whatever the login flag given to the
  // launch. The result can be null when the launch yields no delegate, so callers assert it before
  // use.
  std::shared_ptr<AppDelegate> launchSignedIn(bool signedIn = true) {
    auto delegate = launch(signedIn);
    // The launch may already have built the main interface; it is presented here just when there
    // is none, and the session is stored first because the interface starts asking the server as
    // soon as it is up.
    if (delegate && !delegate->main()) {
      // The main interface asks the server as a session it knows.
      corvane::test::storeSessionOfAlice(server_, *PXDData::sharedInstance());
      delegate->newVersionPresentMainViewController();
    }
    ui::Automation::finishAnimations();
    return delegate;
  }
  // Four tabs, each a navigation controller, as the main tab bar has.
  std::shared_ptr<ui::TabBarController> installTabs() {
    // These tabs are put into the shared store but not into the window, so a test can watch the
    // selected index without the real main tab bar taking part. The store keeps them, and a fresh
    // tab controller starts at index 0.
    auto tabs = std::make_shared<ui::TabBarController>();
    std::vector<std::shared_ptr<ui::ViewController>> screens;
    for (int i = 0; i < 4; ++i)
      screens.push_back(std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>()));
    tabs->setViewControllers(screens);
    PXDData::sharedInstance()->setTabBarController(tabs);
    return tabs;
  }
  // Registers the router action that a deep link ends in. A new screen is built for every call, so
  // the parameters found on a screen are those of the call that made it.
  void messageCentreTarget() {
    addTarget("PersonalModule", {{"PXDMessageNotificationController", [](const ns::Value& params) {
                                    auto screen = std::make_shared<MessageCentre>();
                                    screen->parameters = params;
                                    // The screen crosses the router as a plain object; the test
                                    // that needs it back casts the navigation stack's top screen
                                    // to MessageCentre.
                                    return ns::Value(std::static_pointer_cast<ns::Object>(screen));
                                  }}});
  }
};


// The session is checked when the presentation is asked for, not when the wait ends. Each pass
// flips the flag in between, so a check made at the end of the wait would give the opposite result
// in both passes.
TEST_F(ScreenServicesTest, PresentingOnTopWaitsASecondAndNeedsASession) {
  for (bool signedIn : {false, true}) {
    SCOPED_TRACE(signedIn ? "signed in" : "signed out");
    // The signed-out pass comes first and does the launch; the signed-in pass goes on with the
    // delegate of that same application instead of launching twice.
    auto delegate = signedIn ? std::dynamic_pointer_cast<AppDelegate>(ui::Application::sharedApplication().delegate())
                             : launchSignedIn(false);
    ASSERT_TRUE(delegate);
    PXDData::sharedInstance()->setSFlagIsLogin(signedIn);
    // Read before the request, because once the new screen is presented it would itself count in
    // the search for the current one.
    auto current = delegate->newVersionGetCurrentVC();
    ASSERT_TRUE(current);
    auto screen = std::make_shared<ui::ViewController>();
    delegate->newVersionShowMostTopViewController(screen);
    // The user moves on meanwhile: the flag was looked at before the wait.
    PXDData::sharedInstance()->setSFlagIsLogin(!signedIn);
    // The clock is moved by hand: at 0.9 s nothing may have been presented, and 0.2 s more makes
    // 1.1 s, past the one second wait.
    ns::Clock::advance(0.9);
    ns::RunLoop::main().drain();
    EXPECT_FALSE(screen->presentingViewController());
    ns::Clock::advance(0.2);
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
    // Signed in, the presenter is the screen that was current at the request; signed out, the
    // screen must have no presenter even after the wait.
    EXPECT_EQ(screen->presentingViewController(), signedIn ? current : nullptr);
  }
}


// The search for the current screen goes one presentation up from the root and no further, takes
// the top of a navigation stack if it finds one, and falls back to the root when that stack is
// empty.
TEST_F(ScreenServicesTest, TheCurrentScreenFollowsOnePresentationOverTheNormalWindow) {
  auto delegate = launchSignedIn();
  ASSERT_TRUE(delegate);
  auto root = delegate->window()->rootViewController();
  ASSERT_TRUE(root);
  // Over the full screen, so that the root's view stays the window's first
  // subview as it does behind the platform's own presentation container.
  auto over = [](std::shared_ptr<ui::ViewController> screen) {
    screen->setModalPresentationStyle(ui::ModalPresentationStyle::OverFullScreen);
    return screen;
  };
  auto top = std::make_shared<ui::ViewController>();
  auto second = over(std::make_shared<ui::ViewController>());
  auto third = over(std::make_shared<ui::ViewController>());
  struct Case {
    const char* name;
    // Run inside the loop just before the check, not when the table is built, so that each
    // arrangement starts from a root with nothing over it.
    std::function<void()> arrange;
    // With root, second and third presented in a chain the answer is second, not third, which is
    // what tells a single step from a walk to the very top.
    std::shared_ptr<ui::ViewController> expected;
  } cases[] = {
      {"nothing presented", [] {}, root},
      {"a stack presented", [&] { present(root, over(std::make_shared<ui::NavigationController>(top))); }, top},
      {"an empty stack presented", [&] { present(root, over(std::make_shared<ui::NavigationController>())); }, root},
      {"two levels presented", [&] { present(root, second); present(second, third); }, second},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    EXPECT_EQ(delegate->newVersionGetCurrentVC(), c.expected);
    // The older method has to give the same answer as the newer one for every arrangement.
    EXPECT_EQ(delegate->getCurrentVC(), c.expected);
    if (auto presented = root->presentedViewController()) {
      // Dismissing from the root takes down the whole chain above it, so after the two-level case
      // both second and third are gone and the window is as it was.
      root->dismissViewControllerAnimated_completion(false, nullptr);
      ui::Automation::finishAnimations();
    }
  }
  // A key window above the normal level (an alert's) is passed over.
  auto alertWindow = std::make_shared<ui::Window>(ui::Rect{0, 0, 320, 480});
  alertWindow->setWindowLevel(ui::WindowLevelAlert);
  // The alert window has a root of its own, so a search that took the key window as it is would
  // return this controller and fail the check below.
  alertWindow->setRootViewController(std::make_shared<ui::ViewController>());
  // The window must really become key; otherwise the application's own window would still be the
  // key one and the check would prove nothing about levels.
  alertWindow->makeKeyAndVisible();
  EXPECT_EQ(delegate->newVersionGetCurrentVC(), root);
}

// A player on top is closed through its own module and the new screen goes over the root; over any
// other screen the new one is simply presented on that screen. The recorded router calls show
// which way was taken.
TEST_F(ScreenServicesTest, PresentingOnTopClosesAPlayerAndPresentsFromTheRoot) {
  class NativePlayer : public ui::ViewController {};
  // Stands in for both modules' dismiss actions: the player to close arrives under the key "crl",
  // and a value that is no view controller is ignored.
  auto closeIt = [](const ns::Value& params) {
    if (auto screen = params["crl"].objectAs<ui::ViewController>())
      screen->dismissViewControllerAnimated_completion(false, nullptr);
    return ns::Value();
  };
  // The type queries answer with a class, not an instance, so the delegate can tell whether the
  // screen on top is a player without knowing the player's class itself.
  addTarget("OnlinePlayerModule",
            {{"PXDAVPlayerControllerType",
              [](const ns::Value&) { return ns::Value(kit::ClassToken::of<OnlinePlayer>("PXDAVPlayerController")); }},
             {"Dismiss_PXDAVPlayerController", closeIt}});
  addTarget("NativePlayerModule",
            {{"PXDVLCPlayControllerType",
              [](const ns::Value&) { return ns::Value(kit::ClassToken::of<NativePlayer>("PXDVLCPlayController")); }},
             {"Dismiss_PXDVLCPlayController", closeIt}});
  auto delegate = launchSignedIn();
  ASSERT_TRUE(delegate);
  auto root = delegate->window()->rootViewController();
  struct Case {
    const char* name;
    std::shared_ptr<ui::ViewController> shown;
    // The exact calls in order. The online module is asked first, and a match ends the search: for
    // the online player the native module is never asked. For an ordinary screen both are asked
    // and neither is told to dismiss.
    std::vector<std::string> calls;
    // True where the shown screen is a player: it is gone by the time the new screen appears, so
    // the root is the presenter.
    bool fromRoot;
  } cases[] = {
      {"online player", std::make_shared<OnlinePlayer>(),
       {"OnlinePlayerModule.PXDAVPlayerControllerType", "OnlinePlayerModule.Dismiss_PXDAVPlayerController"},
       true},
      {"native player", std::make_shared<NativePlayer>(),
       {"OnlinePlayerModule.PXDAVPlayerControllerType", "NativePlayerModule.PXDVLCPlayControllerType",
        "NativePlayerModule.Dismiss_PXDVLCPlayController"},
       true},
      {"another screen", std::make_shared<ui::ViewController>(),
       {"OnlinePlayerModule.PXDAVPlayerControllerType", "NativePlayerModule.PXDVLCPlayControllerType"},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the calls made by the launch and by the previous case, since the whole list is
    // compared below.
    clearCalls();
    present(root, c.shown);
    auto screen = std::make_shared<ui::ViewController>();
    delegate->newVersionShowMostTopViewController(screen);
    ns::Clock::advance(1.1);
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
    EXPECT_EQ(calls(), c.calls);
    EXPECT_EQ(screen->presentingViewController(), c.fromRoot ? root : c.shown);
    EXPECT_EQ(c.shown->presentingViewController() != nullptr, !c.fromRoot) << "a player is closed, others stay";
    // Clears whatever is left over the root: the new screen alone after a player, or the other
    // screen with the new one on top of it.
    root->dismissViewControllerAnimated_completion(false, nullptr);
    ui::Automation::finishAnimations();
  }
}

// Both generations of the tidying step are run in one test, the newer one first. Everything is
// opened by the test itself and has to be off the screen and marked closed afterwards.
TEST_F(ScreenServicesTest, TidyingTheInterfaceClosesTheMenusAndTheOldShareInScreen) {
  auto delegate = launchSignedIn();
  ASSERT_TRUE(delegate);
  auto root = delegate->window()->rootViewController();
  // The new generation: its sort menu and the notices' pull-down menu.
  auto sortMenu = PXDpullDownNavView::sharedManger();
  sortMenu->creatViewIn_withDocRelation_isNormal(delegate->window(), nullptr, false);
  auto panel = PXDfileFunctionView::shareManger();
  panel->creatViewForRecycleIn_WithRecycle_WithButton_WithTableCell_WithCollectionCell_IsRoot_IsSearch_isMutiSelected_isContainFolders_isContainFiles_documentsCount_Identifier(
      delegate->window(), nullptr, nullptr, nullptr, nullptr, true, false, false, false, false, 1, "recycleIdentifier");
  auto rename = PXDMyDefineRenameView::init();
  // The dialog is put into the store as well as on the window, because the tidying step must also
  // empty this slot, which is checked below.
  PXDData::sharedInstance()->setSingleRenameView(rename);
  rename->createRenameView(delegate->window());
  ui::Automation::finishAnimations();
  auto menuMaker = std::make_shared<PXDMyDefineView>();
  menuMaker->creatPullDownMenuImage_title_frame_withSuperView_delegate({}, {"新建文件夹", "上传", "排序"},
                                                                       delegate->window()->bounds(), nullptr, {});
  // The menu is reached through the store's own view and not through menuMaker, so the check
  // follows the menu that the rest of the application can see.
  auto notices = PXDData::sharedInstance()->myDefineView();
  ASSERT_TRUE(notices);
  auto pullDown = notices->pullDownMenuView();
  // Without this precondition the later check for a missing superview would also pass for a menu
  // that was never shown.
  ASSERT_TRUE(pullDown && pullDown->superview());
  delegate->newVersionInitAppCurrentInterface();
  ui::Automation::finishAnimations();
  EXPECT_FALSE(sortMenu->isNotDismiss());
  EXPECT_FALSE(sortMenu->whiteView()->superview());
  EXPECT_FALSE(panel->isExist());
  EXPECT_FALSE(panel->mainView()->superview());
  EXPECT_FALSE(rename->whiteView()->superview());
  // The dialog's cover is a separate view on the window, found by its tag; left behind, it would
  // lie over the interface after the dialog itself is gone.
  EXPECT_FALSE(delegate->window()->viewWithTag(RenameDialogCore::kCoverTag));
  EXPECT_FALSE(PXDData::sharedInstance()->singleRenameView());
  EXPECT_FALSE(pullDown->superview());

  // The old generation: its sort menu, and its share-in screen with what it
  // was about to upload.
  auto oldSortMenu = pullDownNavView::sharedManger();
  oldSortMenu->creatViewIn(root->view());
  ASSERT_TRUE(oldSortMenu->isNotDismiss());
  auto shareIn = shareFileUploadViewController::sharedManger();
  auto shareInStack = shareFileUploadNavigationController::initWithNavigationBarClass_toolbarClass(nullptr, nullptr);
  present(root, shareInStack);
  // The share-in screen is a shared object that outlives its presentation, so the target folder
  // and file name set here would carry over to the next share if closing did not reset them.
  shareIn->setUploadPathID(std::string("dir-7"));
  shareIn->setSharedName(std::string("old.pdf"));
  delegate->OldVersionInitAppCurrentInterface();
  // The run loop is drained before the animations are finished, so that work queued by the call
  // has started whatever it animates.
  ns::RunLoop::main().drain();
  ui::Automation::finishAnimations();
  EXPECT_FALSE(oldSortMenu->isNotDismiss());
  EXPECT_FALSE(oldSortMenu->whiteView()->superview());
  EXPECT_FALSE(shareInStack->presentingViewController());
  EXPECT_EQ(shareIn->uploadPathID(), std::nullopt);
  EXPECT_EQ(shareIn->sharedName(), std::nullopt);
}

// A second hand-over must not be swallowed because the share-in screen is already up: the old
// stack is replaced by a new one, and the shared controller now holds the second file's address.
TEST_F(ScreenServicesTest, AFileHandedOverWhileTheOldShareInScreenIsShownOpensItAgainWithThatFile) {
  auto delegate = launchSignedIn();
  ASSERT_TRUE(delegate);
  // Puts a file into the Inbox folder under the sandbox's documents and returns its file URL as
  // text, the form in which the delegate receives it and in which sharedUrl is compared.
  auto putInbox = [](const std::string& name) {
    const std::string folder = ns::Sandbox::documentsDirectory() + "/Inbox";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(ns::File::writeAtomically(folder + "/" + name, std::string_view("contents")));
    return ns::URL::fileURLWithPath(folder + "/" + name).absoluteString();
  };
  // Null when nothing is presented and also when something other than a share-in stack is, so a
  // different screen over the root cannot pass for it.
  auto shownStack = [&]() -> std::shared_ptr<ui::ViewController> {
    auto presented = delegate->window()->rootViewController()->presentedViewController();
    return std::dynamic_pointer_cast<shareFileUploadNavigationController>(presented) ? presented : nullptr;
  };
  const std::string first = putInbox("first.pdf"), second = putInbox("second.pdf");
  delegate->handleFileWithSharedFromThirdApp(first);
  // The hand-over shows its screen after a delay, so the clock is moved 1.1 s before the stack is
  // looked up; the second hand-over gets the same wait.
  ns::Clock::advance(1.1);
  ns::RunLoop::main().drain();
  ui::Automation::finishAnimations();
  auto firstStack = shownStack();
  ASSERT_TRUE(firstStack);
  EXPECT_EQ(shareFileUploadViewController::sharedManger()->sharedUrl(), std::optional(first));

  delegate->handleFileWithSharedFromThirdApp(second);
  ns::Clock::advance(1.1);
  ns::RunLoop::main().drain();
  ui::Automation::finishAnimations();
  auto secondStack = shownStack();
  ASSERT_TRUE(secondStack) << "the screen is shown again";
  // firstStack still holds the old controller, so its address cannot be reused and different
  // pointers really mean different stacks.
  EXPECT_NE(secondStack, firstStack);
  EXPECT_EQ(shareFileUploadViewController::sharedManger()->sharedUrl(), std::optional(second));
}

// The parser is a static function of the text alone, so no application is launched here.
TEST(DeepLinkParametersTest, OnlyItemsOfExactlyOneEqualsSignCount) {
  const struct {
    const char* url;
    // In "a=1&b&c=2=3" the item b has no equals sign and c=2=3 has two, so a=1 alone is left.
    // Percent escapes stay as written, and an empty name or an empty value is accepted.
    std::map<std::string, std::string> parameters;
  } cases[] = {
      {"corvane://deeplinking?a=1&b&c=2=3", {{"a", "1"}}},
      {"corvane://deeplinking?messagetype=2&messageid=77", {{"messagetype", "2"}, {"messageid", "77"}}},
      {"corvane://deeplinking?name=a%20b&=x&y=", {{"name", "a%20b"}, {"", "x"}, {"y", ""}}},
      {"corvane://deeplinking?", {}},
      {"corvane://open?a=1", {}},
      {"corvane://deeplinking?a=1deeplinking?b=2", {}},
  };
  // A link without the "deeplinking?" marker gives no parameters, and neither does one in which
  // the marker occurs twice, even though a=1 stands between the two.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(AppDelegate::deepLinkParameters(c.url), c.parameters);
  }
}

// A link that comes while the guide is unfinished is kept for later; one that comes without a
// session is dropped. In neither case may the message centre be asked for or the tab change.
TEST_F(ScreenServicesTest, ADeepLinkWaitsForTheGuideAndNeedsASession) {
  messageCentreTarget();
  auto delegate = launchSignedIn();
  ASSERT_TRUE(delegate);
  auto tabs = installTabs();
  auto defaults = ns::UserDefaults::standardUserDefaults();
  const std::string url = "corvane://deeplinking?messagetype=2&messageid=77";
  struct Step {
    const char* name;
    bool guiding;
    // The stored step of the guide; nil stands for a guide that never ran, which is arranged by
    // removing the key rather than by storing something.
    ns::Value guideStep;
    bool signedIn;
    // Whether the link must still be in notificationURL afterwards. In the first row the running
    // flag holds it back although a step of "6" is stored; in the last row the step is "5" but
    // there is no session, so nothing is kept.
    bool kept;
  } steps[] = {
      {"guide running", true, ns::Value("6"), true, true},
      {"guide not done", false, ns::Value("4"), true, true},
      {"guide never run", false, ns::Value(), true, true},
      {"signed out", false, ns::Value("5"), false, false},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    // Emptied before each step, or the link kept by the previous one would satisfy the next check
    // by itself.
    delegate->setNotificationURL(std::nullopt);
    PXDData::sharedInstance()->setIsGuidingFunction(s.guiding);
    PXDData::sharedInstance()->setSFlagIsLogin(s.signedIn);
    if (s.guideStep.isNil())
      defaults->removeObjectForKey("GuideFunction");
    else
      defaults->setObject_forKey(s.guideStep, "GuideFunction");
    delegate->newVersionNotificationReceive(url);
    ns::RunLoop::main().drain();
    EXPECT_EQ(delegate->notificationURL(), s.kept ? std::optional(url) : std::nullopt);
    EXPECT_TRUE(calls().empty()) << "no message centre";
    // An opened message centre would have selected the tab at index 3, so index 0 shows that the
    // link went no further.
    EXPECT_EQ(tabs->selectedIndex(), 0);
  }
}


// The old players leave by their own way out: the orientation flag back to
// portrait only, and a screen handed over or a deep link's message centre
// is not left underneath them.
TEST_F(ScreenServicesTest, AHandOverAndADeepLinkCloseAnOldPlayerByItsOwnWayOut) {
  auto delegate = launchSignedIn();
  ASSERT_TRUE(delegate);
  auto root = delegate->window()->rootViewController();
  // The old generation has its own store with its own login flag. It is shared by the whole
  // process, so the value found here is put back at the end.
  auto old = KMData::sharedInstance();
  const bool wasSignedIn = old->sFlagIsLogin();
  old->setSFlagIsLogin(true);
  // Factories rather than instances: every round of both loops closes its player, so the next one
  // needs a new one.
  const std::function<std::shared_ptr<ui::ViewController>()> players[] = {
      [] { return KMAVPlayerController::init(); }, [] { return KMVLCPlayController::init(); }};
  for (bool deepLink : {false, true}) {
    for (const auto& make : players) {
      auto player = make();
      SCOPED_TRACE(player->className() + (deepLink ? " deep link" : " hand-over"));
      present(root, player);
      // The player has to count as the current screen first; otherwise the delegate would have
      // nothing to close and the later checks would not speak about closing.
      ASSERT_EQ(delegate->getCurrentVC(), player) << (delegate->getCurrentVC() ? delegate->getCurrentVC()->className() : "none");
      // Despite its name, true in this flag means portrait only. It starts as false here, as while
      // a player may turn, so the true found later must have been set on the way out.
      delegate->setIsLandscape(false);
      auto handed = std::make_shared<ui::ViewController>();
      if (deepLink) {
        delegate->notificationReceive("corvanereturn://deeplinking?messagetype=1&messageid=1");
      } else {
        delegate->showMostTopViewController(handed);
        // The hand-over presents after a wait of about a second, while the deep link needs nothing
        // more than the run loop, so the clock is moved for the first alone.
        ns::Clock::advance(1.1);
      }
      ns::RunLoop::main().drain();
      ui::Automation::finishAnimations();
      EXPECT_FALSE(player->presentingViewController());
      EXPECT_TRUE(delegate->isLandscape()) << "portrait only again";
      if (!deepLink) {
        // The handed screen must hang from the root; had the player stayed, it would have been
        // presented over the player instead.
        EXPECT_EQ(handed->presentingViewController(), root)
            << (handed->presentingViewController() ? handed->presentingViewController()->className() : "none");
      }
      if (root->presentedViewController()) root->dismissViewControllerAnimated_completion(false, nullptr);
      ui::Automation::finishAnimations();
    }
  }
  old->setSFlagIsLogin(wasSignedIn);
}

// The whole way of a link on the real main interface: the covering screen is closed, the tab at
// index 3 is selected together with its bar button, and the message centre is pushed there with
// the link's parameters.
TEST_F(ScreenServicesTest, ADeepLinkOpensTheMessageCentreOnTheMeTabOfTheMainInterface) {
  messageCentreTarget();
  // The guide is over before the launch: otherwise the documents tab's first
  // listing may start it, and a deep link waits for the guide.
  ns::UserDefaults::standardUserDefaults()->setObject_forKey(ns::Value("5"), "GuideFunction");
  auto delegate = launchSignedIn();
  ASSERT_TRUE(delegate);
  // Here the tab controller is the one the launch built, not the one from installTabs, because the
  // custom bar and its buttons are checked too.
  auto tabs = std::dynamic_pointer_cast<MainTabBarControllerCore>(PXDData::sharedInstance()->tabBarController());
  ASSERT_TRUE(tabs) << "the main tab interface";
  auto covering = std::make_shared<ui::ViewController>();
  present(delegate->window()->rootViewController(), covering);

  // The trailing "bad" has no equals sign and is left out, so exactly two parameters may reach the
  // message centre.
  delegate->newVersionNotificationReceive("corvane://deeplinking?messagetype=2&messageid=77&bad");
  ns::RunLoop::main().drain();
  ui::Automation::finishAnimations();

  EXPECT_FALSE(covering->presentingViewController()) << "the screen on top goes";
  EXPECT_EQ(tabs->selectedIndex(), 3);
  ASSERT_TRUE(tabs->mainTabBar() && tabs->mainTabBar()->selectedButton());
  // The custom bar keeps its own selected button, so a changed selectedIndex alone would not prove
  // that the user sees the right tab marked.
  EXPECT_EQ(tabs->mainTabBar()->selectedButton()->tag(), 3) << "the bar's button follows";
  EXPECT_EQ(calls(), std::vector<std::string>{"PersonalModule.PXDMessageNotificationController"});
  auto stack = std::dynamic_pointer_cast<ui::NavigationController>(tabs->viewControllers().at(3));
  ASSERT_TRUE(stack);
  auto centre = std::dynamic_pointer_cast<MessageCentre>(stack->topViewController());
  ASSERT_TRUE(centre);
  // The flag belongs to the pushed screen and is what hides the tab bar while the message centre
  // is shown.
  EXPECT_TRUE(centre->hidesBottomBarWhenPushed());
  EXPECT_EQ(centre->parameters, ns::Value(ns::Dictionary{{"messageid", "77"}, {"messagetype", "2"}}));
}

// The counterpart of the test above: an ordinary covering screen is closed by a link, but a lock
// screen must stay, or a link would be a way round the lock.
TEST_F(ScreenServicesTest, ADeepLinkLeavesALockScreenInPlace) {
  messageCentreTarget();
  auto delegate = launchSignedIn();
  ASSERT_TRUE(delegate);
  installTabs();
  // With the guide at this step and a session present, the link is not simply put off, so the lock
  // has to survive its actual handling.
  ns::UserDefaults::standardUserDefaults()->setObject_forKey(ns::Value("6"), "GuideFunction");
  auto lock = std::make_shared<PXDGXLockViewController>();
  present(delegate->window()->rootViewController(), lock);
  delegate->newVersionNotificationReceive("corvane://deeplinking?messageid=1");
  ns::RunLoop::main().drain();
  ui::Automation::finishAnimations();
  // A presenter that is still set means that the lock was not dismissed.
  EXPECT_TRUE(lock->presentingViewController());
}

}  // namespace
