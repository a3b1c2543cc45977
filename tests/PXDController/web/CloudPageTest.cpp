// The cloud edition's sign-in page: the package page it loads, the exact
// script call after each load, the "LoginSuccess" report that signs in (the
// session stored, the user's record fetched, the main interface shown, the
// upload in flight resumed), what is ignored, and where the page may go.
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "tests/PXDController/web/WebScreenFixture.h"

#include "PXDController/PXD_LoginModule/PXDPXCLoginWebViewController.h"
#include "common/model/FolderStructEntities.h"
#include "newgen/store/PXDGXLockPassword.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/PropertyList.h"
#include "tests/support/TestCorvane.h"
#include "tests/support/WebPages.h"

namespace {

// Exercises the sign-in page from both sides: the tests play the web view's part by finishing its
// loads and posting its messages, then read the outcome from the store, the server's request log
// and the calls recorded in world_. One test instead runs the package's real page in a browser
// against an HTTPS server. The usual order is showPage() and then reportAlice(), with languages,
// network and stored user set beforehand because the page and the hand-over read them. A test that
// signs in also waits for the token refresh that follows, so that it doesn't end with that request
// still running.
class CloudPageTest : public WebScreenFixture {
 protected:
  void SetUp() override {
    WebScreenFixture::SetUp();
    server().addCertifyResources(certify());
    // The edition's cloud server is the local one.
    useCloudServer(korp().port());
  }
  void useCloudServer(int port) {
    cloudAddress_ = "127.0.0.1:" + std::to_string(port);
    auto config = ns::dictionaryWithContentsOfFile(package_.path() + "/config.plist").value_or(ns::Dictionary{});
    config.set("APPName", "PXC");
    config.set("cloudServer", ns::Dictionary{{"address", cloudAddress_}});
    ASSERT_TRUE(ns::writeToFile_atomically(ns::Value(config), package_.path() + "/config.plist"));
  }
  void TearDown() override {
    // Some tests save a lock password through a static method, so it doesn't go away with the
    // fixture. It is removed here to keep it from reaching the next test.
    PXDGXLockPassword::saveLockPassword(std::nullopt);
    WebScreenFixture::TearDown();
  }

  // The page as the window's root, its load finished.
  std::shared_ptr<PXDPXCLoginWebViewController> showPage() {
    // Becoming the root starts the load, finishLoading() ends it and thereby sets off the script
    // call, and the second settle() runs whatever that queued. A page returned from here has
    // already made its first call.
    auto page = PXDPXCLoginWebViewController::init();
    window_->setRootViewController(page);
    settle();
    EXPECT_TRUE(page->webView()->finishLoading());
    settle();
    return page;
  }

  // The page reports alice's new session and the screen hands it over.
  std::string reportAlice(const std::shared_ptr<PXDPXCLoginWebViewController>& page) {
    // The server issues the token itself, so it accepts the requests the screen then makes with
    // it. The "other" key shows that an unknown entry in the report does no harm.
    const std::string token = server().signIn("alice");
    EXPECT_TRUE(page->webView()->postMessage(
        "LoginSuccess", ns::Value(ns::Dictionary{{"uuid", aliceId_}, {"token", token}, {"other", 1}})));
    waitFor([&] { return handedOver(); });
    settle();
    return token;
  }

  // Changes a copy of the current settings, so the device name stays as it was and the expected
  // script text can be built from current().
  static void useLanguages(std::vector<std::string> languages, ns::Idiom idiom = ns::Idiom::Phone) {
    ns::DeviceSettings device = ns::DeviceSettings::current();
    device.languages = std::move(languages);
    device.idiom = idiom;
    ns::DeviceSettings::set(device);
  }

