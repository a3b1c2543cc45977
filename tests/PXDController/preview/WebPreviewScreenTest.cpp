// The web document preview: the package page it loads, the exact page call
// after each finished load (escaping included), the locale it names, where
// the page may go, its dialogs, and the pad's collapse and close.
#include <filesystem>
#include <string>
#include <vector>

#include "PXDController/PXD_WebPreviewModule/PXDPreviewWebViewController.h"
#include "common/preview/PackagePages.h"
#include "common/router/ModuleRouter.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/store/PXDRecentFileManager.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/JSON.h"
#include "platform/uikit/AlertController.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/ListAutomation.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/NavigationController.h"
#include "shell/Target_WebPreviewModule.h"
#include "tests/PXDController/browser/BrowserFixture.h"
#include "tests/support/WebPages.h"

namespace {

class WebPreview : public browsertest::BrowserFixture {
 protected:
  void SetUp() override {
    BrowserFixture::SetUp();
    std::filesystem::create_directories(package_.file("PXDWebComponents/html"));
    std::filesystem::copy_file(std::string(CORVANE_RESOURCES_DIR) + "/PXDWebComponents/html/PXDpreview.html",
                               package_.file("PXDWebComponents/html/PXDpreview.html"),
                               std::filesystem::copy_options::overwrite_existing);
    // With what the page loads beside it.
    std::filesystem::copy(std::string(CORVANE_RESOURCES_DIR) + "/WebPreviewShared", package_.file("WebPreviewShared"),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    // The real screen, not the browser suites' stand-in.
    kit::Router::sharedInstance().unregisterTargetClass("Target_WebPreviewModule");
    Target_WebPreviewModule::registerWithRouter();
    store->setLanguageType(3);
    ui::Application::sharedApplication().clearOpenedURLs();
  }
  void TearDown() override {
    store->setLanguageType(std::nullopt);
    BrowserFixture::TearDown();
  }

  std::shared_ptr<PXDPreviewWebViewController> make(const std::shared_ptr<DocRelation>& e) {
    auto made = ModuleRouter::sharedInstance().Action_PXDPreviewWebViewController(
        ns::Dictionary{{"DocRelation", routerRecordValue(e)}});
    auto screen = std::dynamic_pointer_cast<PXDPreviewWebViewController>(made);
    EXPECT_TRUE(screen);
    return screen;
  }
  // Pushed on the phone's list stack, as the browser pushes it.
  std::shared_ptr<PXDPreviewWebViewController> showOnPhone(const std::shared_ptr<DocRelation>& e) {
    auto screen = make(e);
    stack_ = ui::NavigationController::initWithRootViewController(std::make_shared<ui::ViewController>());
    showWindow(stack_);
    stack_->pushViewController_animated(screen, false);
    idle();
    return screen;
  }
  std::shared_ptr<DocRelation> document(const std::string& name) {
    return entry("gns://0A1B2C3D/E4F5", name, 1234);
  }
  static void idle() {
    for (int i = 0; i < 3; ++i) {
      ns::RunLoop::main().drain();
      ui::Automation::finishAnimations();
    }
  }
  static std::string port(std::uint64_t p) { return std::to_string(p); }

  std::shared_ptr<ui::NavigationController> stack_;
};

TEST_F(WebPreview, TheCallAfterALoadCarriesTheSessionAndTheDocumentEscaped) {
  auto manager = PXDRequestManager::sharedManager();
  manager->setUseHttps(true);
  const std::string korp = port(manager->sPortKORP()), vlsp = port(manager->sPortVLSPFORMAT());
  // A quote, a backslash, a line feed and the two separators that end a line
  // in older script engines.
  const std::string name = "it's \"a\\b\"\nc\xE2\x80\xA8" "d\xE2\x80\xA9.docx";
  auto e = document(name);
  auto screen = showOnPhone(e);
  ASSERT_TRUE(screen && screen->webView());
  auto web = screen->webView();
  EXPECT_TRUE(web->evaluatedScripts().empty()) << "no call before the page has loaded";
  EXPECT_EQ(web->loadedHTML(), screen->previewString());
  EXPECT_NE(screen->previewString().find("window.PreviewFile"), std::string::npos);
  ASSERT_TRUE(web->finishLoading());
  idle();

  // The local server is of 6.0.10, which takes no user id.
  const std::string expected =
      "PreviewFile({locale:\"en-us\",host:\"https://127.0.0.1\",KORPPort:" + korp + ",VLSPPort:" + vlsp +
      ",userid:\"\",tokenid:\"" + manager->tokenID().value_or("") +
      "\",theme:\"#DD3333\"},{name:\"it's \\\"a\\\\b\\\"\\nc\\u2028d\\u2029.docx\",docid:\"gns://0A1B2C3D/E4F5\"})";
  ASSERT_EQ(web->evaluatedScripts().size(), 1u);
  EXPECT_EQ(web->evaluatedScripts().back(), expected);
  EXPECT_EQ(screen->JSString(), expected);
  // The call is one line: nothing in it ends a line for a script engine.
  EXPECT_EQ(expected.find_first_of("\n\r"), std::string::npos);
  EXPECT_EQ(expected.find("\xE2\x80\xA8"), std::string::npos);
  EXPECT_EQ(expected.find("\xE2\x80\xA9"), std::string::npos);
  // The name member reads back as the name.
  const std::string marker = "{name:";
  const auto from = expected.find(marker) + marker.size();
  const auto to = expected.find(",docid:");
  auto back = ns::JSONSerialization::JSONObjectWithData_options_error(
      std::string_view(expected).substr(from, to - from), ns::JSONReadingFragmentsAllowed);
  ASSERT_TRUE(back && back->isString());
  EXPECT_EQ(back->string(), name);
  // The document was recorded as opened.
  ASSERT_TRUE(e->history());
  EXPECT_EQ(e->history()->docID(), "gns://0A1B2C3D/E4F5");

  // A second finished load calls again; https off names "http://".
  manager->setUseHttps(false);
  web->loadHTMLString_baseURL(screen->previewString(), screen->baseURL());
  ASSERT_TRUE(web->finishLoading());
  ASSERT_EQ(web->evaluatedScripts().size(), 2u);
  EXPECT_EQ(web->evaluatedScripts().back().rfind("PreviewFile({locale:\"en-us\",host:\"http://127.0.0.1\",", 0), 0u);
}

// The page is handed the user id exactly when the request layer would send
// one to the stored server.
TEST_F(WebPreview, TheCallHandsTheUserIDOnlyToServersThatTakeOne) {
  auto manager = PXDRequestManager::sharedManager();
  ASSERT_TRUE(manager->userID() && !manager->userID()->empty());
  const std::string user = ",userid:\"" + *manager->userID() + "\",";
  const std::vector<std::pair<std::string, bool>> cases = {
      {"6.0.10-20200101-1000", false}, {"6.0.7", false}, {"6.0.6-20190101-1", true}, {"6.0.5", true}};
  for (const auto& [version, given] : cases) {
    SCOPED_TRACE(version);
    store->setServerVersion(version);
    auto screen = showOnPhone(document("a.txt"));
    ASSERT_TRUE(screen->webView()->finishLoading());
    idle();
    ASSERT_EQ(screen->webView()->evaluatedScripts().size(), 1u);
    const std::string& call = screen->webView()->evaluatedScripts().back();
    EXPECT_EQ(call.find(user) != std::string::npos, given) << call;
    if (!given) {
      EXPECT_NE(call.find(",userid:\"\","), std::string::npos) << call;
    }
  }
}

TEST_F(WebPreview, TheOldGenerationsFormLeavesTheThemeOut) {
  auto manager = PXDRequestManager::sharedManager();
  manager->setUseHttps(false);
  const std::string call =
      previewFileCall(*manager, true, "zh-tw", std::nullopt, std::string("a'b"), std::string("gns://X"));
  EXPECT_EQ(call, "PreviewFile({locale:\"zh-tw\",host:\"http://127.0.0.1\",KORPPort:" + port(manager->sPortKORP()) +
                      ",VLSPPort:" + port(manager->sPortVLSPFORMAT()) + ",userid:\"" +
                      manager->userID().value_or("") + "\",tokenid:\"" + manager->tokenID().value_or("") +
                      "\"},{name:\"a'b\",docid:\"gns://X\"})");
}

TEST_F(WebPreview, TheLocaleFollowsTheStoredLanguageElseThePreferredLocalisation) {
  struct Case {
    std::optional<std::int64_t> stored;
    std::string preferred;
    std::string locale;
  };
  const std::vector<Case> cases = {
      {3, "zh-Hans", "en-us"},        {2, "en", "zh-tw"},         {1, "en", "zh-cn"},
      {0, "en", "zh-cn"},             {7, "zh-Hant", "zh-cn"},    {std::nullopt, "zh-Hans", "zh-cn"},
      {std::nullopt, "zh-Hans-CN", "zh-cn"}, {std::nullopt, "en", "en-us"},   {std::nullopt, "en-CN", "en-us"},
      {std::nullopt, "zh-Hant", "zh-tw"},    {std::nullopt, "zh-Hant-CN", "zh-tw"}, {std::nullopt, "fr", "zh-cn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.preferred + " " + (c.stored ? std::to_string(*c.stored) : "none"));
    EXPECT_EQ(packagePageLocale(c.stored, c.preferred), c.locale);
  }
  // The screen reads the store and the package's localisation for the device.
  for (const char* language : {"zh-Hans", "zh-Hant", "en"}) {
    std::filesystem::create_directories(package_.file(std::string(language) + ".lproj"));
    std::filesystem::copy_file(std::string(CORVANE_RESOURCES_DIR) + "/" + language + ".lproj/Localizable.strings",
                               package_.file(std::string(language) + ".lproj/Localizable.strings"),
                               std::filesystem::copy_options::overwrite_existing);
  }
  const std::vector<std::string> before = ns::DeviceSettings::current().languages;
  auto speak = [&](std::vector<std::string> languages) {
    ns::DeviceSettings device = ns::DeviceSettings::current();
    device.languages = std::move(languages);
    ns::DeviceSettings::set(device);
    ns::Bundle::setMainBundlePath("");
    ns::Bundle::setMainBundlePath(package_.path());
  };
  store->setLanguageType(std::nullopt);
  speak({"zh-Hant"});
  ASSERT_EQ(PXDData::getPreferredLanguage(), "zh-Hant");
  EXPECT_EQ(PXDPreviewWebViewController::pageLocale(), "zh-tw");
  speak({"en"});
  EXPECT_EQ(PXDPreviewWebViewController::pageLocale(), "en-us");
  store->setLanguageType(1);
  EXPECT_EQ(PXDPreviewWebViewController::pageLocale(), "zh-cn");
  speak(before);
}

TEST_F(WebPreview, ThePageStaysInThePackageOrOnTheServerAndOpensOtherAddressesOutside) {
  auto manager = PXDRequestManager::sharedManager();
  manager->setUseHttps(true);
  auto screen = showOnPhone(document("notes.docx"));
  ASSERT_TRUE(screen);
  auto web = screen->webView();
  ASSERT_TRUE(web->finishLoading());
  idle();
  const std::string server = "https://127.0.0.1:";
  struct Case {
    std::string url;
    wk::NavigationActionPolicy policy;
    bool openedOutside;
  };
  const std::vector<Case> cases = {
      {screen->baseURL() + "PXDWebComponents/html/other.html", wk::NavigationActionPolicy::Allow, false},
      {server + port(manager->sPortVLSPFORMAT()) + "/v1/file?method=osdownload", wk::NavigationActionPolicy::Allow,
       false},
      {server + port(manager->sPortKORP()) + "/v1/auth1", wk::NavigationActionPolicy::Allow, false},
      // The server's host on another port or scheme is somewhere else.
      {"http://127.0.0.1:" + port(manager->sPortVLSPFORMAT()) + "/", wk::NavigationActionPolicy::Cancel, true},
      {"https://help.corvane.test/guide?x=1", wk::NavigationActionPolicy::Cancel, true},
      {"javascript:alert(document.cookie)", wk::NavigationActionPolicy::Cancel, false},
      {"data:text/html,<b>x</b>", wk::NavigationActionPolicy::Cancel, false},
      {"file:///etc/passwd", wk::NavigationActionPolicy::Cancel, false},
      {screen->baseURL() + "../outside.html", wk::NavigationActionPolicy::Cancel, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    ui::Application::sharedApplication().clearOpenedURLs();
    EXPECT_EQ(web->pageNavigatesTo(c.url), c.policy);
    if (web->isLoading()) web->stopLoading();
    idle();
    const auto& opened = ui::Application::sharedApplication().openedURLs();
    if (c.openedOutside) {
      EXPECT_EQ(opened, std::vector<std::string>{c.url});
    } else {
      EXPECT_TRUE(opened.empty());
    }
  }
  EXPECT_TRUE(notices().empty());
}

TEST_F(WebPreview, ThePagesPanelsAndMessages) {
  auto screen = showOnPhone(document("notes.docx"));
  ASSERT_TRUE(screen);
  auto web = screen->webView();
  EXPECT_EQ(web->configuration().userContentController->handlerNames(), std::vector<std::string>{"Redirect"});
  EXPECT_TRUE(web->postMessage("Redirect", ns::Value("anything")));
  auto top = [&]() -> std::shared_ptr<ui::AlertController> {
    std::shared_ptr<ui::ViewController> v = window->rootViewController();
    while (v && v->presentedViewController()) v = v->presentedViewController();
    return std::dynamic_pointer_cast<ui::AlertController>(v);
  };
  std::optional<bool> confirmed;
  web->runConfirm("sure?", std::nullopt, [&](bool yes) { confirmed = yes; });
  idle();
  auto confirm = top();
  ASSERT_TRUE(confirm);
  ASSERT_EQ(confirm->actions().size(), 2u);
  EXPECT_EQ(confirm->actions()[0]->title(), "取消");
  ui::ListAutomation::pickAlertButton("取消");
  idle();
  EXPECT_EQ(confirmed, false);

  std::optional<std::optional<std::string>> typed;
  web->runTextInput("name?", std::string("draft"), std::nullopt, [&](std::optional<std::string> t) { typed = t; });
  idle();
  auto input = top();
  ASSERT_TRUE(input);
  ASSERT_EQ(input->textFields().size(), 1u);
  EXPECT_EQ(input->textFields()[0]->text(), "draft");
  input->textFields()[0]->setText("");
  ui::ListAutomation::pickAlertButton("完成");
  idle();
  ASSERT_TRUE(typed.has_value());
  EXPECT_EQ(*typed, std::string());
}

TEST_F(WebPreview, OnThePadCollapseWidensAndCallsAgainAndCloseBringsTheMasterBack) {
  viewtest::usePad();
  auto master = ui::NavigationController::initWithRootViewController(std::make_shared<ui::ViewController>());
  auto detail = ui::NavigationController::initWithRootViewController(std::make_shared<ui::ViewController>());
  auto split = std::make_shared<openSplitViewController>();
  split->setViewControllers({master, detail});
  showWindow(split);
  idle();
  auto screen = make(document("plan.docx"));
  ASSERT_TRUE(screen);
  detail->setViewControllers({screen});
  idle();
  auto web = screen->webView();
  ASSERT_TRUE(web);
  EXPECT_EQ(screen->navigationBar()->frame().width(), 1024 - 321);
  EXPECT_EQ(web->frame().width(), 1024 - 320);
  ASSERT_TRUE(screen->closeButton());
  ASSERT_TRUE(web->finishLoading());
  ASSERT_EQ(web->evaluatedScripts().size(), 1u);

  split->collapseBarButtonTapped(split->collapseBarButton());
  idle();
  EXPECT_EQ(screen->navigationBar()->frame().width(), 1024);
  EXPECT_EQ(web->frame().width(), 1024);
  ASSERT_TRUE(web->isLoading()) << "the page loads again";
  EXPECT_EQ(web->loadedHTML(), screen->previewString());
  EXPECT_EQ(web->baseURL(), screen->baseURL());
  ASSERT_TRUE(web->finishLoading());
  EXPECT_EQ(web->evaluatedScripts().size(), 2u);

  ASSERT_TRUE(split->isCollapsed());
  screen->closeCurrentPreview();
  EXPECT_FALSE(split->isCollapsed()) << "the master pane comes back first";
  EXPECT_EQ(web->frame().width(), 1024 - 320);
  ASSERT_TRUE(web->finishLoading());
  EXPECT_EQ(web->evaluatedScripts().size(), 3u);
  idle();
  EXPECT_TRUE(screen->isClosed());
  EXPECT_EQ(web->superview(), nullptr);
  EXPECT_TRUE(screen->navigationBar()->leftBarButtonItems().empty());
  EXPECT_TRUE(screen->navigationBar()->rightBarButtonItems().empty());
  EXPECT_EQ(detail->topViewController(), screen) << "the emptied screen stays in the pane";
}

// On the real engine against the local server: the package page, called
// after its load, asks the file service for the document and shows its text;
// the screen's picture shows the page.
TEST_F(WebPreview, OnTheEngineThePageShowsTheDocumentsTextAndItsPicture) {
  corvane::test::runPagesInBrowser();
  server().addDownloadResources();
  const std::string text = "Welcome to the Corvane test organisation.";
  auto e = entry(docid("Alice/Documents/readme.txt"), "readme.txt", static_cast<std::int64_t>(text.size() + 1));
  // The strict local server refuses a user id from 6.0.7 on and wants one
  // before: the page's ticket request follows the request layer's rule.
  for (const auto& [version, userid] : std::vector<std::pair<std::string, bool>>{{"6.0.5-20190101-1000", true},
                                                                                 {"6.0.10-20200101-1000", false}}) {
    SCOPED_TRACE(version);
    server().setServerVersion(version);
    store->setServerVersion(version);
    server().vlsp().clearRequests();
    auto screen = showOnPhone(e);
    ASSERT_TRUE(screen && screen->webView() && screen->webView()->runsInBrowser());
    corvane::test::waitForPageText(*screen->webView(), text);
    const auto asked = server().vlsp().requestsFor("/file", "osdownload");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].hasQuery("userid"), userid);
    if (userid) {
      EXPECT_EQ(asked[0].queryValue("userid"), PXDRequestManager::sharedManager()->userID().value_or("-"));
    }
  }
  auto screen = std::dynamic_pointer_cast<PXDPreviewWebViewController>(stack_->topViewController());
  ASSERT_TRUE(screen);
  auto web = screen->webView();
  EXPECT_EQ(web->title(), "readme.txt");
  EXPECT_NE(screen->JSString().find("docid:\"" + e->docID().value_or("") + "\""), std::string::npos);

  auto picture = ui::Automation::screenImage();
  ASSERT_TRUE(picture);
  EXPECT_GT(corvane::test::inkInside(picture, *web), 100u) << "the page's text is drawn in the web view's frame";
  const std::string tree = ui::Automation::screenTree();
  EXPECT_NE(tree.find("WebView"), std::string::npos);
  EXPECT_NE(tree.find(text), std::string::npos) << tree;
}

}  // namespace
