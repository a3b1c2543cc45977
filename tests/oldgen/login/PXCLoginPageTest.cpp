// The old generation's cloud sign-in page against the old local Corvane: the
// package page it loads, the script call after each load, the "LoginSuccess"
// report that signs in to the old store (the session, the user's record, the
// old main interface, the upload in flight taken up), what is ignored, and
// where the page may go.
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "tests/oldgen/login/KMLoginScreenFixture.h"

#include "common/model/FolderStructEntities.h"
#include "common/store/PXDCoreDataOperator.h"
#include "common/store/TransferSchedule.h"
#include "oldgen/request/KMRequestManager.h"
#include "oldgen/screens/login/PXCLoginWebViewController.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "oldgen/screens/transfer/UploadViewController.h"
#include "oldgen/store/GXLockPassword.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/URL.h"
#include "platform/kits/reachability/Reachability.h"
#include "tests/support/WebPages.h"

namespace {

// Drives the page without a real browser: showPage loads it as the window's root, reportSignIn
// posts the message a signed-in page would send, and the tests then read the store, the server's
// request log and the shown tabs. The request logs and the store outlive a single sign-in, so
// tests that loop over sign-ins reset what they count.
class PXCLoginPage : public KMLoginScreenFixture {
 protected:
  void SetUp() override {
    // The base set-up has to run first, because the lines below use its server's port and its
    // package directory.
    KMLoginScreenFixture::SetUp();
    // The edition's cloud server is the local one.
    cloudAddress_ = "127.0.0.1:" + std::to_string(korp().port());
    // The config is read, changed and written back, so its other entries survive. A config that
    // cannot be read counts as an empty dictionary, and the file then holds just the two keys set
    // here.
    auto config = ns::dictionaryWithContentsOfFile(package_.file("config.plist")).value_or(ns::Dictionary{});
    config.set("APPName", "PXC");
    config.set("cloudServer", ns::Dictionary{{"address", cloudAddress_}});
    ASSERT_TRUE(ns::writeToFile_atomically(ns::Value(config), package_.file("config.plist")));
    window_ = ui::Window::create();
    window_->makeKeyAndVisible();
  }
  void TearDown() override {
    // The lock password and the device network are set through static calls and are not members of
    // the fixture, so they are put back here for the next test.
    GXLockPassword::saveLockPassword(std::nullopt);
    kit::Reachability::useMachineNetwork();
    KMLoginScreenFixture::TearDown();
  }

  // Drained work can start an animation, and a finished animation can queue more work, so one pass
  // is not enough. The three passes are a fixed bound and not a wait: an answer still on its way
  // from the server needs waitFor.
  static void settle() {
    for (int i = 0; i < 3; ++i) {
      ns::RunLoop::main().drain();
      ui::Automation::finishAnimations();
    }
  }
  std::string packageURL() const {
    std::string url = ns::URL::fileURLWithPath(package_.path()).absoluteString();
    // The closing slash lets callers append a relative path directly, and the result is compared
    // as text with the page's base URL.
    if (url.back() != '/') url += '/';
    return url;
  }

  // The page as the window's root, its load finished.
  std::shared_ptr<PXCLoginWebViewController> showPage() {
    auto page = PXCLoginWebViewController::init();
    window_->setRootViewController(page);
    // The first settle lets the page begin its load before finishLoading ends it; the second runs
    // what the finished load queued, such as the script call.
    settle();
    EXPECT_TRUE(page->webView()->finishLoading());
    settle();
    return page;
  }

  // A new application, so that the next sign-in shows a main interface of its own.
  void freshServices() {
    services_ = std::make_shared<AppDelegate>();
    AppServices::registerServices(services_);
  }

  // The page reports the user's new session; the old main interface comes.
  std::string reportSignIn(const std::shared_ptr<PXCLoginWebViewController>& page) {
    // The server itself issues the token, so the requests that follow the report carry one it
    // recognises.
    const std::string token = corvane().organisation().signIn(user_.id);
    // A true result says only that the message was delivered: reports the page ignores return true
    // as well. The wait for the tabs below is what shows that the sign-in happened.
    EXPECT_TRUE(page->webView()->postMessage("LoginSuccess",
                                             ns::Value(ns::Dictionary{{"uuid", user_.id}, {"token", token}})));
    waitFor([&] { return shownTabs() != nullptr; });
    settle();
    return token;
  }