  // The object is made and saved inside performBlockAndWait, which keeps it on its context's own
  // queue and guarantees that upload is set before the function returns it.
  std::shared_ptr<DocUpload> insertUpload() {
    auto context = store().coreDataOperator()->managedObjectContext();
    std::shared_ptr<DocUpload> upload;
    context->performBlockAndWait([&] {
      upload = std::dynamic_pointer_cast<DocUpload>(
          cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(DocUpload::kEntityName,
                                                                                        context));
      upload->setDocID(std::string("gns://A/U1"));
      upload->setFileUrl(std::string("file:///local/up.bin"));
      upload->setStatus(3);
      EXPECT_TRUE(context->save());
    });
    return upload;
  }

  std::string cloudAddress_;
};

// Leaves out finishLoading() on purpose: this is the state between the start and the end of a
// load, when the script must not have been called yet.
TEST_F(CloudPageTest, LoadsThePackagePageUnderTheTopMargin) {
  auto page = PXDPXCLoginWebViewController::init();
  window_->setRootViewController(page);
  settle();
  auto web = page->webView();
  ASSERT_TRUE(web);
  EXPECT_EQ(web->loadedHTML(), kCloudPage);
  EXPECT_EQ(page->baseURL(), packageURL());
  EXPECT_EQ(web->configuration().userContentController->handlerNames(), std::vector<std::string>{"LoginSuccess"});
  // The view starts 30 points down and is 637 high, so it ends at 30 + 637 = 667.
  EXPECT_EQ(web->frame(), (ui::Rect{0, 30, 375, 637}));
  EXPECT_EQ(web->superview(), page->view());
  EXPECT_TRUE(web->evaluatedScripts().empty());
}

TEST_F(CloudPageTest, EachLoadCallsTheSignInFunctionWithANewDeviceId) {
  struct Case {
    std::vector<std::string> languages;
    ns::Idiom idiom;
    std::string locale;
    std::string deviceType;
  };
  // "en-CN" and "zh-Hans-CN" share a region but give "en-us" and "zh-cn", so the language decides
  // and not the region. The idiom alone sets the device type.
  const std::vector<Case> cases = {
      {{"zh-Hant"}, ns::Idiom::Phone, "zh-tw", "iPhone"},
      {{"zh-Hans"}, ns::Idiom::Pad, "zh-cn", "iPad"},
      {{"en-CN"}, ns::Idiom::Phone, "en-us", "iPhone"},
      {{"zh-Hans-CN"}, ns::Idiom::Phone, "zh-cn", "iPhone"},
  };
  // Localisations the package does not have fall to the Simplified Chinese page.
  for (const char* other : {"fr", "zh-Hans", "zh-Hans-CN", "de-CN"})
    EXPECT_EQ(PXDWebPageScreen::localeForPreferredLanguage(other), "zh-cn") << other;
  // An empty version would let the pattern below match a call that carries none, so it is ruled
  // out first.
  const std::string version =
      ns::Bundle::mainBundle()->objectForInfoDictionaryKey("CFBundleVersion").stringValue();
  ASSERT_FALSE(version.empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale + " " + c.deviceType);
    useLanguages(c.languages, c.idiom);
    auto page = showPage();
    // regex_match has to cover the whole call, so an extra or reordered argument fails. The only
    // free part is the udid, captured as group 1: upper-case hex digits in groups of 8-4-4-4-12.
    const std::regex call("PXCLoginWeb\\(\\{locale:\"" + c.locale + "\",host:\"https://" + cloudAddress_ +
                          "\"\\},\\{devicetype:\"" + c.deviceType + "\",name:\"" +
                          ns::DeviceSettings::current().deviceName +
                          "\",ostype:1,udid:\"([0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12})\",version:\"" +
                          version + "\"\\}\\)");
    ASSERT_EQ(page->webView()->evaluatedScripts().size(), 1u);
    std::smatch first;
    const std::string firstCall = page->webView()->evaluatedScripts()[0];
    ASSERT_TRUE(std::regex_match(firstCall, first, call)) << firstCall;
    EXPECT_EQ(page->JSString(), firstCall);

    // Loads the same page again in the same controller. The count is read straight after
    // finishLoading(), without settle(), so the call has to be made while the load is being
    // finished.
    page->webView()->loadHTMLString_baseURL(page->previewString(), page->baseURL());
    ASSERT_TRUE(page->webView()->finishLoading());
    ASSERT_EQ(page->webView()->evaluatedScripts().size(), 2u);
    std::smatch second;
    const std::string secondCall = page->webView()->evaluatedScripts()[1];
    ASSERT_TRUE(std::regex_match(secondCall, second, call)) << secondCall;
    // The pattern is the same for both calls, so the device id is what must differ.
    EXPECT_NE(first[1].str(), second[1].str());
  }
}

