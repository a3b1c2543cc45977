// The old web preview and play screen on an old local Corvane: the page it
// loads, the call after the package page's own load (escaping, host,
// locale), where the page may go, "play" handed to the browser below, and
// the pad's collapse and close.
#include <filesystem>
#include <string>
#include <vector>

#include "common/views/openSplitViewController.h"
#include "common/preview/ConvertedPreviewPDF.h"
#include "common/preview/PackagePages.h"
#include "common/store/UserPathManager.h"
#include "oldgen/screens/preview/KMPreviewWebViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/File.h"
#include "platform/foundation/JSON.h"
#include "platform/quicklook/DocumentConverter.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TabBarController.h"
#include "tests/oldgen/screens/browser/OldBrowserFixture.h"
#include "tests/support/LogLines.h"
#include "tests/support/PreviewKinds.h"
#include "tests/support/WebPages.h"

namespace oldbrowsertest {
namespace {

class OldWebPreviewTest : public OldBrowserFixture {
 protected:
  // Where the file's converted copy is kept in the old user's cache.
  std::string copyOf(const corvane::test::OrgEntry& file) {
    return ConvertedPreviewPDF::convertedPath(
        UserPathManager<StoreGeneration::Old>::getFileCacheURLWithForceCreate(false).path(), file.docid,
        org().entry(file.docid)->rev);
  }
  void SetUp() override {
    OldBrowserFixture::SetUp();
    server().addPermissionAndMessageResources();
    server().addMediaResources();
    previousUser_ = store->sUserId();
    previousToken_ = store->sTokenId();
    store->setSUserId(KMRequestManager::sharedManager()->userID());
    store->setSTokenId(KMRequestManager::sharedManager()->tokenID());
    manager = KMRequestManager::sharedManager();
    saved_ = {manager->useHttps(), manager->ipAddress(), manager->sPortKORP(), manager->sPortVLSPFORMAT()};
    manager->setIpAddress(std::string("127.0.0.1"));
    manager->setSPortKORP(server().korp().port());
    manager->setSPortVLSPFORMAT(server().vlsp().port());
    ui::Application::sharedApplication().clearOpenedURLs();
  }
  void TearDown() override {
    // A set-up that stopped early (a server that cannot start) left the
    // rest unmade.
    if (!manager) return OldBrowserFixture::TearDown();
    store->setLanguageType(std::nullopt);
    manager->setUseHttps(saved_.https);
    manager->setIpAddress(saved_.address);
    manager->setSPortKORP(saved_.korp);
    manager->setSPortVLSPFORMAT(saved_.vlsp);
    store->setSUserId(previousUser_);
    store->setSTokenId(previousToken_);
    OldBrowserFixture::TearDown();
  }