  std::shared_ptr<DocUpload> insertUpload(std::int64_t status) {
    auto context = store().coreDataOperator()->managedObjectContext();
    std::shared_ptr<DocUpload> upload;
    // The block has finished when this call returns, so capturing the local by reference is sound
    // and the caller gets the filled object.
    context->performBlockAndWait([&] {
      upload = std::dynamic_pointer_cast<DocUpload>(
          cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(DocUpload::kEntityName,
                                                                                        context));
      upload->setDocID(std::string("gns://UP/one"));
      upload->setFileUrl(std::string("file:///up/one"));
      upload->setStatus(status);
      // Saved at once, so that a later hasChanges() tells about changes made by the sign-in and
      // not about this insertion.
      EXPECT_TRUE(context->save());
    });
    return upload;
  }

  std::string cloudAddress_;
};

TEST_F(PXCLoginPage, LoadsItsOwnPackagePageUnderTheTopMargin) {
  auto page = PXCLoginWebViewController::init();
  window_->setRootViewController(page);
  settle();
  auto web = page->webView();
  ASSERT_TRUE(web);
  const auto text = ns::File::readText(package_.file("Old_PXCLoginComponent/html/indexLogin.html"));
  ASSERT_TRUE(text);
  EXPECT_EQ(web->loadedHTML(), *text);
  EXPECT_NE(text->find("PXCLoginWeb"), std::string::npos);
  EXPECT_EQ(page->baseURL(), packageURL());
  EXPECT_EQ(web->configuration().userContentController->handlerNames(), std::vector<std::string>{"LoginSuccess"});
  // The top margin is 30 and the height 637, so the bottom edge lies at 30 + 637 = 667.
  EXPECT_EQ(web->frame(), (ui::Rect{0, 30, 375, 637}));
  EXPECT_EQ(web->superview(), page->view());
  // finishLoading has not been called in this test, so no script may have run yet: the sign-in
  // call belongs to the end of a load.
  EXPECT_TRUE(web->evaluatedScripts().empty());
}

TEST_F(PXCLoginPage, EachLoadCallsTheSignInFunctionWithANewDeviceId) {
  struct Case {
    std::vector<std::string> languages;
    ns::Idiom idiom;
    std::string locale;
    std::string deviceType;
  };
  // The language picks the locale and the idiom picks the device type, independently of each
  // other: "zh-Hant" on a phone must give "zh-tw" and "iPhone", "en" on a pad "en-us" and "iPad".
  const std::vector<Case> cases = {
      {{"zh-Hant"}, ns::Idiom::Phone, "zh-tw", "iPhone"},
      {{"en"}, ns::Idiom::Pad, "en-us", "iPad"},
      {{"zh-Hans"}, ns::Idiom::Phone, "zh-cn", "iPhone"},
  };
  const std::string version = ns::Bundle::mainBundle()->objectForInfoDictionaryKey("CFBundleVersion").stringValue();
  ASSERT_FALSE(version.empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale + " " + c.deviceType);
    ns::DeviceSettings device = ns::DeviceSettings::current();
    device.languages = c.languages;
    device.idiom = c.idiom;
    // Set before the page is made, so that the first load already reports this case's language and
    // device.
    ns::DeviceSettings::set(device);
    auto page = showPage();
    // The single capture group is the device id, 36 characters of upper-case hexadecimal digits
    // and hyphens. Everything else in the call is fixed for the case, so two calls can differ in
    // the id alone.
    const std::regex call("PXCLoginWeb\\(\\{locale:\"" + c.locale + "\",host:\"https://" + cloudAddress_ +
                          "\"\\},\\{devicetype:\"" + c.deviceType + "\",name:\"" + device.deviceName +
                          "\",ostype:1,udid:\"([0-9A-F-]{36})\",version:\"" + version + "\"\\}\\)");
    auto web = page->webView();
    // Loading the same text again in the same web view gives a second call, whose id must be new.
    // JSString() then holds the later of the two.
    web->loadHTMLString_baseURL(page->previewString(), page->baseURL());
    ASSERT_TRUE(web->finishLoading());
    ASSERT_EQ(web->evaluatedScripts().size(), 2u);
    std::smatch first;
    std::smatch second;
    const std::string firstCall = web->evaluatedScripts()[0];
    const std::string secondCall = web->evaluatedScripts()[1];
    ASSERT_TRUE(std::regex_match(firstCall, first, call)) << firstCall;
    ASSERT_TRUE(std::regex_match(secondCall, second, call)) << secondCall;
    EXPECT_NE(first[1].str(), second[1].str());
    EXPECT_EQ(page->JSString(), secondCall);
  }
}