// The package's own page on the engine against the cloud server over HTTPS:
// the start call after its load sets the language it shows; its form checks
// what was typed, sends the password sealed with the package's key, shows
// the server's refusal, and reports the accepted session, which the screen
// stores.
TEST_F(CloudPageTest, OnTheEngineThePackagePageSignsInAgainstTheCloudServer) {
  // Has to come before the page is created, since its web view must be one that runs in the
  // browser, as checked below.
  corvane::test::runPagesInBrowser();
  // Declared before the server so that it outlives it: the certificate has to be trusted for as
  // long as the server is in use.
  corvane::test::TrustedTestCA trusted;
  corvane::test::TestCorvaneOptions options;
  options.https = true;
  corvane::test::TestCorvane cloud(options);
  cloud.addSignInResources(serverKeyPair().privateKeyPem());
  cloud.addCertifyResources(certify());
  addSessionResources(cloud);
  // Two settings have to name the same server: the store's, which the application's own requests
  // use, and the configuration's, which gives the page its host. With only one changed, the page
  // would sign in at one server and the user's record would be asked for at another.
  pointStoreAt(cloud);
  store().setSUseHttps(true);
  useCloudServer(cloud.korp().port());
  // Read from this server's own organisation, because aliceId_ belongs to the fixture's server.
  const std::string aliceId = cloud.organisation().userByAccount("alice")->id;
  auto real = ns::File::readText(std::string(CORVANE_RESOURCES_DIR) + "/PXD_PXCLogin/html/PXDPXCindexLogin.html");
  ASSERT_TRUE(real);
  // Replaces the fixture's short page, which has no form to fill in.
  writePackageFile("PXD_PXCLogin/html/PXDPXCindexLogin.html", *real);
  useLanguages({"zh-Hant"});

  auto page = PXDPXCLoginWebViewController::init();
  window_->setRootViewController(page);
  auto web = page->webView();
  ASSERT_TRUE(web && web->runsInBrowser());
  // The page shows Simplified Chinese until the call names its language.
  corvane::test::waitForPageText(*web, "帳號");
  ASSERT_EQ(web->evaluatedScripts().size(), 1u);
  // rfind with position 0 can only match at the start, so this is a prefix check. It stops before
  // the device part, whose id is new on each load.
  EXPECT_EQ(web->evaluatedScripts().front().rfind("PXCLoginWeb({locale:\"zh-tw\",host:\"https://" + cloudAddress_ + "\"}", 0),
            0u);
  EXPECT_EQ(page->JSString(), web->evaluatedScripts().front());
  corvane::test::screenPictureShowingPage(*web, "cloud-sign-in-page");

  auto submit = [&](const std::string& account, const std::string& password) {
    corvane::test::submitPageForm(*web, "account", account, "password", password, "signIn");
  };
  // The page itself turns an empty form away, so no "getnew" request may reach the server.
  submit("", "");
  corvane::test::waitForPageText(*web, "請輸入帳號和密碼");
  EXPECT_TRUE(cloud.korp().requestsFor("/auth1", "getnew").empty());

  // This attempt does reach the server. The message is in Simplified Chinese on a Traditional
  // Chinese page because it is the server's own text, shown unchanged.
  submit("alice", "not her password");
  corvane::test::waitForPageText(*web, "用户名或密码不正确");
  EXPECT_EQ(cloud.korp().requestsFor("/auth1", "getnew").size(), 1u);
  EXPECT_FALSE(handedOver());

  submit("alice", corvane::test::Organisation::kDefaultTestPassword);
  waitFor([&] { return handedOver(); });
  settle();
  // Two requests in all: the refused password and the accepted one. The empty form added none.
  const auto sent = cloud.korp().requestsFor("/auth1", "getnew");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent.back().json["account"].stringValue(), "alice");
  // Decrypting with the private half of the key pair must give back exactly what was typed, which
  // shows that the page sealed the password with the matching public key.
  EXPECT_EQ(corvane::test::TestCorvane::decryptPassword(serverKeyPair().privateKeyPem(),
                                                      sent.back().json["password"].stringValue()),
            std::optional<std::string>(corvane::test::Organisation::kDefaultTestPassword));
  EXPECT_TRUE(store().sFlagIsLogin());
  EXPECT_EQ(store().sUserId(), aliceId);
  ASSERT_TRUE(store().sTokenId());
  EXPECT_TRUE(cloud.organisation().userForToken(*store().sTokenId()));
  EXPECT_EQ(store().sPAccount(), std::optional<std::string>("alice"));
  const auto records = cloud.korp().requestsFor("/user", "get");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records.front().queryValue("tokenid"), *store().sTokenId());
  // Waits first for the refresh to arrive and then for the request manager to be empty, so that no
  // request is still running when the local server is destroyed.
  waitFor([&] { return !cloud.korp().requestsFor("/auth1", "refreshtoken").empty(); });
  waitFor([] { return PXDRequestManager::sharedManager()->requests().empty(); });
}

