// The new generation's first screen after the launch, for each kind of
// build and session: the customer's authentication application (installed
// or not), the signed-in split, the sign-in screen, and the cloud edition's
// fixed server. Each case is a launch in a process of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "common/views/PXDSingleAlertView.h"
#include "PXDController/PXD_PersonalModule/GuidePage/PXDGuidePageViewController.h"
#include "common/views/openSplitViewController.h"
#include "platform/foundation/File.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/ListAutomation.h"
#include "shell/LaunchPlaceholder.h"
#include "tests/shell/launch/LaunchFixture.h"

namespace {

using launchtest::LaunchFixture;

// What the window's root is expected to be once the launch has ended. The switch in the test ties
// each value to a root controller class or the fixture's sign-in check, and to whether the
// delegate holds a main interface.
enum class Shown { Placeholder, SignedInSplit, SignInScreen };

// One row of the table: four inputs that set up the launch, then the two results expected of it.
// Rows are filled by position and the inputs are adjacent bools, so a swapped pair still compiles
// and quietly tests another build.
struct FirstScreenCase {
  const char* name;
  bool cloudEdition;
  bool appJump;
  bool authenticationAppInstalled;
  bool signedIn;
  Shown shown;
  bool installPrompt;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as the raw bytes of the struct.
void PrintTo(const FirstScreenCase& c, std::ostream* os) { *os << c.name; }

// A stored session does not get past the customer's application: the second row is signed in and
// still expects the placeholder. The install prompt is expected only in the third row, where the
// jump is on and the application is missing.
const FirstScreenCase kCases[] = {
    {"customer app installed", false, true, true, false, Shown::Placeholder, false},
    {"customer app installed, a session stored", false, true, true, true, Shown::Placeholder, false},
    {"customer app missing", false, true, false, false, Shown::Placeholder, true},
    {"session stored", false, false, false, true, Shown::SignedInSplit, false},
    {"no session", false, false, false, false, Shown::SignInScreen, false},
    {"cloud edition, no session", true, false, false, false, Shown::SignInScreen, false},
    {"cloud edition, session stored", true, false, false, true, Shown::SignedInSplit, false},
};

// ThirdURLScheme is expected back as authorizedBackURL and as the scheme of the login address,
// NewURLScheme as backScheme, and CustomerName inside the install prompt's title.
const ns::Dictionary kCustomer{{"ThirdURLScheme", "custauth"},
                               {"NewURLScheme", "corvaneback"},
                               {"CustomerName", "Fenwick"},
                               {"AppDownloadUrl", "https://127.0.0.1/fenwick"}};
// Written to the OEM settings in every case and expected in both data stores, whether or not the
// jump to the customer's application is on.
const ns::Dictionary kFixTimeExit{{"exitTime", "23:30"}};
constexpr const char* kCustomerLoginURL =
    "custauth://login?appBundleId=org.corvane.launch-tests&backUrl=corvane%20back%3A%2F%2F";

class FirstScreenDecisionTest : public LaunchFixture, public testing::WithParamInterface<FirstScreenCase> {};

TEST_P(FirstScreenDecisionTest, TheLaunchShowsTheScreenTheBuildAndSessionCallFor) {
  const FirstScreenCase& c = GetParam();
  writeLaunchConfig(c.cloudEdition);
  // The customer's entry is written in every case and only IsOpenAppJumpCertify varies, so the
  // rows without the jump show that the switch decides, not the presence of a customer.
  writeOEM(ns::Dictionary{
      {"FixTimeExitMessage", ns::Dictionary{{"FixTimeExitThirdAuthType", kFixTimeExit}}},
      {"UnitCertifyMessage",
       ns::Dictionary{{"AppJumpCertify", ns::Dictionary{{"IsOpenAppJumpCertify", c.appJump},
                                                        {"IsKestro", false},
                                                        {"AppJumpCertifyCustomer",
                                                         ns::Dictionary{{"DefaultCustomer", kCustomer}}}}}}}});
  auto& app = ui::Application::sharedApplication();
  // Both branches spell out the set's type because a bare {} cannot be an operand of the
  // conditional operator.
  app.setInstalledApplicationSchemes(c.authenticationAppInstalled ? std::set<std::string>{"custauth"}
                                                                  : std::set<std::string>{});
  app.clearOpenedURLs();
  // Hidden beforehand, so that finding it visible after the launch shows that the launch brought
  // it back.
  app.setStatusBarHidden(true);
  // The cloud edition's guide pages were shown for this build before.
  ns::UserDefaults::standardUserDefaults()->setObject_forKey(ns::Value(launchtest::kBuildVersion), "CFBundleVersion");

  auto delegate = launch(c.signedIn);
  ASSERT_TRUE(delegate);
  auto pxd = PXDData::sharedInstance();
  auto km = KMData::sharedInstance();
  auto root = delegate->window()->rootViewController();
  EXPECT_FALSE(delegate->isLaunching());
  EXPECT_FALSE(app.isStatusBarHidden());
  EXPECT_EQ(pxd->customerFixTimeExitDic(), std::optional(kFixTimeExit));
  EXPECT_EQ(km->customerFixTimeExitDic(), std::optional(kFixTimeExit));
  EXPECT_EQ(pxd->isAppJumpCertifyOpened(), c.appJump);

  switch (c.shown) {
    case Shown::Placeholder:
      EXPECT_TRUE(std::dynamic_pointer_cast<PXDTempMainViewController>(root));
      EXPECT_FALSE(delegate->main());
      break;
    case Shown::SignedInSplit:
      EXPECT_TRUE(std::dynamic_pointer_cast<openSplitViewController>(root));
      // The main interface must be the very object in the window, not a second split view built
      // beside it.
      EXPECT_EQ(delegate->main(), root);
      EXPECT_FALSE(delegate->LoginController());
      break;
    case Shown::SignInScreen:
      EXPECT_TRUE(shownSignInScreen(*delegate));
      EXPECT_FALSE(delegate->main());
      break;
  }

  if (c.appJump) {
    // Expected even when the application is missing: the address is prepared from the settings,
    // and installation only decides whether it is opened.
    EXPECT_EQ(delegate->appUrl(), std::optional<std::string>(kCustomerLoginURL));
    // The two stores have different classes, so the casts give the list one pointer type to loop
    // over.
    for (DataStoreCore* store : {static_cast<DataStoreCore*>(pxd.get()), static_cast<DataStoreCore*>(km.get())})
      EXPECT_EQ(store->certifyCustomerMessageDic(), std::optional(kCustomer));
    EXPECT_EQ(pxd->backScheme(), std::optional<std::string>("corvaneback"));
    EXPECT_EQ(km->backScheme(), std::optional<std::string>("corvaneback"));
    EXPECT_EQ(pxd->authorizedBackURL(), std::optional<std::string>("custauth"));
    EXPECT_EQ(km->authorizedBackURL(), std::optional<std::string>("custauth"));
    EXPECT_TRUE(pxd->isOnlyJumpAuthorizedLogin());
    EXPECT_TRUE(km->isOnlyJumpAuthorizedLogin());
  } else {
    EXPECT_FALSE(delegate->appUrl());
    EXPECT_FALSE(pxd->isCertify());
  }

  const bool opensCustomerApp = c.appJump && c.authenticationAppInstalled;
  if (opensCustomerApp) {
    // Opened by the first screen and again by the becoming-active work that
    // the launch runs before the first screen's open has been queued through.
    EXPECT_FALSE(app.openedURLs().empty());
    for (const auto& opened : app.openedURLs()) EXPECT_EQ(opened, kCustomerLoginURL);
    // This also holds for the row with a stored session: handing over to the customer's
    // application leaves both stores signed out.
    EXPECT_FALSE(pxd->sFlagIsLogin());
    EXPECT_FALSE(km->sFlagIsLogin());
    EXPECT_TRUE(pxd->isCertify());
    EXPECT_TRUE(km->isCertify());
    EXPECT_TRUE(pxd->isThirdAppHandleOpenAuthorized());
    EXPECT_TRUE(km->isThirdAppHandleOpenAuthorized());
  } else {
    EXPECT_TRUE(app.openedURLs().empty());
    EXPECT_FALSE(pxd->isThirdAppHandleOpenAuthorized());
    // With no hand-over, the flag follows the stored session. The missing-application row comes
    // here too, with no session and so false.
    EXPECT_EQ(pxd->sFlagIsLogin(), c.signedIn);
  }

  auto prompt = PXDSingleAlertView::sharedAlertView()->alert();
  if (c.installPrompt) {
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->title(), std::optional<std::string>("请安装FenwickApp，才能正常使用Dalvor系统。"));
    EXPECT_EQ(ui::ListAutomation::alertButtonTitles(), (std::vector<std::string>{"退出", "去下载"}));
    EXPECT_EQ(delegate->window()->backgroundColor(), std::optional(ui::Color::whiteColor()));
  } else {
    // Another alert may be up in these cases, or none at all; just the install prompt is ruled
    // out.
    EXPECT_TRUE(!prompt || prompt->title() != std::optional<std::string>("请安装FenwickApp，才能正常使用Dalvor系统。"));
  }

