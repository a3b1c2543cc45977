// How the sign-in screen is made and what it opens: the router's "PXDLogin"
// target, the first appearance by the stored server, and the screens of its
// buttons.
#include "PXDController/PXD_LoginModule/PXDOAuthViewController.h"
#include "common/router/ModuleRouter.h"
#include "platform/kits/router/Router.h"
#include "shell/Target_PXDLogin.h"
#include "tests/PXDController/login/LoginScreenFixture.h"

namespace {

// The personal module's language screen, as the settings module gives it.
class LanguageScreen : public ui::ViewController {
 public:
  std::string className() const override { return "PXDLanguageSettingController"; }
};

class PersonalModuleTarget : public kit::RouterTarget {
 public:
  PersonalModuleTarget() {
    addAction("Action_PXDLanguageSettingController",
              [](const ns::Value&) { return ns::Value(std::make_shared<LanguageScreen>()); });
  }
};

}  // namespace

class LoginEntryTest : public LoginScreenFixture {};

// The target reads the animation flag in both forms the router gives it and
// the outside-party configuration only when it is a dictionary.
TEST_F(LoginEntryTest, RouterTargetMakesTheScreen) {
  Target_PXDLogin::registerWithRouter();
  struct Case {
    const char* name;
    bool animation;
    ns::Value thirdAuth;
    bool expectAnimation;
    std::optional<ns::Dictionary> expectThirdAuth;
  };
  const ns::Dictionary cas{{"id", "cas"}, {"config", ns::Dictionary{{"hideThirdLogin", false}}}};
  const Case cases[] = {
      {"animated, empty configuration", true, ns::Value(ns::Dictionary{}), true, ns::Dictionary{}},
      {"still, outside party", false, ns::Value(cas), false, cas},
      {"no configuration", false, ns::Value(), false, std::nullopt},
      {"not a dictionary", true, ns::Value("cas"), true, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto made = ModuleRouter::sharedInstance().PXDLogin_VCWithAnimation_thirdAuth(c.animation, c.thirdAuth);
    auto screen = made.objectAs<PXDLoginController>();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->isAnimation(), c.expectAnimation);
    EXPECT_EQ(screen->thirdauthDic(), c.expectThirdAuth);
    // Nothing runs before the view loads.
    EXPECT_FALSE(screen->isViewLoaded());
  }
  // The raw router form with the integer NO.
  auto made = kit::Router::sharedInstance().performTarget_action_params_shouldCacheTarget(
      "PXDLogin", "PXDLoginVCWithAnimation", ns::Value(ns::Dictionary{{"isAnimation", 0}}), false);
  ASSERT_TRUE(made.objectAs<PXDLoginController>());
  EXPECT_FALSE(made.objectAs<PXDLoginController>()->isAnimation());
}

// Loading resets the store's refresh flag, hides the navigation bar and
// colours the page.
TEST_F(LoginEntryTest, LoadingPreparesTheScreen) {
  store().setIsRefreshLoginPage(false);
  auto screen = PXDLoginController::initWithAnimation_thirdAuth(false, std::nullopt);
  auto navigation = std::make_shared<ui::NavigationController>();
  navigation->pushViewController_animated(screen, false);
  EXPECT_FALSE(navigation->isNavigationBarHidden());
  screen->loadViewIfNeeded();
  EXPECT_TRUE(store().isRefreshLoginPage());
  EXPECT_TRUE(navigation->isNavigationBarHidden());
  auto background = screen->view()->backgroundColor();
  ASSERT_TRUE(background);
  EXPECT_NEAR(background->red(), 243.0 / 255, 1e-9);
  EXPECT_NEAR(background->green(), 249.0 / 255, 1e-9);
  EXPECT_NEAR(background->blue(), 1.0, 1e-9);
  EXPECT_TRUE(screen->isFirst());
  EXPECT_FALSE(screen->backFromWeb());
  EXPECT_EQ(screen->currentMatchIP(), std::optional<std::string>("127.0.0.1"));
  // Nothing is asked of the server before the screen appears.
  ns::RunLoop::main().drain();
  EXPECT_EQ(callsOf("getconfig"), 0u);
}