TEST_F(CloudPageTest, TheDeviceNameCannotBreakOutOfItsString) {
  ns::DeviceSettings device = ns::DeviceSettings::current();
  // Copied into the script as it stands, the quotes would end the string early and the rest would
  // be read as code. The name holds "ostype:2", so it can't be mistaken for the ",ostype:1,udid:"
  // that marks its end below.
  device.deviceName = "Ann's \"pad\"},{ostype:2});steal(\"";
  ns::DeviceSettings::set(device);
  const std::string call = PXDPXCLoginWebViewController::loginWebCall();
  const std::string before = ",name:";
  const std::size_t start = call.find(before);
  const std::size_t end = call.find(",ostype:1,udid:");
  ASSERT_NE(start, std::string::npos);
  ASSERT_NE(end, std::string::npos) << call;
  // Takes the text between the two markers and reads it back as JSON. Fragments have to be
  // allowed, since a lone string is neither an object nor an array.
  auto name = ns::JSONSerialization::JSONObjectWithData_options_error(
      std::string_view(call).substr(start + before.size(), end - start - before.size()), ns::JSONReadingFragmentsAllowed);
  ASSERT_TRUE(name && name->isString()) << call;
  EXPECT_EQ(name->string(), device.deviceName);
}

TEST_F(CloudPageTest, LoginSuccessStoresTheSessionFetchesTheRecordAndShowsTheMainInterface) {
  auto page = showPage();
  // The stored id equals the one the page will report, which makes this the same user returning.
  // The Wi-Fi setting and the lock password are given values that clearing the local data would
  // change, as the next test shows.
  store().setSUserId(aliceId_);
  store().setSWifiOnly(false);
  PXDGXLockPassword::saveLockPassword(std::string("0124"));
  // Runs at the moment the main interface is presented. Checks made after the sign-in could not
  // tell whether the session was stored before or after that.
  services_->onPresentMain = [this] {
    // The session is stored before the main interface comes.
    EXPECT_EQ(store().sUserId(), aliceId_);
    EXPECT_TRUE(store().sTokenId());
  };
  const std::string token = reportAlice(page);
  EXPECT_TRUE(store().sFlagIsLogin());
  EXPECT_EQ(store().sTokenId(), token);
  EXPECT_EQ(PXDRequestManager::sharedManager()->tokenID(), std::optional<std::string>(token));
  EXPECT_EQ(store().sPAccount(), std::optional<std::string>("alice"));
  ASSERT_TRUE(store().userMessage());
  EXPECT_EQ((*store().userMessage())["account"].stringValue(), "alice");
  const auto records = korp().requestsFor("/user", "get");
  // Exactly one fetch, made with the new token.
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records.front().queryValue("tokenid"), token);
  EXPECT_EQ(world_.recorded.count(kPresentMain), 1u);
  // indexOf() gives -1 for a call that was not recorded, so 0 or more means that both transfer
  // lists were told to refresh.
  EXPECT_GE(world_.recorded.indexOf("PXDTransfer.PXDDownloadRefreshDataView"), 0);
  EXPECT_GE(world_.recorded.indexOf("PXDTransfer.PXDUploadRefreshDataView"), 0);
  // The same user keeps the local data.
  EXPECT_EQ(PXDGXLockPassword::loadLockPassword(), std::optional<std::string>("0124"));
  EXPECT_FALSE(store().sWifiOnly());
  EXPECT_EQ(store().lastUser(), std::optional<std::string>(store().currentUser()));
  waitForTokenRefresh();
  EXPECT_EQ(korp().requestsFor("/auth1", "refreshtoken").front().json["tokenid"].stringValue(), token);
}