  if (c.cloudEdition && !c.signedIn) {
    // The cloud edition signs in to its own server only, and the settings
    // file keeps it (not the server the probe found).
    EXPECT_EQ(pxd->sIpAddress(), std::optional<std::string>("127.0.0.1"));
    EXPECT_EQ(pxd->sPortKORP(), 9999);
    EXPECT_EQ(pxd->sPortVLSPFORMAT(), 9124);
    EXPECT_TRUE(pxd->sUseHttps());
    // Read back from the settings file, since the checks above see only the values in memory.
    const ns::Value saved(readSettings());
    EXPECT_EQ(saved["korp"].integerValue(), 9999);
    EXPECT_EQ(saved["vlspformat"].integerValue(), 9124);
    EXPECT_TRUE(saved["UseHttps"].boolValue());
    EXPECT_TRUE(saved["isNewBigVersion"].boolValue());
  } else {
    // Every other case, the signed-in cloud edition included, keeps the port of the fixture's own
    // server.
    EXPECT_EQ(pxd->sPortKORP(), server_.korp().port());
  }
}

// Instances are numbered by their position in the table, from 0 to 6, so inserting a row renumbers
// those after it in test filters.
INSTANTIATE_TEST_SUITE_P(Builds, FirstScreenDecisionTest, testing::ValuesIn(kCases));


}  // namespace