  // A document record of the tree, as the browser hands it over.
  std::shared_ptr<DocRelation> document(const std::string& name) {
    return treerecords::node(context, "gns://0A1B2C3D/E4F5", name, 1234, nullptr);
  }
  // Pushed on a phone's stack, as the browser pushes it.
  std::shared_ptr<KMPreviewWebViewController> showOnPhone(const std::shared_ptr<DocRelation>& e,
                                                          const std::string& handleType = "preview") {
    auto screen = KMPreviewWebViewController::initWithFile_handleType(e, handleType);
    stack_ = ui::NavigationController::initWithRootViewController(std::make_shared<ui::ViewController>());
    showWindow(stack_);
    stack_->pushViewController_animated(screen, false);
    idle();
    return screen;
  }
  static void idle() {
    for (int i = 0; i < 3; ++i) {
      ns::RunLoop::main().drain();
      ui::Automation::finishAnimations();
    }
  }
  std::string port(std::uint64_t p) const { return std::to_string(p); }
  // A "play" screen of "tune.mp3" of Alice's media folder, pushed over the
  // folder's browser on the documents tab inside the main tab bar inside
  // the split container.
  std::shared_ptr<KMPreviewWebViewController> playScreenOnTheDocumentsTab() {
    const std::string alice = org().userByAccount("alice")->id;
    org().addFile(docid("Alice/Media"), "tune.mp3", "mp3 bytes", alice);
    auto media = openByTaps({"Alice", "Media"});
    EXPECT_TRUE(media);
    if (!media) return nullptr;
    std::shared_ptr<DocRelation> tune;
    for (const auto& e : media->fetchedResultsArray().entries)
      if (e->docDetail()->docName() == "tune.mp3") tune = e;
    auto tabs = std::make_shared<ui::TabBarController>();
    auto split = std::make_shared<openSplitViewController>();
    tabs->setViewControllers({tab});
    split->setViewControllers(
        {tabs, ui::NavigationController::initWithRootViewController(std::make_shared<ui::ViewController>())});
    showWindow(split);
    idle();
    EXPECT_TRUE(tune);
    if (!tune) return nullptr;
    auto screen = KMPreviewWebViewController::initWithFile_handleType(tune, "play");
    tab->pushViewController_animated(screen, false);
    idle();
    return screen;
  }
  // After `play` the browser below asks for the document's play
  // information, and a second later the stack's top screen goes, without
  // animation.
  void expectPlayHandedToTheBrowserBelow(const DocRelation& tune, ui::NavigationController& navigation,
                                         const std::function<void()>& play) {
    auto playInfoAsked = [&] { return server().vlsp().requestsFor("/file", "playinfo").size(); };
    play();
    ns::RunLoop::main().runUntil([&] { return playInfoAsked() > 0 && ns::ActivityToken::liveCount() == 0; });
    idle();
    const auto asked = server().vlsp().requestsFor("/file", "playinfo");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].json.dictionary().get("docid").stringValue(), tune.docID().value_or(""));
    const std::size_t screens = navigation.viewControllers().size();
    ns::Clock::advance(0.9);
    idle();
    EXPECT_EQ(navigation.viewControllers().size(), screens);
    ns::Clock::advance(0.11);
    idle();
    EXPECT_EQ(navigation.viewControllers().size(), screens - 1);
  }

  std::shared_ptr<KMRequestManager> manager;
  std::shared_ptr<ui::NavigationController> stack_;
  std::optional<std::string> previousUser_, previousToken_;
  struct {
    bool https = false;
    std::optional<std::string> address;
    std::uint64_t korp = 0, vlsp = 0;
  } saved_;
};

// Nothing before the page's own load; then one call with the session, the
// host without a port, and the name arriving as written.
TEST_F(OldWebPreviewTest, TheCallFollowsThePagesOwnLoadWithTheSessionAndTheDocument) {
  const std::string name = "it's \"a\\b\".docx";
  for (bool https : {true, false}) {
    SCOPED_TRACE(https ? "https" : "http");
    manager->setUseHttps(https);
    store->setLanguageType(1);
    auto e = document(name);
    auto screen = showOnPhone(e);
    auto web = screen->webView();
    ASSERT_TRUE(web);
    EXPECT_TRUE(web->evaluatedScripts().empty()) << "no call before the page has loaded";
    EXPECT_NE(screen->previewString().find("window.PreviewFile"), std::string::npos);
    EXPECT_EQ(web->loadedHTML(), screen->previewString());
    ASSERT_TRUE(web->finishLoading());
    idle();
    const std::string expected = std::string("PreviewFile({locale:\"zh-cn\",host:\"") +
                                 (https ? "https" : "http") + "://127.0.0.1\",KORPPort:" + port(manager->sPortKORP()) +
                                 ",VLSPPort:" + port(manager->sPortVLSPFORMAT()) + ",userid:\"" +
                                 manager->userID().value_or("") + "\",tokenid:\"" + manager->tokenID().value_or("") +
                                 "\"},{name:\"it's \\\"a\\\\b\\\".docx\",docid:\"gns://0A1B2C3D/E4F5\"})";
    ASSERT_EQ(web->evaluatedScripts().size(), 1u);
    EXPECT_EQ(web->evaluatedScripts().back(), expected);
    EXPECT_EQ(screen->JSString(), expected);
    const auto from = expected.find("{name:") + 6, to = expected.find(",docid:");
    auto back = ns::JSONSerialization::JSONObjectWithData_options_error(
        std::string_view(expected).substr(from, to - from), ns::JSONReadingFragmentsAllowed);
    ASSERT_TRUE(back && back->isString());
    EXPECT_EQ(back->string(), name);
    ASSERT_TRUE(e->history()) << "recorded as opened";
  }
}