TEST_F(CloudPageTest, AnotherUserClearsTheLocalDataFirst) {
  auto page = showPage();
  // Any id other than alice's makes her a different user. The lock password then goes and the
  // Wi-Fi setting returns from false to true, while the id ends up as hers, so the clearing must
  // not wipe out the new session.
  store().setSUserId(std::string("someone-else"));
  store().setSWifiOnly(false);
  PXDGXLockPassword::saveLockPassword(std::string("0124"));
  reportAlice(page);
  EXPECT_EQ(store().sUserId(), aliceId_);
  EXPECT_EQ(PXDGXLockPassword::loadLockPassword(), std::nullopt);
  EXPECT_TRUE(store().sWifiOnly());
  waitForTokenRefresh();
}

TEST_F(CloudPageTest, ReportsThatAreNotASignInChangeNothing) {
  auto page = showPage();
  const std::string token = server().signIn("alice");
  // A body that would sign in if it came from the page itself. The first two cases send it
  // unchanged, so only the frame can be the reason they are ignored.
  const ns::Value good(ns::Dictionary{{"uuid", aliceId_}, {"token", token}});
  struct Case {
    const char* name;
    ns::Value body;
    std::optional<wk::FrameInfo> frame;
  };
  // The first frame lies in the package but isn't the main frame; the second is a main frame of
  // another origin. Both conditions have to hold. The last three come with no frame given and fail
  // on the body alone.
  const std::vector<Case> cases = {
      {"a frame inside the page", good, wk::FrameInfo{false, packageURL() + "PXD_PXCLogin/html/ad.html", "file://"}},
      {"another origin", good, wk::FrameInfo{true, "http://127.0.0.9/fake.html", "http://127.0.0.9"}},
      {"a body that is no dictionary", ns::Value("uuid=" + aliceId_), std::nullopt},
      {"no token", ns::Value(ns::Dictionary{{"uuid", aliceId_}}), std::nullopt},
      {"an empty user id", ns::Value(ns::Dictionary{{"uuid", ""}, {"token", token}}), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // True means that the handler took the message. A report that doesn't count is dropped
    // silently, and the page gets no error.
    EXPECT_TRUE(page->webView()->postMessage("LoginSuccess", c.body, c.frame));
    settle();
  }
  // Another name has no handler: the page's call fails.
  EXPECT_FALSE(page->webView()->postMessage("Redirect", good));
  settle();
  // Checked once after all the cases, which share one page: a single accepted report would leave
  // its mark here.
  EXPECT_FALSE(handedOver());
  EXPECT_FALSE(store().sFlagIsLogin());
  EXPECT_EQ(store().sTokenId(), std::nullopt);
  EXPECT_EQ(calls("/user", "get"), 0u);
  EXPECT_EQ(window_->rootViewController(), page);
}

TEST_F(CloudPageTest, TheUploadInFlightWaitsForItsNetworkOrStarts) {
  struct Case {
    const char* name;
    ns::NetworkKind network;
    bool wifiOnly;
    std::int64_t status;
    bool started;
  };
  // The upload starts each round at status 3. With no network it becomes 11, on cellular with
  // Wi-Fi only it becomes 10, and on Wi-Fi it stays 3 while the start call is recorded once.
  const std::vector<Case> cases = {
      {"no network", ns::NetworkKind::None, true, 11, false},
      {"cellular, Wi-Fi only", ns::NetworkKind::Cellular, true, 10, false},
      {"Wi-Fi", ns::NetworkKind::WiFi, true, 3, true},
  };
  auto upload = insertUpload();
  world_.uploadInFlight = upload;
  // The upload is only looked for when the transfer list has rows; the test after this one covers
  // 0.
  world_.transferScreen->rows = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One upload and one recorder serve all the rounds, so both are reset; otherwise an earlier
    // round's status or start call would count in the next.
    upload->setStatus(3);
    world_.recorded.clear();
    // Signing in as the same user keeps the local data. As another user the sign-in would clear it
    // and put the Wi-Fi setting back to true.
    store().setSUserId(aliceId_);
    store().setSWifiOnly(c.wifiOnly);
    kit::Reachability::setDeviceNetwork(c.network);
    auto page = showPage();
    reportAlice(page);
    // The main interface may be up before the upload is asked for, so the hand-over alone is not
    // enough to wait for.
    waitFor([&] { return world_.recorded.indexOf("PXDUpload.PXDUploadGetIsUploading") >= 0; });
    settle();
    EXPECT_EQ(upload->status(), c.status);
    EXPECT_EQ(world_.recorded.count("PXDUpload.PXDUploadStartUploadWithDocUpload"), c.started ? 1u : 0u);
    // Restored before the wait below, which only looks at refresh requests and lets others still
    // be listed.
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    // Offline the token refresh fails at once; it only has to have ended.
    waitFor([] {
      for (const auto& request : PXDRequestManager::sharedManager()->requests())
        if (request->className() == "PXDRefreshTokenRequest") return false;
      return true;
    });
    settle();
    // Puts the store back to signed out for the next round.
    store().setSFlagIsLogin(false);
  }
}