TEST_F(PXCLoginPage, LoginSuccessStoresTheOldSessionFetchesTheRecordAndShowsTheOldMainInterface) {
  struct Case {
    const char* name;
    std::optional<std::string> userBefore;  // nothing: the user
    bool dataKept;
  };
  // With no user before, the case stores the id of the user who is about to sign in, which makes
  // it a repeated sign-in. Any other id makes the sign-in clear the local data first.
  const std::vector<Case> cases = {
      {"the same user keeps the local data", std::nullopt, true},
      {"another user clears it first", std::string("someone-else"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // reportSignIn waits until shownTabs() is no longer null, so a case must not start with the
    // interface of the case before.
    freshServices();
    store().setSFlagIsLogin(false);
    store().setSUserId(c.userBefore.value_or(user_.id));
    store().setSWifiOnly(false);
    store().setSPName(std::nullopt);
    store().setSPAccount(std::nullopt);
    GXLockPassword::saveLockPassword(std::string("0124"));
    // The log is emptied for each case, since the counts of one record fetch and one refresh below
    // are meant per sign-in.
    korp().clearRequests();
    auto page = showPage();
    const std::string token = reportSignIn(page);

    EXPECT_TRUE(store().sFlagIsLogin());
    EXPECT_EQ(store().sUserId(), user_.id);
    EXPECT_EQ(store().sTokenId(), token);
    EXPECT_EQ(KMRequestManager::sharedManager()->userID(), std::optional<std::string>(user_.id));
    EXPECT_EQ(KMRequestManager::sharedManager()->tokenID(), std::optional<std::string>(token));
    EXPECT_EQ(store().sPAccount(), std::optional<std::string>(kAccount));
    EXPECT_EQ(store().sPName(), std::optional<std::string>("Old Sign-In"));
    ASSERT_TRUE(store().userMessage());
    EXPECT_EQ((*store().userMessage())["account"].stringValue(), kAccount);
    const auto records = korp().requestsFor("/user", "get");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records.front().queryValue("tokenid"), token);
    EXPECT_EQ(store().lastUser(), std::optional<std::string>(store().currentUser()));
    EXPECT_EQ(GXLockPassword::loadLockPassword(), c.dataKept ? std::optional<std::string>("0124") : std::nullopt);
    // The setting was false before the sign-in. Kept data leaves it false; cleared data brings it
    // back to true, hence the negation.
    EXPECT_EQ(store().sWifiOnly(), !c.dataKept);
    // The refresh request follows the sign-in on its own time, so the hand-over requests are
    // awaited before they are counted.
    waitForHandOverRequests();
    const auto refreshes = korp().requestsFor("/auth1", "refreshtoken");
    ASSERT_EQ(refreshes.size(), 1u);
    EXPECT_EQ(refreshes.front().json["tokenid"].stringValue(), token);
  }
}

// The cloud server over HTTPS, whose certificate the test's CA signs.
class PXCLoginPageOverHTTPS : public PXCLoginPage {
 protected:
  corvane::test::TestCorvaneOptions serverOptions() const override {
    auto options = corvane::test::oldGenerationServer();
    options.https = true;
    return options;
  }
  // As a member it exists before SetUp runs and lasts until after TearDown, because the test
  // framework builds the fixture before the one and destroys it after the other.
  corvane::test::TrustedTestCA trusted_;
};

// The package's own page on the engine against the cloud server: the start
// call after its load sets the language it shows; its form checks what was
// typed, sends the password sealed with the package's key, shows the
// server's refusal, and reports the accepted session, which the screen
// stores in the old store.
TEST_F(PXCLoginPageOverHTTPS, OnTheEngineThePackagePageSignsInAgainstTheCloudServer) {
  // Chosen before the page is created; the check of runsInBrowser() below confirms that its web
  // view took the choice.
  corvane::test::runPagesInBrowser();
  ns::DeviceSettings device = ns::DeviceSettings::current();
  device.languages = {"en"};
  ns::DeviceSettings::set(device);
  auto page = PXCLoginWebViewController::init();
  window_->setRootViewController(page);
  auto web = page->webView();
  ASSERT_TRUE(web && web->runsInBrowser());
  // The page shows Simplified Chinese until the call names its language.
  corvane::test::waitForPageText(*web, "Cloud sign-in");
  ASSERT_EQ(web->evaluatedScripts().size(), 1u);
  // rfind with position 0 finds the text only at the very start, so this is a prefix check. The
  // rest of the call holds a device id that changes with each load.
  EXPECT_EQ(web->evaluatedScripts().front().rfind("PXCLoginWeb({locale:\"en-us\",host:\"https://" + cloudAddress_ + "\"}", 0),
            0u);
  EXPECT_EQ(page->JSString(), web->evaluatedScripts().front());
  corvane::test::screenPictureShowingPage(*web, "old-cloud-sign-in-page");

  auto submit = [&](const std::string& account, const std::string& password) {
    corvane::test::submitPageForm(*web, "userName", account, "userPassword", password, "submit");
  };
  // From here the log counts the "getnew" requests exactly: none after the empty form, one after
  // the wrong password, two after the right one.
  korp().clearRequests();
  submit("", "");
  corvane::test::waitForPageText(*web, "The account and password cannot be empty");
  EXPECT_TRUE(korp().requestsFor("/auth1", "getnew").empty());

  submit(kAccount, "not the password");
  corvane::test::waitForPageText(*web, "用户名或密码不正确");
  EXPECT_EQ(korp().requestsFor("/auth1", "getnew").size(), 1u);
  EXPECT_FALSE(shownTabs());

  submit(kAccount, kPassword);
  waitFor([&] { return shownTabs() != nullptr; });
  settle();
  const auto sent = korp().requestsFor("/auth1", "getnew");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(decrypt(sent.back().json["password"].stringValue()), kPassword);
  // The sealed password travels as base64 broken into lines of 64 characters: 64 + 64 + 44 = 172,
  // the length of 128 bytes in base64 (43 groups of four).
  EXPECT_EQ(lineLengths(sent.back().json["password"].stringValue()), (std::vector<std::size_t>{64, 64, 44}));
  EXPECT_TRUE(store().sFlagIsLogin());
  EXPECT_EQ(store().sUserId(), user_.id);
  ASSERT_TRUE(store().sTokenId());
  EXPECT_TRUE(corvane().organisation().userForToken(*store().sTokenId()));
  EXPECT_EQ(store().sPAccount(), std::optional<std::string>(kAccount));
  const auto records = korp().requestsFor("/user", "get");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records.front().queryValue("tokenid"), *store().sTokenId());
  waitForHandOverRequests();
}