// The first appearance: no server → the server settings; a new-generation
// server → its configuration is asked; an old-generation one → nothing.
TEST_F(LoginEntryTest, FirstAppearanceByTheStoredServer) {
  struct Case {
    const char* name;
    bool hasServer;
    bool newGeneration;
    const char* presented;
    std::size_t configCalls;
  };
  const Case cases[] = {
      {"no server", false, true, "PXDServerSettingsViewController", 0},
      {"new generation", true, true, "", 1},
      {"old generation", true, false, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.hasServer) store().setSIpAddress(std::nullopt);
    store().setIsNewBigVersion(c.newGeneration);
    korp().clearRequests();
    auto screen = show();
    if (c.configCalls) waitFor([&] { return screen->canChangeLogin(); });
    ui::Automation::finishAnimations();
    EXPECT_EQ(presentedClass(), c.presented);
    EXPECT_EQ(callsOf("getconfig"), c.configCalls);
    window_->setHidden(true);
    pointStoreAt(server());
  }
}

// The bottom row's buttons and the forgotten-password page open their
// screens full screen.
TEST_F(LoginEntryTest, ButtonsOpenTheirScreens) {
  kit::Router::sharedInstance().registerTargetClass("Target_PersonalModule",
                                                    [] { return std::make_shared<PersonalModuleTarget>(); });
  auto screen = show();
  waitFor([&] { return screen->canChangeLogin(); });
  ui::Automation::settle();

  struct Case {
    const char* name;
    std::function<void()> open;
    const char* presented;
  };
  const Case cases[] = {
      {"server settings", [&] { ui::Automation::tap(ui::ViewQuery::text("服务器设置")); },
       "PXDServerSettingsViewController"},
      {"language", [&] { ui::Automation::tap(ui::ViewQuery::text("语言设置")); }, "PXDLanguageSettingController"},
      {"forgotten password", [&] { screen->forgetPasswordSettingsButtonClick(nullptr); },
       "PXDSelfServiceModifiedPwdViewController"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.open();
    ui::Automation::finishAnimations();
    EXPECT_EQ(presentedClass(), c.presented);
    auto presented = navigation_->presentedViewController();
    ASSERT_TRUE(presented);
    EXPECT_EQ(presented->modalPresentationStyle(), ui::ModalPresentationStyle::FullScreen);
    bool dismissed = false;
    navigation_->dismissViewControllerAnimated_completion(false, [&] { dismissed = true; });
    ui::Automation::finishAnimations();
    ASSERT_TRUE(dismissed);
  }
}

// The outside party's page gets its address, kind, service and way back from
// the configuration; two kinds build the address from the server's parts.
TEST_F(LoginEntryTest, OutsidePartyPageArguments) {
  struct Case {
    const char* name;
    std::string kind;
    std::string authServer;
    std::string expectURL;
    std::optional<std::string> expectService;
  };
  const Case cases[] = {
      {"plain kind", "cas", "https://sso.example.test/auth", "https://sso.example.test/auth", std::nullopt},
      {"built address", "wisedu", "https://sso.example.test/auth",
       "https://oauth.example.test/authorize?service=https%3A%2F%2Fback.example.test%2F%3Fa%3D1%26b%3D2",
       "https://back.example.test/?a=1&b=2"},
      {"address with a sign-in page", "wisedu_sync", "https://sso.example.test/login",
       "https://sso.example.test/login", "https://back.example.test/?a=1&b=2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ns::Dictionary config{{"hideThirdLogin", false},
                          {"authServer", c.authServer},
                          {"oauthServer", "https://oauth.example.test/authorize"},
                          {"redirectServer", "https://back.example.test/?a=1&b=2"},
                          {"matchUrl", "https://back.example.test/done"}};
    server().setServerConfigChanges(ns::Dictionary{{"thirdauth", ns::Dictionary{{"id", c.kind}, {"config", config}}}});
    auto screen = show(false, ns::Dictionary{{"id", c.kind}, {"config", config}});
    waitFor([&] { return screen->canChangeLogin(); });
    ui::Automation::finishAnimations();
    screen->OAuthButtonClick(nullptr);
    ui::Automation::finishAnimations();
    ASSERT_EQ(presentedClass(), "PXDOAuthViewController");
    auto navigation = navigation_->presentedViewController()->asNavigationController();
    ASSERT_TRUE(navigation);
    EXPECT_EQ(navigation->modalPresentationStyle(), ui::ModalPresentationStyle::FullScreen);
    auto page = std::dynamic_pointer_cast<PXDOAuthViewController>(navigation->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->authURL(), std::optional<std::string>(c.expectURL));
    EXPECT_EQ(page->authType(), std::optional<std::string>(c.kind));
    EXPECT_EQ(page->serviceURL(), c.expectService);
    EXPECT_EQ(page->matchURL(), std::optional<std::string>("https://back.example.test/done"));
    EXPECT_EQ(page->serverVersion(), PXDData::formattServerVersion(screen->dicConfig()));
    EXPECT_TRUE(page->serverVersion().has_value());
    window_->setHidden(true);
  }
}