namespace {

TEST_F(LaunchFixture, FilesTheShareExtensionLeftReachTheShareInHandlingWithTheMainInterface) {
  const std::string group = "group.org.corvane.launch-tests";
  writeOEM(ns::Dictionary{{"App Groups", ns::Array{ns::Value(group)}}});
  const std::string container = ns::Sandbox::containerForSecurityApplicationGroup(group);
  std::filesystem::create_directories(container);
  const std::string file = container + "/report.pdf";
  ASSERT_TRUE(ns::File::writeAtomically(file, ns::File::Bytes(ns::Data{'%', 'P', 'D', 'F'})));
  auto shared = ns::UserDefaults::initWithSuiteName(group);
  shared->setBool_forKey(true, "newShare");
  shared->setObject_forKey(ns::Array{ns::Value("file://" + file)}, "shareImageDataArray");
  // A leftover list from an earlier share. The launch must drop it, not merge it: afterwards the
  // delegate holds just report.pdf and this key is gone.
  ns::UserDefaults::standardUserDefaults()->setObject_forKey(ns::Array{ns::Value("file:///elsewhere.txt")},
                                                             "oldShareImageDataArray");

  auto delegate = launch(true);
  ASSERT_TRUE(delegate);
  ASSERT_TRUE(delegate->main());
  EXPECT_FALSE(shared->boolForKey("newShare"));
  // The feature guide has not run: the files wait for it.
  EXPECT_TRUE(delegate->openShareFileView());
  EXPECT_EQ(delegate->sharedUrlAry(), std::vector<std::string>{"file://" + file});
  EXPECT_TRUE(ns::UserDefaults::standardUserDefaults()->objectForKey("oldShareImageDataArray").isNil());
}

}  // namespace

namespace {

TEST_F(LaunchFixture, TheCloudEditionsFirstStartOfABuildShowsTheGuidePagesFirst) {
  writeLaunchConfig(true);
  // A stored version other than this build's is what brings the guide up; the cases above store
  // the current one to keep it away.
  ns::UserDefaults::standardUserDefaults()->setObject_forKey(ns::Value("811"), "CFBundleVersion");
  auto delegate = launch(false);
  ASSERT_TRUE(delegate);
  auto guide = std::dynamic_pointer_cast<PXDGuidePageViewController>(delegate->window()->rootViewController());
  ASSERT_TRUE(guide);
  EXPECT_FALSE(delegate->LoginController());
  EXPECT_FALSE(delegate->isLaunching());

  // Leaving the guide is what leads on to sign-in. The drain lets queued work run before the
  // screen is checked, and by then the current build must be stored, so the guide is not due
  // again.
  guide->appDelegatePresentView();
  ns::RunLoop::main().drain();
  EXPECT_TRUE(shownSignInScreen(*delegate));
  EXPECT_EQ(ns::UserDefaults::standardUserDefaults()->objectForKey("CFBundleVersion"),
            ns::Value(launchtest::kBuildVersion));
  EXPECT_FALSE(PXDGuidePageViewController::shouldShowForThisBuild());
}

}  // namespace