TEST_F(OldWebPreviewTest, TheLocaleFollowsTheLanguageSettingElseThePreferredLocalisation) {
  struct Case {
    std::optional<std::int64_t> stored;
    const char* locale;
  } cases[] = {{1, "zh-cn"}, {2, "zh-tw"}, {3, "en-us"}};
  for (const auto& c : cases) {
    store->setLanguageType(c.stored);
    EXPECT_EQ(KMPreviewWebViewController::pageLocale(), c.locale) << *c.stored;
  }
  store->setLanguageType(std::nullopt);
  EXPECT_EQ(packagePageLocale(std::nullopt, "en-CN"), "en-us");
  EXPECT_EQ(packagePageLocale(std::nullopt, "fr"), "zh-cn");
  const std::vector<std::string> before = ns::DeviceSettings::current().languages;
  for (const auto& [languages, locale] : std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{"zh-Hant"}, "zh-tw"}, {{"en"}, "en-us"}}) {
    ns::DeviceSettings device = ns::DeviceSettings::current();
    device.languages = languages;
    ns::DeviceSettings::set(device);
    ns::Bundle::setMainBundlePath("");
    ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
    EXPECT_EQ(KMPreviewWebViewController::pageLocale(), locale) << languages.front();
  }
  ns::DeviceSettings device = ns::DeviceSettings::current();
  device.languages = before;
  ns::DeviceSettings::set(device);
  ns::Bundle::setMainBundlePath("");
  ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
}

// "play" loads the play page on black, "preview" the preview page on
// white; any other text loads an empty page and still calls after it.
TEST_F(OldWebPreviewTest, TheHandleTypeChoosesThePage) {
  struct Case {
    const char* handleType;
    const char* page;  // the package file, none for an empty page
  } cases[] = {{"preview", "OldWebComponents/html/preview.html"},
               {"play", "OldWebComponents/html/play.html"},
               {"something else", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.handleType);
    auto screen = showOnPhone(document("tune.mp3"), c.handleType);
    auto web = screen->webView();
    EXPECT_EQ(web->loadedHTML(),
              c.page ? ns::File::readText(std::string(CORVANE_RESOURCES_DIR) + "/" + c.page).value_or("?") : "");
    if (std::string(c.handleType) == "play") {
      EXPECT_EQ(web->backgroundColor(), ui::Color::blackColor());
    }
    if (std::string(c.handleType) == "preview") {
      EXPECT_EQ(screen->view()->backgroundColor(), ui::Color::whiteColor());
    }
    ASSERT_TRUE(web->finishLoading());
    EXPECT_EQ(web->evaluatedScripts().size(), 1u);
  }
}

