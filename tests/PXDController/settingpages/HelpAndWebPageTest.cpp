// The help screen's pages (language, version, where the page opens) and the
// web page screen: back, the pad's detail pane, the placeholder and the
// page's dialogs.
#include "tests/PXDController/settingpages/SettingPagesFixture.h"

#include "PXDController/PXD_PersonalModule/Help/PXDHelpViewController.h"
#include "PXDController/PXD_PersonalModule/Help/PXDQuickEnterPreviewViewController.h"
#include "common/screens/HelpSitePages.h"
#include "common/views/openSplitViewController.h"
#include "common/router/ModuleRouter.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/uikit/AlertController.h"
#include "shell/Target_HelpModule.h"
#include "tests/support/TestServer.h"
#include "tests/support/WebPages.h"

namespace settingpages {
namespace {

using A = ui::Automation;

// Taps rows of the real help screen and compares the address the pushed page was told to load.
class HelpPages : public SettingPagesFixture {
 protected:
  void SetUp() override {
    SettingPagesFixture::SetUp();
    Target_HelpModule::registerWithRouter();
  }
  void TearDown() override {
    // The settings are copied, changed and set again, so that the language alone is put back and
    // the other device settings keep their values.
    ns::DeviceSettings s = ns::DeviceSettings::current();
    s.languages = {"zh-Hans-CN"};
    ns::DeviceSettings::set(s);
    SettingPagesFixture::TearDown();
  }
  void preferLanguage(const std::string& language) {
    ns::DeviceSettings s = ns::DeviceSettings::current();
    s.languages = {language};
    ns::DeviceSettings::set(s);
  }
  // Compared as plain text with the web view's address, so the order of the parameters counts as
  // well as their values.
  std::string page(const std::string& document, const std::string& language, const std::string& version) {
    return "https://" + helpSiteHost() + "/documents?document=" + document + "&platform=ios&language=" + language +
           "&version=" + version;
  }
  // The web page screen a tap on the row pushed.
  std::shared_ptr<PXDQuickEnterPreviewViewController> tapRow(const std::shared_ptr<PXDHelpViewController>& help,
                                                             std::int64_t row) {
    // The index path is section 0 and the given row: 0 is the getting-started page, 1 the user
    // manual.
    ui::ListAutomation::selectRow(help->tableView(), {0, row});
    idle();
    // Null when something other than a web page screen is on top, which is why the callers assert
    // on the result before using it.
    return std::dynamic_pointer_cast<PXDQuickEnterPreviewViewController>(stack->topViewController());
  }
};

// The language chosen in the app decides; without one, the device's preferred language does.
TEST_F(HelpPages, ThePagesCarryTheManualsLanguageAndTheShortVersion) {
  struct Case {
    std::optional<std::int64_t> languageType;
    std::string preferred;
    std::string language;
  };
  // Type 1 gives zh-cn, 2 zh-hant and 3 en-us, each paired with a device language that would lead
  // elsewhere. With no type, "zh-Hans-CN" becomes zh-cn and "en" becomes en-us.
  const std::vector<Case> cases = {
      {2, "en", "zh-hant"}, {3, "zh-Hans", "en-us"}, {1, "en", "zh-cn"},
      {std::nullopt, "en", "en-us"}, {std::nullopt, "zh-Hant", "zh-hant"}, {std::nullopt, "zh-Hans-CN", "zh-cn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language + " " + c.preferred);
    store->setLanguageType(c.languageType);
    preferLanguage(c.preferred);
    auto help = push(PXDHelpViewController::init());
    EXPECT_EQ(help->currentLanguage(), c.language);
    auto quick = tapRow(help, 0);
    ASSERT_TRUE(quick);
    ASSERT_TRUE(quick->webView());
    EXPECT_EQ(quick->webView()->URL(), page("corvane-getting-started", c.language, "6.2.0"));
    EXPECT_EQ(quick->webTitle(), text("快速入门"));
    EXPECT_TRUE(quick->hidesBottomBarWhenPushed());
    // Goes back to the help screen, so that the second tap is made from there and its page is not
    // stacked on the first.
    quick->backOriginalController();
    idle();
    EXPECT_EQ(stack->topViewController(), help);
    auto manual = tapRow(help, 1);
    ASSERT_TRUE(manual);
    EXPECT_EQ(manual->webView()->URL(), page("corvane-user-manual", c.language, "6.2.0"));
  }
}

TEST_F(HelpPages, TheVersionKeepsItsFirstThreeComponents) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"6.2.0.108", "6.2.0"}, {"7.0.3.15", "7.0.3"}, {"7.0.3", "7.0.3"}, {"7.0", "7.0"}, {"8", "8"}};
  for (const auto& [build, sent] : cases) {
    SCOPED_TRACE(build);
    EXPECT_EQ(helpsite::shortVersion(build), sent);
    // The package is written before the help screen is made, so that the address is built from
    // this case's version.
    writePackage(build, true);
    auto help = push(PXDHelpViewController::init());
    auto quick = tapRow(help, 0);
    ASSERT_TRUE(quick);
    EXPECT_EQ(quick->webView()->URL(), page("corvane-getting-started", "zh-cn", sent));
  }
}