TEST_F(CloudPageTest, AnEmptyUploadListResumesNothing) {
  // An upload does exist, so the empty list is the only reason why it isn't asked for.
  world_.uploadInFlight = insertUpload();
  world_.transferScreen->rows = 0;
  store().setSUserId(aliceId_);
  auto page = showPage();
  reportAlice(page);
  // -1 means never recorded: the question itself is left out, not just the start.
  EXPECT_EQ(world_.recorded.indexOf("PXDUpload.PXDUploadGetIsUploading"), -1);
  waitForTokenRefresh();
}

TEST_F(CloudPageTest, ThePageMayGoOnlyToThePackageAndTheCloudServer) {
  auto page = showPage();
  auto web = page->webView();
  struct Case {
    std::string url;
    wk::NavigationActionPolicy policy;
  };
  const std::vector<Case> cases = {
      {"https://" + cloudAddress_ + "/login/sso", wk::NavigationActionPolicy::Allow},
      {packageURL() + "PXD_PXCLogin/html/help.html", wk::NavigationActionPolicy::Allow},
      {"http://" + cloudAddress_ + "/login", wk::NavigationActionPolicy::Cancel},
      {"https://127.0.0.1:1/login", wk::NavigationActionPolicy::Cancel},
      {"https://127.0.0.2/", wk::NavigationActionPolicy::Cancel},
      {"file:///tmp/elsewhere.html", wk::NavigationActionPolicy::Cancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(web->pageNavigatesTo(c.url), c.policy);
  }
}

}  // namespace