// The page holds the session: it may go to the file service, another https
// host opens outside, "javascript:" is refused, and a page it went to gets
// no call.
TEST_F(OldWebPreviewTest, ThePageStaysOnTheSessionsServicesAndOpensOtherAddressesOutside) {
  manager->setUseHttps(false);
  auto screen = showOnPhone(document("plan.docx"));
  auto web = screen->webView();
  ASSERT_TRUE(web->finishLoading());
  ASSERT_EQ(web->evaluatedScripts().size(), 1u);
  const std::string service = "http://127.0.0.1:" + port(manager->sPortVLSPFORMAT()) + "/v1/file?method=x";
  struct Case {
    std::string url;
    wk::NavigationActionPolicy policy;
    bool opensOutside;
  } cases[] = {
      {"https://elsewhere.invalid/page", wk::NavigationActionPolicy::Cancel, true},
      {"javascript:alert(1)", wk::NavigationActionPolicy::Cancel, false},
      {service, wk::NavigationActionPolicy::Allow, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    ui::Application::sharedApplication().clearOpenedURLs();
    EXPECT_EQ(web->pageNavigatesTo(c.url), c.policy);
    idle();
    EXPECT_EQ(ui::Application::sharedApplication().openedURLs(),
              c.opensOutside ? std::vector<std::string>{c.url} : std::vector<std::string>{});
  }
  ASSERT_TRUE(web->finishLoading());
  EXPECT_EQ(web->URL(), service);
  EXPECT_EQ(web->evaluatedScripts().size(), 1u) << "the service's page gets no call";
}

// "play" from the package page on the phone: the browser below the screen
// asks for the play information of the document, and the screen goes a
// second later. A message from another frame changes nothing.
TEST_F(OldWebPreviewTest, PlayOnThePhoneHandsTheDocumentToTheBrowserBelow) {
  auto screen = playScreenOnTheDocumentsTab();
  ASSERT_TRUE(screen);
  auto tune = screen->docRelation();
  auto navigation = tab;
  auto web = screen->webView();
  ASSERT_TRUE(web->finishLoading());
  idle();
  auto playInfoAsked = [&] { return server().vlsp().requestsFor("/file", "playinfo").size(); };

  wk::FrameInfo other = web->mainFrameInfo();
  other.isMainFrame = false;
  EXPECT_TRUE(web->postMessage("Redirect", ns::Value(std::string("play")), other));
  ns::Clock::advance(1.5);
  idle();
  EXPECT_EQ(playInfoAsked(), 0u);
  EXPECT_EQ(navigation->topViewController(), screen);

  expectPlayHandedToTheBrowserBelow(*tune, *navigation,
                                    [&] { EXPECT_TRUE(web->postMessage("Redirect", ns::Value(std::string("play")))); });
}

// On the pad a "preview" screen widens with the collapsed master column and
// calls again after the reload; closing brings the master back and leaves an
// empty white pane. A "play" screen shows no collapse button.
TEST_F(OldWebPreviewTest, OnThePadPreviewFollowsTheMasterColumnAndPlayDoesNot) {
  viewtest::usePad();
  auto master = ui::NavigationController::initWithRootViewController(std::make_shared<ui::ViewController>());
  auto detail = ui::NavigationController::initWithRootViewController(std::make_shared<ui::ViewController>());
  auto split = std::make_shared<openSplitViewController>();
  split->setViewControllers({master, detail});
  showWindow(split);
  idle();

  auto play = KMPreviewWebViewController::initWithFile_handleType(document("tune.mp3"), "play");
  detail->setViewControllers({play});
  idle();
  EXPECT_TRUE(play->navigationBar()->leftBarButtonItems().empty()) << "no collapse button";
  EXPECT_TRUE(play->closeButton());

  auto screen = KMPreviewWebViewController::initWithFile_handleType(document("plan.docx"), "preview");
  detail->setViewControllers({screen});
  idle();
  auto web = screen->webView();
  EXPECT_EQ(screen->navigationBar()->frame().width(), 1024 - 321);
  EXPECT_EQ(web->frame().width(), 1024 - 320);
  ASSERT_EQ(screen->navigationBar()->leftBarButtonItems().size(), 1u);
  ASSERT_TRUE(web->finishLoading());
  ASSERT_EQ(web->evaluatedScripts().size(), 1u);

  split->collapseBarButtonTapped(split->collapseBarButton());
  idle();
  EXPECT_EQ(screen->navigationBar()->frame().width(), 1024);
  EXPECT_EQ(web->frame().width(), 1024);
  ASSERT_TRUE(web->isLoading()) << "the page loads again";
  ASSERT_TRUE(web->finishLoading());
  EXPECT_EQ(web->evaluatedScripts().size(), 2u) << "and is called again";

  screen->closeCurrentPreview();
  EXPECT_FALSE(split->isCollapsed()) << "the master column comes back first";
  ASSERT_TRUE(web->finishLoading());
  idle();
  EXPECT_EQ(web->superview(), nullptr);
  EXPECT_TRUE(screen->navigationBar()->rightBarButtonItems().empty());
  EXPECT_EQ(screen->view()->backgroundColor(), ui::Color::whiteColor());
  EXPECT_EQ(detail->topViewController(), screen);
  EXPECT_FALSE(web->postMessage("Redirect", ns::Value(std::string("play")))) << "the closed screen hears no page";
}

// On the real engine against the old local server: the package page shows
// the document's text, and the screen's picture shows the page.
TEST_F(OldWebPreviewTest, OnTheEngineThePageShowsTheDocumentsTextAndItsPicture) {
  corvane::test::runPagesInBrowser();
  server().addDownloadResources();
  const std::string text = "Welcome to the Corvane test organisation.";
  auto e = treerecords::node(context, docid("Alice/Documents/readme.txt"), "readme.txt",
                             static_cast<std::int64_t>(text.size() + 1), nullptr);
  auto screen = showOnPhone(e);
  ASSERT_TRUE(screen && screen->webView());
  auto web = screen->webView();
  ASSERT_TRUE(web->runsInBrowser());
  corvane::test::waitForPageText(*web, text);
  EXPECT_EQ(server().vlsp().requestsFor("/file", "osdownload").size(), 1u);
  auto picture = ui::Automation::screenImage();
  ASSERT_TRUE(picture);
  EXPECT_GT(corvane::test::inkInside(picture, *web), 100u) << "the page's text is drawn in the web view's frame";
  EXPECT_NE(ui::Automation::screenTree().find(text), std::string::npos);
}

// On the real engine, "play": the play page shows the document's name and
// the native-play button over black, its player takes the play address the
// page builds from the call (the session and the document), and the
// button's message hands the document to the browser below.
TEST_F(OldWebPreviewTest, OnTheEngineThePlayPageTakesThePlayAddressAndItsButtonHandsTheDocumentBack) {
  corvane::test::runPagesInBrowser();
  manager->setUseHttps(false);
  store->setLanguageType(1);
  auto screen = playScreenOnTheDocumentsTab();
  ASSERT_TRUE(screen);
  auto tune = screen->docRelation();
  auto navigation = tab;
  auto web = screen->webView();
  ASSERT_TRUE(web && web->runsInBrowser());
  corvane::test::waitForPageText(*web, "用本机播放器播放");
  EXPECT_TRUE(corvane::test::pageShows(*web, "tune.mp3"));
  EXPECT_EQ(web->title(), "tune.mp3");

  std::optional<ns::Value> source;
  web->evaluateJavaScript_completionHandler(
      "(function () { var u = new URL(document.getElementById('player').src); var q = u.searchParams;"
      " return [u.origin + u.pathname, q.get('method'), q.get('userid'), q.get('tokenid'), q.get('docid'),"
      " q.get('reqhost'), q.get('usehttps')].join(' '); })()",
      [&](const ns::Value& v, const std::optional<ns::Error>&) { source = v; });
  ns::RunLoop::main().runUntil([&] { return source.has_value(); });
  EXPECT_EQ(*source, ns::Value("http://127.0.0.1:" + port(manager->sPortVLSPFORMAT()) + "/v1/file play " +
                               manager->userID().value_or("") + " " + manager->tokenID().value_or("") + " " +
                               tune->docID().value_or("") + " 127.0.0.1 false"));

  auto picture = corvane::test::screenPictureShowingPage(*web, "old-play-page");
  ASSERT_TRUE(picture);
  const auto buttonRed = [](const ui::Color& c) { return c.red() > 0.7 && c.green() < 0.35 && c.blue() < 0.35; };
  EXPECT_GT(corvane::test::pixelsInside(picture, *web, buttonRed), 500u) << "the native-play button is drawn";

  ASSERT_TRUE(server().vlsp().requestsFor("/file", "playinfo").empty());
  expectPlayHandedToTheBrowserBelow(*tune, *navigation, [&] {
    web->evaluateJavaScript_completionHandler("document.getElementById('native').click()", nullptr);
  });
}

// On the real engine, kind by kind through the old page: text in its
// encodings, csv as a table, and a PDF's pages with their text.
TEST_F(OldWebPreviewTest, OnTheEngineTextInItsEncodingsCsvAndPdfPagesShowWhatTheyHold) {
  corvane::test::runPagesInBrowser();
  server().addDownloadResources();
  store->setLanguageType(3);
  const std::string folder = docid("Alice/Documents");
  std::vector<corvane::test::PreviewKind> kinds = corvane::test::previewTextKinds();
  kinds.push_back(corvane::test::previewPageKinds()[0]);
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.name);
    auto file = corvane::test::seedPreviewKind(server(), folder, kind);
    auto screen = showOnPhone(treerecords::node(context, file.docid, file.name, 1, nullptr));
    auto web = screen->webView();
    ASSERT_TRUE(web && web->runsInBrowser());
    ASSERT_TRUE(corvane::test::waitForPageTextOrFailure(*web, kind.shows)) << ui::Automation::screenTree();
    EXPECT_NE(ui::Automation::screenTree().find(kind.shows), std::string::npos);
    corvane::test::screenPictureShowingPage(*web, "old-preview-" + kind.name);
    if (kind.name == "sheet.csv") {
      corvane::test::waitForPageCondition(
          *web, "document.querySelectorAll('table.sheet th').length === 2 &&"
                " document.querySelectorAll('table.sheet td')[2].textContent === 'Quoted, with comma'");
    }
    if (kind.name == "guide.pdf") {
      ns::RunLoop::main().runUntil([&] { return corvane::test::pdfPageDrawn(*web, 1, kind.drawn); });
      EXPECT_FALSE(corvane::test::pdfPageDrawn(*web, 3)) << "the last page waits until it comes near the screen";
    }
  }
}