TEST_F(HelpPages, WithoutAHelpSiteThePageSaysItCannotBeReached) {
  writePackage(kBuildVersion, false);
  auto help = push(PXDHelpViewController::init());
  auto quick = tapRow(help, 0);
  ASSERT_TRUE(quick);
  // The web view is created all the same but is not in the view tree; the label takes its place.
  EXPECT_EQ(quick->webView()->superview(), nullptr);
  ASSERT_TRUE(quick->noSearchResultLabel());
  EXPECT_EQ(quick->noSearchResultLabel()->superview(), quick->view());
  EXPECT_TRUE(shows(text("无法访问")));
}

// The pad shows master and detail side by side, so a tap in the master column has to change the
// other stack and leave its own alone.
TEST_F(HelpPages, OnThePadAPageReplacesTheDetailPaneAndFollowsTheMasterColumn) {
  viewtest::usePad();
  auto master = ui::NavigationController::initWithRootViewController(PXDHelpViewController::init());
  auto detail = ui::NavigationController::initWithRootViewController(std::make_shared<ui::ViewController>());
  auto split = std::make_shared<openSplitViewController>();
  split->setViewControllers({master, detail});
  showWindow(split);
  idle();
  auto help = std::dynamic_pointer_cast<PXDHelpViewController>(master->topViewController());
  ASSERT_TRUE(help);
  EXPECT_EQ(help->navigationBar()->frame().width(), 321);

  ui::ListAutomation::selectRow(help->tableView(), {0, 0});
  idle();
  auto first = std::dynamic_pointer_cast<PXDQuickEnterPreviewViewController>(detail->topViewController());
  ASSERT_TRUE(first);
  ui::ListAutomation::selectRow(help->tableView(), {0, 1});
  idle();
  // One controller, and a different object from the first page: the second tap replaced the pane's
  // content and did not push onto it.
  ASSERT_EQ(detail->viewControllers().size(), 1u);
  auto page = std::dynamic_pointer_cast<PXDQuickEnterPreviewViewController>(detail->topViewController());
  ASSERT_TRUE(page);
  EXPECT_NE(page, first);
  EXPECT_EQ(master->topViewController(), help);

  // Beside the master column the bar is 703 wide (1024 - 321) and the web view 704 (1024 - 320),
  // so the two differ by one point. Collapsed, both take the full 1024.
  EXPECT_EQ(page->navigationBar()->frame().width(), 1024 - 321);
  EXPECT_EQ(page->webView()->frame().width(), 1024 - 320);
  ASSERT_TRUE(page->closeButton());
  const std::string url = page->webView()->URL();
  // Loading is ended here on purpose: when the page is loading again further down, the change of
  // width must have started it, with the same address.
  page->webView()->finishLoading();
  split->collapseBarButtonTapped(split->collapseBarButton());
  // The page is told of the change directly, after the button has collapsed the split view itself.
  page->getScreenChangeCollapsed(true);
  EXPECT_EQ(page->navigationBar()->frame().width(), 1024);
  EXPECT_EQ(page->webView()->frame().width(), 1024);
  EXPECT_TRUE(page->webView()->isLoading());
  EXPECT_EQ(page->webView()->URL(), url);

  // Closing while collapsed brings the master column back, then empties the pane.
  ASSERT_TRUE(split->isCollapsed());
  page->closeCurrentPreview();
  idle();
  EXPECT_FALSE(split->isCollapsed());
  EXPECT_EQ(page->webView()->superview(), nullptr);
  EXPECT_TRUE(page->navigationBar()->leftBarButtonItems().empty());
  EXPECT_TRUE(page->navigationBar()->rightBarButtonItems().empty());
}

