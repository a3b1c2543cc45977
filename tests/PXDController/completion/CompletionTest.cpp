// An accepted sign-in on the sign-in screen up to the data store's
// hand-over: which ways reach it and with which session, the security-device
// code, the terms of use, and the ways that stop with the busy state ended.
#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <optional>
#include <string>

#include "newgen/store/PXDUserPathManager.h"
#include "platform/foundation/File.h"
#include "platform/uikit/TextView.h"
#include "tests/PXDController/completion/CompletionFixture.h"

namespace {

using Settings = corvane::test::TestCorvane::CertifySettings;

// ---- ways that need nothing from the user

struct DirectCase {
  const char* name;
  const char* thirdAuthId;
  std::optional<bool> agreed;      // the record's "agreedtotermsofuse"
  std::optional<bool> secondAuth;  // the record's "needsecondauth"
  bool autoPop = false;
  std::optional<long> brandingErrcode;
  // What the store keeps as the customer's authentication type.
  std::optional<std::string> customerAuthType;
  bool asksBranding = false;
};

void PrintTo(const DirectCase& c, std::ostream* os) { *os << c.name; }

class DirectCompletionTest : public CompletionFixture, public testing::WithParamInterface<DirectCase> {};

TEST_P(DirectCompletionTest, HandsTheAcceptedSessionOver) {
  const DirectCase& c = GetParam();
  Settings settings = certify();
  if (c.agreed) settings.agreedTermsOfUse = {{"alice", *c.agreed}};
  if (c.secondAuth) settings.needSecondAuth = {{"alice", *c.secondAuth}};
  settings.autoPopUserAgreement = c.autoPop;
  settings.agreementText = "条款";
  settings.brandingErrcode = c.brandingErrcode;
  server().addCertifyResources(settings);
  useThirdAuthId(c.thirdAuthId);

  acceptSignIn();
  waitForEnd();

  expectSessionOfAnswer();
  EXPECT_EQ(screen_->appID(), *c.thirdAuthId ? std::optional<std::string>(c.thirdAuthId) : std::nullopt);
  EXPECT_EQ(store().sCustomerAuthTypeID(), c.customerAuthType);
  EXPECT_EQ(store().sPName(), server().organisation().userByAccount("alice")->name);
  EXPECT_EQ(store().sPAccount(), std::string("alice"));
  ASSERT_TRUE(store().userMessage());
  EXPECT_EQ(store().userMessage()->get("account").stringValue(), "alice");
  // The record was asked for with the accepted session, not a stored one.
  ASSERT_EQ(calls("/user", "get"), 1u);
  EXPECT_EQ(korp().requestsFor("/user", "get").front().queryValue("tokenid"), aliceToken_);
  EXPECT_EQ(calls("/config", "getoemconfigbysection"), c.asksBranding ? 1u : 0u);
  EXPECT_EQ(calls("/user", "agreedtotermsofuse"), 0u);
  EXPECT_EQ(calls("/auth1", "validatesecuritydevice"), 0u);
  EXPECT_FALSE(shownDialog());
  EXPECT_FALSE(screen_->agreementView());
  EXPECT_FALSE(ui::Automation::findOrNull(ui::ViewQuery::text("同意并打开")));
  EXPECT_TRUE(notices().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, DirectCompletionTest,
    testing::Values(
        DirectCase{"Plain", "", std::nullopt, std::nullopt, false, std::nullopt, std::nullopt, false},
        DirectCase{"TermsAlreadyAccepted", "", true, std::nullopt, true, std::nullopt, std::nullopt, false},
        DirectCase{"SecurityDeviceKindWithoutDeviceCheck", "plvrk", std::nullopt, false, false, std::nullopt,
                   std::string("plvrk"), false},
        DirectCase{"DeviceCheckAskedByAnotherKind", "cas", std::nullopt, true, false, std::nullopt, std::nullopt,
                   false},
        DirectCase{"TermsNotPoppingUp", "", false, std::nullopt, false, std::nullopt, std::nullopt, true},
        DirectCase{"BrandingNotOffered501002", "", false, std::nullopt, true, 501002, std::nullopt, true},
        DirectCase{"BrandingNotOffered400003", "", false, std::nullopt, true, 400003, std::nullopt, true},
        DirectCase{"DeviceKindWithTermsNotOffered", "plvrk", false, false, true, 501002, std::string("plvrk"),
                   true}),
    [](const testing::TestParamInfo<DirectCase>& info) { return std::string(info.param.name); });

TEST_F(CompletionFixture, AScreenPresentedOverAnotherGoesOnceHandedOver) {
  server().addCertifyResources(certify());
  auto below = std::make_shared<ui::ViewController>();
  window_->setRootViewController(below);
  screen_ = PXDLoginController::initWithAnimation_thirdAuth(false, ns::Dictionary{});
  auto navigation = ui::NavigationController::initWithRootViewController(screen_);
  navigation->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
  below->presentViewController_animated_completion(navigation, false, nullptr);
  ui::Automation::finishAnimations();
  ASSERT_EQ(below->presentedViewController(), navigation);

  acceptSignIn();
  waitForEnd();
  ui::Automation::finishAnimations();
  expectSessionOfAnswer();
  EXPECT_EQ(below->presentedViewController(), nullptr);
}

// ---- the security-device code

class SecurityDeviceCompletionTest : public CompletionFixture {
 protected:
  void SetUp() override {
    CompletionFixture::SetUp();
    Settings settings = certify();
    settings.needSecondAuth = {{"alice", true}};
    server().addCertifyResources(settings);
    useThirdAuthId("plvrk");
  }
};

TEST_F(SecurityDeviceCompletionTest, TheRightCodeTakesTheDialogAwayAndSignsIn) {
  acceptSignIn();
  ASSERT_TRUE(shownDialog());
  // The dialog covers the window's root screen, over the busy screen.
  EXPECT_EQ(shownDialog()->view(), window_->rootViewController()->view());
  EXPECT_TRUE(busy());
  EXPECT_FALSE(handedOver());
  EXPECT_EQ(store().sCustomerAuthTypeID(), std::string("plvrk"));

  enterDeviceCode(kDeviceCode);
  waitForEnd();

  auto checks = korp().requestsFor("/auth1", "validatesecuritydevice");
  ASSERT_EQ(checks.size(), 1u);
  EXPECT_EQ(checks[0].json["thirdpartyid"].stringValue(), "plvrk");
  EXPECT_EQ(checks[0].json["params"]["account"].stringValue(), "alice");
  EXPECT_EQ(checks[0].json["params"]["key"].stringValue(), kDeviceCode);
  EXPECT_FALSE(shownDialog());
  EXPECT_FALSE(ui::Automation::findOrNull(ui::ViewQuery::withTag(PXDMyDefineSecondCertifyView::kCoverTag)));
  expectSessionOfAnswer();
  EXPECT_EQ(store().sCustomerAuthTypeID(), std::string("plvrk"));
  EXPECT_TRUE(notices().empty());
}

TEST_F(SecurityDeviceCompletionTest, AWrongCodeSaysSoAfterAMomentAndTheDialogStaysForAnotherTry) {
  acceptSignIn();
  ASSERT_TRUE(shownDialog());

  enterDeviceCode("111111");
  ui::Automation::settle();
  EXPECT_FALSE(busy());
  EXPECT_TRUE(shownDialog());
  EXPECT_TRUE(notices().empty());
  ns::Clock::advance(PXDLoginController::kAlertMessageDelay);
  EXPECT_EQ(notices(), std::vector<std::string>{"令牌验证码错误！|哭脸"});
  EXPECT_FALSE(handedOver());
  EXPECT_FALSE(store().sFlagIsLogin());

  enterDeviceCode(kDeviceCode);
  waitFor([&] { return handedOver(); });
  ns::RunLoop::main().drain();
  EXPECT_EQ(calls("/auth1", "validatesecuritydevice"), 2u);
  EXPECT_FALSE(shownDialog());
  expectSessionOfAnswer();
}

TEST_F(SecurityDeviceCompletionTest, NoAnswerToTheCheckShowsNothingAndKeepsTheDialog) {
  korp().answerError("/auth1", "validatesecuritydevice", 500, 500001, "down");
  acceptSignIn();
  ASSERT_TRUE(shownDialog());
  enterDeviceCode(kDeviceCode);
  ui::Automation::settle();
  ns::Clock::advance(PXDLoginController::kAlertMessageDelay);
  EXPECT_TRUE(shownDialog());
  EXPECT_FALSE(busy());
  for (const std::string& notice : notices()) EXPECT_EQ(notice.find("令牌验证码错误"), std::string::npos) << notice;
  EXPECT_FALSE(handedOver());
}

TEST_F(SecurityDeviceCompletionTest, CancelEndsTheBusyStateWithoutSigningIn) {
  acceptSignIn();
  ASSERT_TRUE(shownDialog());
  ui::Automation::tap(ui::ViewQuery::text("取消"));
  ui::Automation::settle();
  EXPECT_FALSE(shownDialog());
  EXPECT_EQ(calls("/auth1", "validatesecuritydevice"), 0u);
  expectNotSignedIn();
}

// ---- the terms of use

class TermsCompletionTest : public CompletionFixture {
 protected:
  void useTerms(const std::string& text, const std::string& result = "ok") {
    Settings settings = certify();
    settings.agreedTermsOfUse = {{"alice", false}};
    settings.autoPopUserAgreement = true;
    settings.agreementText = text;
    settings.agreementResult = result;
    server().addCertifyResources(settings);
  }
  // Until the terms page is up.
  void waitForTerms() {
    waitFor([&] { return screen_->agreementView() != nullptr || !busy(); });
    ui::Automation::settle();
  }
};

TEST_F(TermsCompletionTest, TheTermsCoverTheScreenAndAcceptingSignsIn) {
  useTerms("第一条 使用规则");
  acceptSignIn();
  waitForTerms();
  ASSERT_TRUE(screen_->agreementView());
  EXPECT_TRUE(busy());
  EXPECT_FALSE(handedOver());
  // The branding call carried the accepted session before the store had it.
  auto branding = korp().requestsFor("/config", "getoemconfigbysection");
  ASSERT_EQ(branding.size(), 1u);
  EXPECT_EQ(branding[0].queryValue("tokenid"), aliceToken_);
  EXPECT_FALSE(store().sFlagIsLogin());

  auto page = screen_->agreementView();
  EXPECT_EQ(page->frame(), screen_->view()->frame());
  EXPECT_EQ(page->superview(), screen_->view());
  EXPECT_EQ(ui::Automation::find(ui::ViewQuery::text("用户协议"))->frame(), ui::RectMake(0, 20, 375, 40));
  // Title, text and button, in this order.
  ASSERT_EQ(page->subviews().size(), 3u);
  EXPECT_EQ(page->subviews()[0], ui::Automation::find(ui::ViewQuery::text("用户协议")));
  auto terms = std::dynamic_pointer_cast<ui::TextView>(page->subviews()[1]);
  ASSERT_TRUE(terms);
  EXPECT_EQ(terms->frame(), ui::RectMake(0, 64, 375, 667 - 64 - 50));
  ASSERT_TRUE(terms->attributedText());
  EXPECT_EQ(terms->attributedText()->string(), "第一条 使用规则");
  // The text cannot be edited.
  EXPECT_THROW(ui::Automation::typeText(terms, "x"), ui::AutomationError);
  EXPECT_EQ(terms->attributedText()->string(), "第一条 使用规则");
  auto agree = ui::Automation::find(ui::ViewQuery::text("同意并打开"));
  EXPECT_EQ(page->subviews()[2], agree);
  EXPECT_EQ(agree->frame(), ui::RectMake(0, 617, 375, 50));

  ui::Automation::tap(agree);
  waitForEnd();

  ASSERT_EQ(calls("/user", "agreedtotermsofuse"), 1u);
  EXPECT_EQ(korp().requestsFor("/user", "agreedtotermsofuse").front().queryValue("tokenid"), aliceToken_);
  EXPECT_FALSE(screen_->agreementView());
  EXPECT_FALSE(page->superview());
  EXPECT_FALSE(screen_->needShowAgreement());
  expectSessionOfAnswer();
}

TEST_F(TermsCompletionTest, AnAcceptanceNotRecordedLeavesThePageForAnotherPress) {
  useTerms("条款", "pending");
  acceptSignIn();
  waitForTerms();
  ASSERT_TRUE(screen_->agreementView());
  ui::Automation::tap(ui::ViewQuery::text("同意并打开"));
  waitFor([&] { return calls("/user", "agreedtotermsofuse") == 1; });
  // The answer has come once the button works again.
  waitFor([&] {
    ns::RunLoop::main().drain();
    auto agree = ui::Automation::findOrNull(ui::ViewQuery::text("同意并打开"));
    return agree && std::static_pointer_cast<ui::Button>(agree)->isEnabled();
  });
  EXPECT_TRUE(screen_->agreementView());
  EXPECT_FALSE(handedOver());
  EXPECT_FALSE(store().sFlagIsLogin());
  // Nothing is told: the page is there for another press.
  ui::Automation::settle();
  EXPECT_TRUE(notices().empty()) << testing::PrintToString(notices());
  EXPECT_TRUE(alertMessage().empty()) << alertMessage();
  ui::Automation::tap(ui::ViewQuery::text("同意并打开"));
  waitFor([&] { return calls("/user", "agreedtotermsofuse") == 2; });
}

// An acceptance refused under a 200 takes no consent: the page stays, and
// nothing is told (the check reads only a failed exchange).
TEST_F(TermsCompletionTest, AnAcceptanceRefusedUnder200LeavesThePageAndTellsNothing) {
  useTerms("条款");
  korp().answerJSON("/user", "agreedtotermsofuse",
                    ns::Value(ns::Dictionary{{"errcode", 403002}, {"errmsg", "权限不足"}}));
  acceptSignIn();
  waitForTerms();
  ASSERT_TRUE(screen_->agreementView());
  ui::Automation::tap(ui::ViewQuery::text("同意并打开"));
  waitFor([&] {
    ns::RunLoop::main().drain();
    auto agree = ui::Automation::findOrNull(ui::ViewQuery::text("同意并打开"));
    return calls("/user", "agreedtotermsofuse") == 1 && agree && std::static_pointer_cast<ui::Button>(agree)->isEnabled();
  });
  ui::Automation::settle();
  EXPECT_TRUE(screen_->agreementView());
  EXPECT_FALSE(handedOver());
  EXPECT_TRUE(notices().empty()) << testing::PrintToString(notices());
  EXPECT_TRUE(alertMessage().empty()) << alertMessage();
}

TEST_F(TermsCompletionTest, TermsToShowWithoutTextStopTheSignIn) {
  useTerms("");
  acceptSignIn();
  waitForEnd();
  EXPECT_EQ(calls("/config", "getoemconfigbysection"), 1u);
  EXPECT_FALSE(screen_->agreementView());
  expectNotSignedIn();
}

// ---- ways that stop short of the hand-over

// A configuration or a user record that does not come ends the busy state
// and is told once: by the request's check where it tells the failure, else
// as the sign-in's failure. Nothing is stored, and no record is asked
// without a configuration.
enum class MissingAnswer { Failed, Page, Empty, ErrcodeUnder200 };

struct MissingCase {
  const char* name;
  bool configuration;  // "/auth1 getconfig", else "/user get"
  MissingAnswer answer;
  const char* told;
};

void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }

class MissingAnswerTest : public CompletionFixture, public testing::WithParamInterface<MissingCase> {};

TEST_P(MissingAnswerTest, EndsTheBusyStateAndIsToldOnce) {
  using corvane::test::ServerRequest;
  using corvane::test::ServerResponse;
  const MissingCase& c = GetParam();
  server().addCertifyResources(certify());
  const char* resource = c.configuration ? "/auth1" : "/user";
  const char* method = c.configuration ? "getconfig" : "get";
  switch (c.answer) {
    case MissingAnswer::Failed: korp().answerError(resource, method, 500, 500001, "down"); break;
    case MissingAnswer::Page:
      korp().on(resource, method, [](const ServerRequest&, ServerResponse& out) {
        out.text("<html>portal</html>", "text/html", 200);
      });
      break;
    case MissingAnswer::Empty:
      korp().on(resource, method, [](const ServerRequest&, ServerResponse& out) { out.text("", "application/json", 200); });
      break;
    case MissingAnswer::ErrcodeUnder200:
      korp().answerJSON(resource, method, ns::Value(ns::Dictionary{{"errcode", 403001}, {"errmsg", "拒绝"}}));
      break;
  }
  acceptSignIn();
  waitForEnd();
  ns::RunLoop::main().drain();
  ui::Automation::finishAnimations();
  expectNotSignedIn();
  EXPECT_EQ(store().userMessage(), std::nullopt);
  if (c.configuration) EXPECT_EQ(calls("/user", "get"), 0u);
  EXPECT_EQ(notices(), std::vector<std::string>{c.told});
  EXPECT_EQ(alertMessage(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Answers, MissingAnswerTest,
    testing::Values(MissingCase{"ConfigurationFailed", true, MissingAnswer::Failed, "无法连接服务器|哭脸"},
                    MissingCase{"ConfigurationAPage", true, MissingAnswer::Page, "登录失败|哭脸"},
                    MissingCase{"ConfigurationEmpty", true, MissingAnswer::Empty, "登录失败|哭脸"},
                    MissingCase{"RecordFailed", false, MissingAnswer::Failed, "登录失败|哭脸"},
                    MissingCase{"RecordAPage", false, MissingAnswer::Page, "服务器状态异常，请稍后重试|哭脸"},
                    MissingCase{"RecordRefusedUnder200", false, MissingAnswer::ErrcodeUnder200, "登录失败|哭脸"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CompletionFixture, AFailedBrandingRequestEndsTheBusyState) {
  Settings settings = certify();
  settings.agreedTermsOfUse = {{"alice", false}};
  server().addCertifyResources(settings);
  korp().answerError("/config", "getoemconfigbysection", 500, 500001, "down");
  acceptSignIn();
  waitForEnd();
  expectNotSignedIn();
  EXPECT_EQ(calls("/config", "getoemconfigbysection"), 1u);
  EXPECT_FALSE(screen_->agreementView());
}

TEST_F(CompletionFixture, AHandOverTheStoreCannotCompleteEndsTheBusyState) {
  server().addCertifyResources(certify());
  // The screen's own configuration request is answered; the store's check
  // at the hand-over is not.
  auto answered = std::make_shared<std::atomic<int>>(0);
  const ns::Value config(server().serverConfig());
  korp().on("/auth1", "getconfig", [answered, config](const corvane::test::ServerRequest&,
                                                      corvane::test::ServerResponse& out) {
    if (answered->fetch_add(1) == 0) return out.json(config);
    out.error(500, 500001, "down");
  });
  acceptSignIn();
  waitForEnd();
  EXPECT_GE(calls("/auth1", "getconfig"), 2u);
  expectNotSignedIn();
  // The screen stays where it was.
  EXPECT_EQ(window_->rootViewController()->childViewControllers().front(), screen_);
}

}  // namespace

// ---- the whole road: from the sign-in button to the main interface

struct RoadCase {
  const char* name;
  const char* thirdAuthId;
  bool deviceCode;  // the record asks for the security-device code
  bool terms;       // the record asks for the terms of use, which pop up
};

void PrintTo(const RoadCase& c, std::ostream* os) { *os << c.name; }

class SignInButtonRoadTest : public CompletionFixture, public testing::WithParamInterface<RoadCase> {
 protected:
  // A screen that asks for the sign-in modes when it appears, as the shell
  // shows it, once the server's configuration has been applied.
  void showForSignIn() {
    store().setIsNewBigVersion(true);
    store().setIsShowedVersionUpdateMessage(true);
    screen_ = PXDLoginController::initWithAnimation_thirdAuth(false, ns::Dictionary{});
    window_->setRootViewController(ui::NavigationController::initWithRootViewController(screen_));
    ui::Automation::settle();
    waitFor([&] { return screen_->canChangeLogin(); });
    ui::Automation::settle();
  }
};

TEST_P(SignInButtonRoadTest, TheSignInButtonEndsInTheMainInterface) {
  const RoadCase& c = GetParam();
  Settings settings = certify();
  if (c.deviceCode) settings.needSecondAuth = {{"alice", true}};
  if (c.terms) {
    settings.agreedTermsOfUse = {{"alice", false}};
    settings.autoPopUserAgreement = true;
    settings.agreementText = "条款";
  }
  server().addCertifyResources(settings);
  useThirdAuthId(c.thirdAuthId);
  showForSignIn();
  korp().clearRequests();
  world_.recorded.clear();

  // The field may hold a saved account already.
  ui::Automation::deleteBackward(screen_->textFieldAccount(), screen_->textFieldAccount()->text().size());
  ui::Automation::typeText(screen_->textFieldAccount(), "alice");
  ui::Automation::typeText(screen_->textFieldPassword(), corvane::test::Organisation::kDefaultTestPassword);
  ui::Automation::tap(screen_->buttonLogin());
  if (c.deviceCode) {
    waitFor([&] { return shownDialog() != nullptr || !busy(); });
    ASSERT_TRUE(shownDialog());
    enterDeviceCode(kDeviceCode);
  }
  if (c.terms) {
    waitFor([&] { return screen_->agreementView() != nullptr || !busy(); });
    ui::Automation::settle();
    ui::Automation::tap(ui::ViewQuery::text("同意并打开"));
  }
  waitForEnd();

  ASSERT_TRUE(handedOver());
  waitForTokenRefresh();
  EXPECT_EQ(korp().requestsFor("/auth1", "getnew").size(), 1u);
  // The session handed over is the one the server gave this sign-in.
  ASSERT_TRUE(store().sTokenId());
  auto user = server().organisation().userForToken(*store().sTokenId());
  ASSERT_TRUE(user);
  EXPECT_EQ(user->account, "alice");
  EXPECT_EQ(store().sUserId(), user->id);
  EXPECT_TRUE(store().sFlagIsLogin());
  EXPECT_EQ(calls("/auth1", "validatesecuritydevice"), c.deviceCode ? 1u : 0u);
  EXPECT_EQ(calls("/user", "agreedtotermsofuse"), c.terms ? 1u : 0u);
  // What was typed as password stays out of the settings file.
  auto settingsFile = ns::File::readText(PXDUserPathManager::getUserInfoURL().path());
  ASSERT_TRUE(settingsFile);
  EXPECT_NE(settingsFile->find(*store().sUserId()), std::string::npos);
  EXPECT_EQ(settingsFile->find(corvane::test::Organisation::kDefaultTestPassword), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Ways, SignInButtonRoadTest,
                         testing::Values(RoadCase{"Plain", "", false, false},
                                         RoadCase{"SecurityDevice", "plvrk", true, false},
                                         RoadCase{"Terms", "", false, true},
                                         RoadCase{"SecurityDeviceThenTerms", "plvrk", true, true}),
                         [](const testing::TestParamInfo<RoadCase>& info) { return std::string(info.param.name); });