// On the real engine, the office kinds through the old page: converted on
// the device into the old user's cache, shown as pages, the kept copy shown
// at the next open, and gone once the cache is cleared.
TEST_F(OldWebPreviewTest, OnTheEngineOfficeDocumentsAreConvertedShownAndKeptInTheUsersCache) {
  corvane::test::runPagesInBrowser();
  server().addDownloadResources();
  store->setLanguageType(3);
  const std::string folder = docid("Alice/Documents");
  const auto kinds = corvane::test::previewPageKinds();
  std::vector<corvane::test::OrgEntry> files;
  for (std::size_t i = 1; i < kinds.size(); ++i) {
    SCOPED_TRACE(kinds[i].name);
    auto file = corvane::test::seedPreviewKind(server(), folder, kinds[i]);
    files.push_back(file);
    auto screen = showOnPhone(treerecords::node(context, file.docid, file.name, 1, nullptr));
    auto web = screen->webView();
    ASSERT_TRUE(corvane::test::waitForPageTextOrFailure(*web, kinds[i].shows)) << ui::Automation::screenTree();
    EXPECT_NE(ui::Automation::screenTree().find(kinds[i].shows), std::string::npos);
    ns::RunLoop::main().runUntil([&] { return corvane::test::pdfPageDrawn(*web, 1, kinds[i].drawn); });
    corvane::test::screenPictureShowingPage(*web, "old-preview-" + kinds[i].name);
    EXPECT_TRUE(std::filesystem::is_regular_file(copyOf(file)));
  }
  server().storage().clearRequests();
  auto again = showOnPhone(treerecords::node(context, files[0].docid, files[0].name, 1, nullptr));
  ASSERT_TRUE(corvane::test::waitForPageTextOrFailure(*again->webView(), kinds[1].shows));
  EXPECT_EQ(server().storage().requestCount(), 0u) << "the kept copy is shown";

  // A document not yet converted has its copy on its way while its page
  // loads: the view's ticket is asked beside the page's before either is
  // answered, and the page's ask takes that copy.
  auto fresh = server().hostDownloadFile(docid("Alice"), corvane::test::testDocument("notes.odt"));
  files.push_back(fresh);
  const auto tickets = [&] { return server().vlsp().requestsFor("/file", "osdownload").size(); };
  const std::size_t ticketsBefore = tickets();
  {
    auto held = server().vlsp().hold("/file", "osdownload");
    again = showOnPhone(treerecords::node(context, fresh.docid, fresh.name, 1, nullptr));
    ASSERT_TRUE(held.runMainUntilHeld(2, std::chrono::seconds(60))) << "the view waited for its page before it asked";
  }
  ASSERT_TRUE(corvane::test::waitForPageTextOrFailure(*again->webView(), "Meeting notes"));
  EXPECT_EQ(tickets(), ticketsBefore + 2);
  EXPECT_EQ(server().storage().requestCount(), 1u);

  stack_.reset();
  again.reset();
  showWindow(std::make_shared<ui::ViewController>());
  store->clearCache();
  ns::Clock::advance(1);
  ns::RunLoop::main().drain();
  for (const auto& file : files) EXPECT_FALSE(std::filesystem::exists(copyOf(file)));
}