// As a first-run page it is the root of its own presented stack, where there is nothing to pop;
// back has to dismiss the whole stack.
TEST_F(HelpPages, TheRoutersFirstRunPageDismissesItsOwnStack) {
  auto made = ModuleRouter::sharedInstance().Action_PXDQuickEnterPreviewViewController(
      ns::Value(ns::Dictionary{{"isFirst", true}}));
  auto page = std::dynamic_pointer_cast<PXDQuickEnterPreviewViewController>(made);
  ASSERT_TRUE(page);
  EXPECT_TRUE(page->isFirst());
  auto own = ui::NavigationController::initWithRootViewController(page);
  window->rootViewController()->presentViewController_animated_completion(own, false, nullptr);
  idle();
  EXPECT_TRUE(shows(text("无法访问")));
  EXPECT_EQ(page->webView()->superview(), nullptr);
  // No address was passed to the router, so the placeholder shows, yet the back button must be
  // there or the user could not leave.
  EXPECT_EQ(page->navigationBar()->leftBarButtonItems().size(), 1u);
  page->backOriginalController();
  idle();
  EXPECT_EQ(window->rootViewController()->presentedViewController(), nullptr);

  // Not first: a plain page, popped by back.
  auto plain = std::dynamic_pointer_cast<PXDQuickEnterPreviewViewController>(
      ModuleRouter::sharedInstance().Action_PXDQuickEnterPreviewViewController());
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->isFirst());
}

// Each dialog hands the page a completion that must receive the user's choice; the page's script
// waits until it does.
TEST_F(HelpPages, ThePagesDialogsAnswerAsTheUserChose) {
  auto help = push(PXDHelpViewController::init());
  auto page = tapRow(help, 0);
  ASSERT_TRUE(page);
  page->webView()->finishLoading();

  // Empty until the page has been answered, which tells "no answer yet" apart from an answer of
  // false.
  std::optional<bool> confirmed;
  page->webView()->runConfirm("sure?", std::nullopt, [&](bool yes) { confirmed = yes; });
  idle();
  ui::ListAutomation::pickAlertButton("取消");
  idle();
  EXPECT_EQ(confirmed, false);
  page->webView()->runConfirm("sure?", std::nullopt, [&](bool yes) { confirmed = yes; });
  idle();
  ui::ListAutomation::pickAlertButton("确认");
  idle();
  EXPECT_EQ(confirmed, true);

  // Two levels: the outer one is empty until the handler runs, the inner one when the answer
  // carries no text. Finishing without typing must give an empty string, not a missing one.
  std::optional<std::optional<std::string>> typed;
  page->webView()->runTextInput("name?", std::nullopt, std::nullopt,
                                [&](std::optional<std::string> text) { typed = std::move(text); });
  idle();
  ui::ListAutomation::pickAlertButton("完成");
  idle();
  ASSERT_TRUE(typed);
  EXPECT_EQ(*typed, std::optional<std::string>(""));

  bool alerted = false;
  page->webView()->runAlert("hello", std::nullopt, [&] { alerted = true; });
  idle();
  ui::ListAutomation::pickAlertButton(text("确认"));
  idle();
  EXPECT_TRUE(alerted);
}