TEST_F(PXCLoginPage, AFailedRecordStillSignsInAndKeepsTheNamesBefore) {
  // The fault is in place before the page reports, so the record fetch of this sign-in meets it.
  // The session must be stored all the same, while the name, the account and the user record keep
  // their earlier values.
  korp().failWith("/user", "get", 500, ns::Value(ns::Dictionary{{"errcode", 500001}, {"errmsg", "busy"}}));
  store().setSPName(std::string("Name before"));
  store().setSPAccount(std::string("account.before"));
  store().setUserMessage(ns::Dictionary{{"account", "account.before"}});
  auto page = showPage();
  reportSignIn(page);
  EXPECT_TRUE(store().sFlagIsLogin());
  EXPECT_EQ(store().sUserId(), user_.id);
  EXPECT_EQ(store().sPName(), std::optional<std::string>("Name before"));
  EXPECT_EQ(store().sPAccount(), std::optional<std::string>("account.before"));
  ASSERT_TRUE(store().userMessage());
  EXPECT_EQ((*store().userMessage())["account"].stringValue(), "account.before");
  korp().clearFaults();
  waitForHandOverRequests();
}

TEST_F(PXCLoginPage, ReportsThatAreNotASignInChangeNothing) {
  // Cleared first, so that a token found at the end could only have come from one of the reports.
  store().setSTokenId(std::nullopt);
  auto page = showPage();
  const std::string token = corvane().organisation().signIn(user_.id);
  const ns::Value good(ns::Dictionary{{"uuid", user_.id}, {"token", token}});
  struct Case {
    const char* name;
    ns::Value body;
    std::optional<wk::FrameInfo> frame;
  };
  // The first two cases carry a body that would sign in, with a live token, so the frame alone
  // must cause the refusal. The others leave the frame out and fail by their body.
  const std::vector<Case> cases = {
      {"a frame inside the page", good,
       wk::FrameInfo{false, packageURL() + "Old_PXCLoginComponent/html/ad.html", "file://"}},
      {"another origin", good, wk::FrameInfo{true, "http://127.0.0.9/fake.html", "http://127.0.0.9"}},
      {"a body that is no dictionary", ns::Value("uuid=" + user_.id), std::nullopt},
      {"no token", ns::Value(ns::Dictionary{{"uuid", user_.id}}), std::nullopt},
      {"an empty user id", ns::Value(ns::Dictionary{{"uuid", ""}, {"token", token}}), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(page->webView()->postMessage("LoginSuccess", c.body, c.frame));
    settle();
  }
  // Checked once after the loop: the cases share one page and one store, so a sign-in caused by
  // any of them would still show here.
  EXPECT_FALSE(shownTabs());
  EXPECT_FALSE(store().sFlagIsLogin());
  EXPECT_EQ(store().sTokenId(), std::nullopt);
  EXPECT_EQ(calls("/user", "get"), 0u);
  EXPECT_EQ(window_->rootViewController(), page);
}

TEST_F(PXCLoginPage, TheUploadInFlightWaitsForItsNetworkOrIsTakenUp) {
  corvane().addUploadResources();
  using K = ns::NetworkKind;
  struct Case {
    const char* name;
    K network;
    std::int64_t before;
    std::vector<std::int64_t> after;
    bool takenUp;
  };
  // With Wi-Fi only switched on, cellular is not enough and the upload waits for Wi-Fi, while no
  // network at all gives the other waiting status. The Wi-Fi case starts from a waiting upload, so
  // it also shows that waiting ends.
  const std::vector<Case> cases = {
      {"no network", K::None, statusValue(DocUploadStatus::Uploading),
       {statusValue(DocUploadStatus::WaitingForNetwork)}, false},
      {"cellular, Wi-Fi only", K::Cellular, statusValue(DocUploadStatus::Uploading),
       {statusValue(DocUploadStatus::WaitingForWiFi)}, false},
      // Taken up: uploading, or failed at once for want of its file.
      {"Wi-Fi", K::WiFi, statusValue(DocUploadStatus::WaitingForNetwork),
       {statusValue(DocUploadStatus::Uploading), statusValue(DocUploadStatus::Failed)}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshServices();
    store().setSFlagIsLogin(false);
    // The same user as the one who signs in, so the sign-in takes the path that keeps the local
    // data.
    store().setSUserId(user_.id);
    store().setSWifiOnly(true);
    auto upload = insertUpload(c.before);
    // Set before the report, because the sign-in decides by the current network what becomes of
    // the upload.
    kit::Reachability::setDeviceNetwork(c.network);
    auto page = showPage();
    reportSignIn(page);
    settle();
    // A taken-up upload begins by asking the file service for its part size.
    if (c.takenUp) waitFor([&] { return !vlsp().requestsFor("/file", "ospartminsize").empty(); });
    EXPECT_NE(std::find(c.after.begin(), c.after.end(), upload->status().value_or(-1)), c.after.end())
        << upload->status().value_or(-1);
    EXPECT_FALSE(upload->hasChanges()) << "saved";
    EXPECT_EQ(vlsp().requestsFor("/file", "ospartminsize").size(), c.takenUp ? 1u : 0u);
    // Emptied for the next case; a request left in the log would end its wait at once and spoil
    // its count.
    vlsp().clearRequests();
    kit::Reachability::setDeviceNetwork(K::WiFi);
    // The running requests must end before the upload is deleted, so that none of them is still
    // working on it. The refresh afterwards brings the shared upload list in line with the store.
    waitFor([] { return KMRequestManager::sharedManager()->requests().empty(); });
    settle();
    auto context = store().coreDataOperator()->managedObjectContext();
    context->performBlockAndWait([&] {
      context->deleteObject(upload);
      context->save();
    });
    TransferViewController::sharedManager()->uploadController()->refreshDataView();
  }
}

TEST_F(PXCLoginPage, ThePageMayGoOnlyToThePackageAndTheCloudServer) {
  auto page = showPage();
  struct Case {
    std::string url;
    wk::NavigationActionPolicy policy;
  };
  // Scheme and place both count: the cloud server is allowed over HTTPS but cancelled over plain
  // HTTP, and a file is allowed inside the package but cancelled elsewhere on the disk.
  const std::vector<Case> cases = {
      {"https://" + cloudAddress_ + "/login/sso", wk::NavigationActionPolicy::Allow},
      {packageURL() + "Old_PXCLoginComponent/html/help.html", wk::NavigationActionPolicy::Allow},
      {"http://" + cloudAddress_ + "/login", wk::NavigationActionPolicy::Cancel},
      {"https://127.0.0.2/", wk::NavigationActionPolicy::Cancel},
      {"file:///tmp/elsewhere.html", wk::NavigationActionPolicy::Cancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(page->webView()->pageNavigatesTo(c.url), c.policy);
  }
}

}  // namespace