TEST_F(OldWebPreviewTest, OnTheEngineAPdfPastTheLargestAnswerShowsItsFirstPageReadInRanges) {
  corvane::test::runPagesInBrowser();
  server().addDownloadResources();
  store->setLanguageType(3);
  corvane::test::expectAPdfPastThePageCapShown(server(), docid("Alice/Documents"), [&](const corvane::test::OrgEntry& f) {
    return showOnPhone(treerecords::node(context, f.docid, f.name, 1, nullptr))->webView();
  });
}

TEST_F(OldWebPreviewTest, OnTheEngineAnOfficeDocumentsCopyPastTheLargestAnswerShowsItsFirstPageReadInRanges) {
  corvane::test::runPagesInBrowser();
  server().addDownloadResources();
  store->setLanguageType(3);
  corvane::test::expectAConvertedCopyPastThePageCapShown(
      server(), docid("Alice/Documents"),
      [&](const corvane::test::OrgEntry& f) {
        return showOnPhone(treerecords::node(context, f.docid, f.name, 1, nullptr))->webView();
      },
      [&](const corvane::test::OrgEntry& f) { return copyOf(f); });
}

// A PDF of pictures whose pages all name every picture: each page shows its
// own, a far page's read only as it comes near, in the old page as in the new.
TEST_F(OldWebPreviewTest, OnTheEngineAPdfOfPicturesShowsEachPagesOwnPictureReadAsItsPageComesNear) {
  corvane::test::runPagesInBrowser();
  server().addDownloadResources();
  store->setLanguageType(3);
  corvane::test::expectAPdfOfPicturesShowsEachPagesOwnPicture(
      server(), docid("Alice/Documents"),
      [&](const corvane::test::OrgEntry& f) {
        return showOnPhone(treerecords::node(context, f.docid, f.name, 1, nullptr))->webView();
      },
      [&](const corvane::test::OrgEntry& f) { return copyOf(f); });
}