// On the real engine: the manual's page comes from the help site over
// HTTPS through our own loading and is drawn in the screen; its dialogs are
// the screen's alerts, and the page waits for the user's answer.
TEST_F(HelpPages, OnTheEngineTheManualsPageShowsAndItsDialogsAreTheScreens) {
  corvane::test::runPagesInBrowser();
  // Has to live as long as the pages load, since the local server is reached over HTTPS.
  corvane::test::TrustedTestCA trusted;
  corvane::test::TestServer site(corvane::test::TestServerOptions{.name = "help site", .https = true});
  site.onPath("/documents", "", [](const corvane::test::ServerRequest& q, corvane::test::ServerResponse& r) {
    // Another document or platform gets a 404. The language and version are not judged here but
    // written into the page, where the wait below looks for them.
    const bool known = q.queryValue("document") == "corvane-getting-started" && q.queryValue("platform") == "ios";
    r.text("<html><head><title>Getting started</title></head><body><h1>Getting started</h1>"
           "<p>Manual " + q.queryValue("language") + " " + q.queryValue("version") + "</p></body></html>",
           "text/html", known ? 200 : 404);
  });
  // Written without a help site first; the host is added by hand because the server's port is
  // known only while the test runs.
  writePackage(kBuildVersion, false);
  auto config = ns::dictionaryWithContentsOfFile(package_.file("config.plist"));
  ASSERT_TRUE(config);
  config->set(PXDCreateFileNameLongerAlertView::kHelpSiteHostKey, "127.0.0.1:" + std::to_string(site.port()));
  ASSERT_TRUE(ns::writeToFile_atomically(ns::Value(*config), package_.file("config.plist")));
  // The file was rewritten at the same path, so the bundle is pointed away and back to make it
  // take up the new host.
  ns::Bundle::setMainBundlePath("");
  ns::Bundle::setMainBundlePath(package_.path());
  // Type 3 stands for en-us, which is why the page must read "Manual en-us 6.2.0".
  store->setLanguageType(3);

  auto help = push(PXDHelpViewController::init());
  auto page = tapRow(help, 0);
  ASSERT_TRUE(page && page->webView() && page->webView()->runsInBrowser());
  auto web = page->webView();
  corvane::test::waitForPageText(*web, "Manual en-us 6.2.0");
  EXPECT_EQ(web->title(), "Getting started");
  // The page was fetched once: showing it in the screen must not cause a second load.
  ASSERT_EQ(site.requestsFor("/documents").size(), 1u);
  corvane::test::screenPictureShowingPage(*web, "help-page");
  // The text must also be found in the screen's own tree, not just in the web view's document.
  EXPECT_NE(ui::Automation::screenTree().find("Manual en-us 6.2.0"), std::string::npos);

  // Stays empty while the script is held by its confirm dialog, so it shows whether the page went
  // on too early.
  std::optional<ns::Value> answer;
  web->evaluateJavaScript_completionHandler("confirm('Leave the manual?') ? 'stay' : 'left'",
                                            [&](const ns::Value& v, const std::optional<ns::Error>&) { answer = v; });
  // The alert arrives from the browser at some later time, so the loop runs until its buttons
  // exist. Animations are finished on every turn, as the alert may still be sliding in.
  ns::RunLoop::main().runUntil([] {
    ui::Automation::finishAnimations();
    return !ui::ListAutomation::alertButtonTitles().empty();
  });
  EXPECT_EQ(ui::ListAutomation::alertButtonTitles(), (std::vector<std::string>{"取消", "确认"}));
  EXPECT_FALSE(answer) << "the page waits for the user";
  ui::ListAutomation::pickAlertButton("确认");
  // The script can return once the button is picked; confirm then gives true, and the expression
  // chooses "stay".
  ns::RunLoop::main().runUntil([&] { return answer.has_value(); });
  EXPECT_EQ(*answer, ns::Value("stay"));
}

}  // namespace
}  // namespace settingpages