// Every page of every PDF, read whole or in ranges, is drawn as poppler
// draws it, in the old page as in the new.
class OldWebPreviewPagesTest : public OldWebPreviewTest {
 protected:
  void expectRowsDrawn(const std::function<bool(const corvane::test::PdfPageRow&)>& chosen) {
    corvane::test::runPagesInBrowser();
    server().addDownloadResources();
    store->setLanguageType(3);
    corvane::test::expectEveryPageDrawnAsPopplerDrawsIt(
        server(), docid("Alice/Documents"),
        [&](const corvane::test::OrgEntry& f) {
          return showOnPhone(treerecords::node(context, f.docid, f.name, 1, nullptr))->webView();
        },
        [&](const corvane::test::OrgEntry& f) { return copyOf(f); }, chosen);
  }
};

TEST_F(OldWebPreviewPagesTest, OnTheEngineEveryPageShowsItsPicturesWhereverTheyLieInTheFile) {
  expectRowsDrawn(corvane::test::pdfRowOfPlaces);
}

TEST_F(OldWebPreviewPagesTest, OnTheEngineEveryPageShowsItsPicturesHoweverTheyAreHeld) {
  expectRowsDrawn(corvane::test::pdfRowOfKinds);
}

TEST_F(OldWebPreviewPagesTest, OnTheEngineEveryPageIsDrawnWhateverItsFormsNameAndHoweverManyPagesThereAre) {
  expectRowsDrawn(corvane::test::pdfRowOfNames);
}

TEST_F(OldWebPreviewPagesTest, OnTheEngineEveryPageIsDrawnOrSaysWhatItLeftOutHoweverFarItsFormsAndPatternsFanOut) {
  expectRowsDrawn(corvane::test::pdfRowOfFanning);
}

TEST_F(OldWebPreviewPagesTest, OnTheEngineEveryPageShowsItsPicturesHoweverManyAndLargeTheyAre) {
  expectRowsDrawn(corvane::test::pdfRowOfManyOrLargePictures);
}

TEST_F(OldWebPreviewPagesTest, OnTheEngineAPictureNotWhereTheTableTellsIsFoundByItsHeaderOrTold) {
  expectRowsDrawn(corvane::test::pdfRowOfMisplacing);
}

TEST_F(OldWebPreviewTest, OnTheEngineAPageWhoseBytesCannotBeHadSaysSoInItsPlace) {
  corvane::test::runPagesInBrowser();
  server().addDownloadResources();
  store->setLanguageType(3);
  corvane::test::expectAPageWhoseBytesCannotBeHadToSaySo(server(), docid("Alice/Documents"), [&](const corvane::test::OrgEntry& f) {
    return showOnPhone(treerecords::node(context, f.docid, f.name, 1, nullptr))->webView();
  });
}

// Where the network cuts a fetch the old page shows its own failure text,
// as the new one does, never the browser's words.
TEST_F(OldWebPreviewTest, OnTheEngineFetchesCutAsANetworkCutsThemShowTheFailureText) {
  corvane::test::runPagesInBrowser();
  server().addDownloadResources();
  store->setLanguageType(3);
  corvane::test::expectCutFetchesToShowTheFailureText(
      server(), docid("Alice/Documents"), [&](const corvane::test::OrgEntry& f) {
        return showOnPhone(treerecords::node(context, f.docid, f.name, 1, nullptr))->webView();
      });
}

// A text document's preview shows only its own bytes, as the download
// takes only them: a body in place of it or one past its ticket's size is
// the failure, told.
TEST_F(OldWebPreviewTest, OnTheEngineATextDocumentShowsOnlyFromItsOwnBytesReadNoFurtherThanItsTicketSays) {
  corvane::test::runPagesInBrowser();
  server().addDownloadResources();
  store->setLanguageType(3);
  corvane::test::expectATextPreviewBoundByItsTicket(
      server(), docid("Alice/Documents"), [&](const corvane::test::OrgEntry& f) {
        return showOnPhone(treerecords::node(context, f.docid, f.name, 1, nullptr))->webView();
      });
}

TEST_F(OldWebPreviewTest, OnTheEngineDocumentsRefusedFromTheirBytesEndInTheFailureTextWithTheReasonLogged) {
  corvane::test::runPagesInBrowser();
  server().addDownloadResources();
  store->setLanguageType(3);
  const std::string folder = docid("Alice/Documents");
  corvane::test::LogLines log;
  const auto children = ql::DocumentConverter::shared().childrenStarted();
  for (const auto& kind : corvane::test::previewRefusedKinds()) {
    SCOPED_TRACE(kind.name);
    auto file = server().organisation().addFile(folder, kind.name, kind.content);
    auto web = showOnPhone(treerecords::node(context, file.docid, file.name, 1, nullptr))->webView();
    ns::RunLoop::main().runUntil([&] { return corvane::test::pageShowsFailure(*web); });
    EXPECT_TRUE(corvane::test::pageShows(*web, "Loading failed"));
    EXPECT_EQ(log.exactly("A document could not be converted for its preview: " + kind.reason), 1);
    EXPECT_FALSE(std::filesystem::exists(copyOf(file))) << "no copy is kept";
    log.clear();
  }
  EXPECT_EQ(ql::DocumentConverter::shared().childrenStarted(), children) << "no office program started";
}

}  // namespace
}  // namespace oldbrowsertest
