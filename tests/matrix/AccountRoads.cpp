// The account roads a person takes through the screens of each generation,
// for the fault matrix: a sign-in that meets every check the server can ask
// for on the way (the image code, the code sent by SMS, the security
// device's code, the terms of use), in the sign-in suites' own worlds.
#include <algorithm>
#include <set>

#include "PXDController/PXD_LoginModule/PXDLoginValidcodeViewController.h"
#include "common/views/PXDRetainAlertView.h"
#include "newgen/store/PXDDataErrorPerformer.h"
#include "oldgen/request/KMRequestManager.h"
#include "oldgen/store/KMDataErrorPerformer.h"
#include "platform/foundation/URLSessionTask.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ListAutomation.h"
#include "tests/PXDController/login/LoginScreenFixture.h"
#include "tests/matrix/Roads.h"
#include "tests/newgen/session/RecordingTargets.h"
#include "oldgen/screens/login/KMChangePasswordViewController.h"
#include "tests/PXDController/changepassword/ChangePasswordScreenFixture.h"
#include "tests/common/views/ViewFixture.h"
#include "tests/newgen/signout/SignOutFixture.h"
#include "tests/oldgen/login/OldPasswordRequestsFixture.h"
#include "tests/oldgen/login/KMLoginScreenFixture.h"
#include "tests/oldgen/settings/OldSettingsFixture.h"
#include "PXDController/PXD_LoginModule/PXDAuthorizedLoginView.h"
#include "oldgen/screens/login/AuthorizedLoginView.h"
#include "platform/foundation/URL.h"
#include "tests/PXDController/handover/HandOverFixture.h"
#include "tests/PXDController/web/WebScreenFixture.h"
#include "oldgen/screens/login/KMOAuthViewController.h"
#include "platform/webkit/HTTPCookieStorage.h"
#include "platform/uikit/Application.h"
#include "tests/PXDController/browser/BrowserFixture.h"
#include "tests/oldgen/screens/browser/OldBrowserFixture.h"

namespace corvane::test {

// A namespace of their own: the matrix files are built as one.
namespace accountroads {

using Certify = TestCorvane::CertifySettings;
using SignInChecks = TestCorvane::SignInSettings;

constexpr const char* kDeviceCode = "246810";
constexpr const char* kTermsText = "使用条款全文";

// The texts of the labels shown in a view, as a person reads them.
void labelTexts(const ui::ViewPtr& view, std::set<std::string>& out) {
  if (!view || !ui::Automation::isShown(*view)) return;
  if (auto label = std::dynamic_pointer_cast<ui::Label>(view); label && !label->text().empty())
    out.insert(label->text());
  for (const auto& sub : view->subviews()) labelTexts(sub, out);
}

std::set<std::string> windowTexts() {
  std::set<std::string> now;
  for (const auto& window : ui::Application::sharedApplication().windows()) labelTexts(window, now);
  return now;
}

// The methods the service was asked, in order, for a report.
std::string askedOf(const TestServer& server) {
  std::string out;
  for (const auto& r : server.requests()) out += (out.empty() ? "" : " ") + r.apiMethod();
  return out;
}

std::string joinedTitles(const std::vector<std::string>& titles) {
  std::string out;
  for (const auto& t : titles) out += (out.empty() ? "" : "/") + t;
  return out;
}

// What came on screen since a road started, as a person reads it: each
// text once, as it shows (a toast goes again after a while), the road's own
// steps left out; an alert is read and closed with its first button.
class ScreenWatch {
 public:
  explicit ScreenWatch(std::set<std::string> steps = {}) : steps_(std::move(steps)) {}
  void begin() { before_ = windowTexts(); }
  void look() {
    for (const auto& t : windowTexts())
      if (!before_.count(t) && !steps_.count(t) && seen_.insert(t).second) told_.push_back(t);
  }
  // The main queue's work and its animations run, the screen is read, and
  // an alert is read and closed: then whether the road is at rest (only once
  // too many came); nothing while no alert was up.
  std::optional<bool> closeAlert() {
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
    look();
    const auto buttons = ui::ListAutomation::alertButtonTitles();
    if (buttons.empty()) return std::nullopt;
    told_.push_back("alert: " + joinedTitles(buttons));
    if (++alerts_ > kMostAlerts) return true;
    ui::ListAutomation::pickAlertButton(buttons.front());
    return false;
  }
  const std::vector<std::string>& told() const { return told_; }

 private:
  static constexpr int kMostAlerts = 5;
  std::set<std::string> steps_, before_, seen_;
  std::vector<std::string> told_;
  int alerts_ = 0;
};

// What the server asks of the account on the way in: an image code from the
// first try, the security device's code and the terms of use, each through
// its own screen.
Certify everyCheck(const std::string& account) {
  Certify certify;
  certify.deviceCodes = {{account, kDeviceCode}};
  certify.needSecondAuth = {{account, true}};
  certify.agreedTermsOfUse = {{account, false}};
  certify.autoPopUserAgreement = true;
  certify.agreementText = kTermsText;
  return certify;
}

ns::Dictionary everyCheckConfiguration(bool sms, bool imageCode) {
  if (sms) return ns::Dictionary{{"dualfactor_auth_server_status", ns::Dictionary{{"auth_by_sms", true}}}};
  ns::Dictionary changes{
      {"thirdauth", ns::Dictionary{{"id", "plvrk"}, {"config", ns::Dictionary{{"hideThirdLogin", true}}}}}};
  if (imageCode) changes.set("vcode_login_config", ns::Dictionary{{"isenable", true}, {"passwderrcnt", 0}});
  return changes;
}

ns::Data codePicture() { return ui::ImagePNGRepresentation(ui::Image::imageWithColor(ui::Color::blackColor(), {6, 3})); }

// The new sign-in screen's suites' world, set up as their second-factor
// suite sets it up, the hand-over recorded.
class NewEveryCheckWorld : public LoginScreenFixture {
 public:
  NewEveryCheckWorld() {
    SetUp();
    targets_ = std::make_unique<RecordingTargets>(world_);
    addSessionResources(server());
    server().addPermissionAndMessageResources();
    server().addImageCodeResources({codePicture()});
    store().setSFlagIsLogin(false);
  }
  ~NewEveryCheckWorld() override {
    TearDown();
    targets_.reset();
  }
  void TestBody() override {}
  using LoginScreenFixture::isBusy;
  using LoginScreenFixture::korp;
  using LoginScreenFixture::notices;
  using LoginScreenFixture::screen_;
  using LoginScreenFixture::server;
  using LoginScreenFixture::show;
  using LoginScreenFixture::store;
  using LoginScreenFixture::typeCredentials;
  static constexpr const char* kAccount = kAlice;
  static constexpr const char* kPassword = kAlicePassword;

  TestCorvane& corvane() { return server(); }
  bool handedOver() { return world_.recorded.count("app.presentMain") > 0; }
  bool inFlight() const { return !PXDRequestManager::sharedManager()->requests().empty(); }
  // The code screen the SMS code is typed on, while it is up.
  std::shared_ptr<PXDLoginValidcodeViewController> codePage() const {
    auto presented = navigation_ ? navigation_->presentedViewController() : nullptr;
    return presented ? screen_->loginValidcodeVC() : nullptr;
  }
  static std::shared_ptr<ui::View> deviceKeyField() {
    return ui::Automation::findOrNull(ui::ViewQuery::withTag(PXDMyDefineSecondCertifyView::kKeyFieldTag));
  }
  std::optional<std::string> sessionUser() {
    const std::string token = store().sTokenId().value_or("");
    const auto user = token.empty() ? std::nullopt : server().organisation().userForToken(token);
    return user ? std::optional(user->id) : std::nullopt;
  }
  std::string accountId() { return server().organisation().userByAccount(kAccount)->id; }

 private:
  TargetWorld world_;
  std::unique_ptr<RecordingTargets> targets_;
};

// The old sign-in screen's suites' world, as the old sign-in road has it.
class OldEveryCheckWorld : public KMLoginScreenFixture {
 public:
  OldEveryCheckWorld() {
    SetUp();
    // The store's own performer: what the old mappings tell shows on screen.
    KMBaseRequest::setPerformer(nullptr);
    corvane().addImageCodeResources({codePicture()});
  }
  ~OldEveryCheckWorld() override { TearDown(); }
  void TestBody() override {}
  using KMLoginScreenFixture::corvane;
  using KMLoginScreenFixture::isBusy;
  using KMLoginScreenFixture::kAccount;
  using KMLoginScreenFixture::kPassword;
  using KMLoginScreenFixture::notices;
  using KMLoginScreenFixture::performer;
  using KMLoginScreenFixture::screen_;
  using KMLoginScreenFixture::show;
  using KMLoginScreenFixture::store;
  using KMLoginScreenFixture::typeCredentials;

  bool handedOver() const { return shownTabs() != nullptr; }
  bool inFlight() const { return !KMRequestManager::sharedManager()->requests().empty(); }
  // The old sign-in has no code screen of its own.
  std::shared_ptr<PXDLoginValidcodeViewController> codePage() const { return nullptr; }
  static std::shared_ptr<ui::View> deviceKeyField() {
    return ui::Automation::findOrNull(ui::ViewQuery::withTag(MyDefineSecondCertifyView::kKeyFieldTag));
  }
  std::optional<std::string> sessionUser() {
    const std::string token = store().sTokenId().value_or("");
    const auto user = token.empty() ? std::nullopt : corvane().organisation().userForToken(token);
    return user ? std::optional(user->id) : std::nullopt;
  }
  std::string accountId() { return user_.id; }
};

// A person opens the sign-in screen, types the account, the password and
// the image code shown, taps the button, and answers each check on its own
// screen as it comes: the code sent by SMS (new generation), the security
// device's code, the terms of use. Done once the main interface shows with
// the account's own session.
template <class World>
class SignInThroughEveryCheck : public MatrixRoad {
  static constexpr bool kNew = std::is_same_v<World, NewEveryCheckWorld>;

 public:
  // The checks the server asks for: the code sent by SMS and nothing after
  // it; the image code alone (new generation); or the image code (old
  // generation), then the security device's code and the terms of use.
  enum class Checks { SmsCode, ImageCodeOnly, Every };
  explicit SignInThroughEveryCheck(Checks asked) {
    const bool bySms = asked == Checks::SmsCode;
    const bool imageCode = asked == Checks::ImageCodeOnly || (asked == Checks::Every && !kNew);
    SignInChecks checks;
    if (bySms)
      checks.codeAccounts.insert(World::kAccount);
    else if (imageCode)
      checks.imageCodeAfterFailures = 0;
    imageCodeText_ = checks.imageCodeText;
    smsCode_ = checks.sentCode;
    w_.corvane().setSignInSettings(checks);
    if (asked == Checks::Every) w_.corvane().addCertifyResources(everyCheck(World::kAccount));
    w_.corvane().setServerConfigChanges(everyCheckConfiguration(bySms, imageCode));
  }
  std::vector<MatrixService> services() override {
    return {{"korp", &w_.corvane().korp()}, {"vlsp", &w_.corvane().vlsp()}};
  }
  void start() override {
    w_.show();
    ui::Automation::finishAnimations();
    before_ = windowTexts();
  }
  bool settled() override {
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
    look();
    // An alert is read, then closed as a person closes it.
    if (const auto buttons = ui::ListAutomation::alertButtonTitles(); !buttons.empty()) {
      told_.push_back("alert: " + joinedTitles(buttons));
      if (++alerts_ > kMostAlerts) return true;
      const auto cancel = std::find(buttons.begin(), buttons.end(), "取消");
      ui::ListAutomation::pickAlertButton(cancel != buttons.end() ? *cancel : buttons.front());
      return false;
    }
    if (w_.handedOver()) return true;
    if (!tapped_) {
      // The screen is ready once its configuration came (and the image code
      // it asks for), or nothing more is on its way.
      const bool ready = w_.screen_->dicConfig() && (!w_.screen_->isShowVcode() || w_.screen_->vcodeInfoDic());
      if (!ready && ns::ActivityToken::liveCount() > 0 && told_.empty() && w_.notices().empty()) return false;
      // A saved account may stand in the field already.
      for (const auto& field : {w_.screen_->textFieldAccount(), w_.screen_->textFieldPassword()})
        ui::Automation::deleteBackward(field, field->text().size());
      w_.typeCredentials(World::kAccount, World::kPassword);
      if (w_.screen_->isShowVcode() && w_.screen_->textFieldVcode() &&
          ui::Automation::isShown(*w_.screen_->textFieldVcode()))
        ui::Automation::typeText(w_.screen_->textFieldVcode(), imageCodeText_);
      tapped_ = true;
      return !tap(w_.screen_->buttonLogin());
    }
    if (auto page = w_.codePage(); page && !smsTyped_) {
      smsTyped_ = true;
      ui::Automation::typeText(page->textFieldValidcode(), smsCode_);
      return !tap(page->verifyBtn());
    }
    if (auto field = World::deviceKeyField(); field && !deviceTyped_) {
      deviceTyped_ = true;
      ui::Automation::typeText(field, kDeviceCode);
      return !tap(ui::Automation::find(ui::ViewQuery::text("确认")));
    }
    if (auto agree = ui::Automation::findOrNull(ui::ViewQuery::text("同意并打开"))) {
      if (!agreed_) {
        agreed_ = true;
        return !tap(agree);
      }
      // The terms page is back for another try: the person is where they were.
      if (auto button = std::dynamic_pointer_cast<ui::Button>(agree); button && button->isEnabled()) return true;
    }
    // A refused step's request may stay on the live list; what the person
    // sees is the screen no longer busy.
    return !w_.isBusy();
  }
  RoadOutcome outcome() override {
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
    look();
    RoadOutcome out;
    out.toldDone = w_.handedOver() && w_.store().sFlagIsLogin();
    out.identical = w_.sessionUser() == w_.accountId() && w_.store().sUserId() == w_.accountId();
    for (const auto& notice : w_.notices()) out.texts.push_back(notice);
    if constexpr (!kNew)
      for (const auto& call : w_.performer().recorded())
        if (call.rfind("notice:", 0) == 0 || call.rfind("alert:", 0) == 0) out.texts.push_back(call);
    // What came on screen after the screen was up (the main interface's
    // own texts and the checks' own screens are no telling).
    if (!out.toldDone) out.texts.insert(out.texts.end(), told_.begin(), told_.end());
    out.state = std::string(tapped_ ? "tapped" : "not tapped") + (smsTyped_ ? ", SMS code typed" : "") +
                (deviceTyped_ ? ", device code typed" : "") + (agreed_ ? ", terms agreed" : "") +
                (w_.isBusy() ? ", busy" : "") + (w_.handedOver() ? ", main interface" : "") + ", told " +
                std::to_string(out.texts.size()) + (out.texts.empty() ? "" : ": " + out.texts.front()) +
                (blocked_.empty() ? "" : ", " + blocked_) + ", asked: " + askedOf(w_.corvane().korp());
    return out;
  }

 private:
  static constexpr int kMostAlerts = 5;
  // A tap as a person makes it; false when something lies over the button.
  bool tap(const std::shared_ptr<ui::View>& view) {
    try {
      if (auto button = std::dynamic_pointer_cast<ui::Button>(view); button && !button->isEnabled()) {
        blocked_ = "a disabled button";
        return false;
      }
      ui::Automation::tap(view);
      return true;
    } catch (const std::exception& covered) {
      blocked_ = covered.what();
      return false;
    }
  }
  // The texts that came on screen since it was up, each once, as they show
  // (a toast goes again after a while); those of the checks' own screens
  // are the road's steps, not a telling.
  void look() {
    static const std::set<std::string> steps = {"用户协议", kTermsText, "同意并打开", "输入验证码", "确认", "取消"};
    for (const auto& t : windowTexts())
      if (!before_.count(t) && !steps.count(t) && seen_.insert(t).second) told_.push_back(t);
  }

  World w_;
  std::string imageCodeText_, smsCode_;
  bool tapped_ = false, smsTyped_ = false, deviceTyped_ = false, agreed_ = false;
  int alerts_ = 0;
  std::set<std::string> before_, seen_;
  std::vector<std::string> told_;
  std::string blocked_;
};

// The settings screens' sign-out suites' worlds: a signed-in store, the
// settings screen shown.
class NewSignOutWorld : public SignOutFixture {
 public:
  NewSignOutWorld() { SetUp(); }
  ~NewSignOutWorld() override { TearDown(); }
  void TestBody() override {}
  using SignOutFixture::korp;
  using SignOutFixture::notices;
  using SignOutFixture::store;
  TestCorvane& corvane() { return server(); }
  void showSettings() {}
  bool ended() {
    return world_.recorded.indexOf("app.presentLogin YES YES") >= 0 || world_.recorded.indexOf("app.exit") >= 0;
  }
  std::string token() const { return token_; }
};

class OldSignOutWorld : public OldSettingsFixture {
 public:
  OldSignOutWorld() {
    SetUp();
    token_ = store().sTokenId().value_or("");
  }
  ~OldSignOutWorld() override { TearDown(); }
  void TestBody() override {}
  using OldSettingsFixture::corvane;
  using OldSettingsFixture::korp;
  using OldSettingsFixture::notices;
  using OldSettingsFixture::showSettings;
  using OldSettingsFixture::store;
  bool ended() { return services_->has("presentLogin YES YES") || services_->has("exit"); }
  std::string token() const { return token_; }

 private:
  std::string token_;
};

// A person signs out on the settings screen: the button, "确定" on the
// sheet. Done once the sign-in screen is back with no session on the
// device; the session's revocation is sent without waiting, as the sign-out
// sends it, so what the server still holds is no part of what is shown.
template <class World>
class SignOutOnTheSettings : public MatrixRoad {
 public:
  std::vector<MatrixService> services() override {
    return {{"korp", &w_.corvane().korp()}, {"vlsp", &w_.corvane().vlsp()}};
  }
  void start() override {
    w_.showSettings();
    ui::Automation::finishAnimations();
    before_ = windowTexts();
    ui::Automation::tap(ui::ViewQuery::text("退出登录"));
  }
  bool settled() override {
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
    look();
    if (const auto buttons = ui::ListAutomation::alertButtonTitles(); !buttons.empty()) {
      if (!confirmed_ && std::find(buttons.begin(), buttons.end(), "确定") != buttons.end()) {
        confirmed_ = true;
        ui::ListAutomation::pickAlertButton("确定");
        return false;
      }
      told_.push_back("alert: " + joinedTitles(buttons));
      if (++alerts_ > kMostAlerts) return true;
      ui::ListAutomation::pickAlertButton(buttons.front());
      return false;
    }
    if (!confirmed_) return true;
    return w_.ended() && ns::ActivityToken::liveCount() == 0;
  }
  RoadOutcome outcome() override {
    ns::RunLoop::main().drain();
    look();
    RoadOutcome out;
    out.toldDone = w_.ended();
    out.identical = !w_.store().sFlagIsLogin() && !w_.store().userMessage();
    for (const auto& notice : w_.notices()) out.texts.push_back(notice);
    out.texts.insert(out.texts.end(), told_.begin(), told_.end());
    const bool revoked = !w_.corvane().organisation().userForToken(w_.token());
    out.state = std::string(confirmed_ ? "confirmed" : "not confirmed") + (w_.ended() ? ", sign-in screen" : "") +
                (w_.store().sFlagIsLogin() ? ", still signed in" : "") + (revoked ? ", revoked" : ", not revoked");
    return out;
  }

 private:
  static constexpr int kMostAlerts = 5;
  void look() {
    for (const auto& t : windowTexts())
      if (!before_.count(t) && seen_.insert(t).second) told_.push_back(t);
  }
  World w_;
  bool confirmed_ = false;
  int alerts_ = 0;
  std::set<std::string> before_, seen_;
  std::vector<std::string> told_;
};

// The sign-out suites' worlds with the stores' own sign-out roads and
// performers, as a wipe order reaches them in use (a suite may have left
// its stand-ins in place).
class NewEraseWorld : public NewSignOutWorld {
 public:
  NewEraseWorld() { PXDDataErrorPerformer::sharedPerformer()->setSignOutRoads(nullptr); }
};

class OldEraseWorld : public OldSignOutWorld {
 public:
  OldEraseWorld() {
    KMDataErrorPerformer::sharedPerformer()->setSignOutRoads(nullptr);
    KMBaseRequest::setPerformer(nullptr);
    // The server takes the wipe's acknowledgement as the session's servers do.
    corvane().korp().on("/device", "onerasesuc", [](const ServerRequest&, ServerResponse& out) {
      out.json(ns::Value(ns::Dictionary{}));
    });
  }
};

// The server has ordered this device wiped: the next request of the
// session, the user record the launch refreshes, is answered with the
// order (401010). The device's data goes, the server is told the wipe is
// done, and the person is sent back to the sign-in screen, told why.
template <class World>
class RemoteErase : public MatrixRoad {
 public:
  std::vector<MatrixService> services() override {
    return {{"korp", &w_.corvane().korp()}, {"vlsp", &w_.corvane().vlsp()}};
  }
  void start() override {
    w_.showSettings();
    ui::Automation::finishAnimations();
    watch_.begin();
    w_.corvane().korp().answerError("/user", "get", 401, 401010, "device erased");
    w_.store().getAndSaveUserMessage();
  }
  bool settled() override {
    if (auto rest = watch_.closeAlert()) return *rest;
    return ns::ActivityToken::liveCount() == 0;
  }
  RoadOutcome outcome() override {
    ns::RunLoop::main().drain();
    watch_.look();
    RoadOutcome out;
    out.toldDone = w_.ended();
    out.identical = !w_.store().sFlagIsLogin() && !w_.store().userMessage();
    for (const auto& notice : w_.notices()) out.texts.push_back(notice);
    out.texts.insert(out.texts.end(), watch_.told().begin(), watch_.told().end());
    const bool acknowledged = !w_.corvane().korp().requestsFor("/device", "onerasesuc").empty();
    const bool revoked = !w_.corvane().organisation().userForToken(w_.token());
    out.state = std::string(w_.ended() ? "sign-in screen" : "settings") +
                (w_.store().sFlagIsLogin() ? ", still signed in" : ", signed out") +
                (acknowledged ? ", acknowledged" : ", not acknowledged") + (revoked ? ", revoked" : ", not revoked") +
                ", told " + std::to_string(out.texts.size()) + (out.texts.empty() ? "" : ": " + out.texts.front()) +
                ", asked: " + askedOf(w_.corvane().korp());
    return out;
  }

 private:
  World w_;
  ScreenWatch watch_;
};

// A client update the server offers: the check the sign-in and folder
// screens run finds a newer client, its prompt shows, "更新" is tapped, and
// the package's address the server names opens. Done once that address
// opened, and only it.
class UpdateDownload : public MatrixRoad {
 public:
  static constexpr const char* kPackageURL = "https://pkg.corvane.test/client-7.1.0.ipa";
  UpdateDownload() {
    w_.store().setIsShowedVersionUpdateMessage(false);
    w_.corvane().korp().answerJSON("/update", "check", ns::Value(ns::Dictionary{{"result", "optional"}}));
    w_.corvane().korp().answerJSON("/update", "download", ns::Value(ns::Dictionary{{"URL", kPackageURL}}));
    ui::Application::sharedApplication().clearOpenedURLs();
  }
  ~UpdateDownload() override {
    PXDRetainAlertView::sharedAlertView()->dismissAlertView();
    ui::Application::sharedApplication().clearOpenedURLs();
  }
  std::vector<MatrixService> services() override {
    return {{"korp", &w_.corvane().korp()}, {"vlsp", &w_.corvane().vlsp()}};
  }
  void start() override {
    watch_.begin();
    PXDData::checkVersionUpdateNew();
  }
  bool settled() override {
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
    watch_.look();
    if (auto update = ui::Automation::findOrNull(ui::ViewQuery::text("更新")); update && !tapped_) {
      tapped_ = true;
      ui::Automation::tap(update);
      return false;
    }
    if (ui::Automation::findOrNull(ui::ViewQuery::text("正在加载"))) return false;
    return ns::ActivityToken::liveCount() == 0;
  }
  RoadOutcome outcome() override {
    ns::RunLoop::main().drain();
    watch_.look();
    const std::vector<std::string> opened = ui::Application::sharedApplication().openedURLs();
    RoadOutcome out;
    out.toldDone = !opened.empty();
    out.identical = opened == std::vector<std::string>{kPackageURL};
    for (const auto& notice : w_.notices()) out.texts.push_back(notice);
    if (!out.toldDone) out.texts.insert(out.texts.end(), watch_.told().begin(), watch_.told().end());
    out.state = std::string(tapped_ ? "update tapped" : "no prompt") + ", " + std::to_string(opened.size()) +
                " opened, told " + std::to_string(out.texts.size()) +
                (out.texts.empty() ? "" : ": " + out.texts.front()) + ", asked: " + askedOf(w_.corvane().korp());
    return out;
  }

 private:
  NewSignOutWorld w_;
  bool tapped_ = false;
  // The prompt's own texts are the road's steps, not a telling.
  ScreenWatch watch_{{"更新", "否", "正在加载"}};
};

// The change-password screens' suites' worlds: alice remembered with her
// password, the screen presented from the window's root.
class NewPasswordWorld : public changepasswordtest::ChangePasswordScreenTest {
 public:
  NewPasswordWorld() { SetUp(); }
  ~NewPasswordWorld() override { TearDown(); }
  void TestBody() override {}
  using changepasswordtest::ChangePasswordScreenTest::button;
  using changepasswordtest::ChangePasswordScreenTest::open;
  using changepasswordtest::ChangePasswordScreenTest::passwordOf;
  using changepasswordtest::ChangePasswordScreenTest::server;
  using changepasswordtest::ChangePasswordScreenTest::type;
  TestCorvane& corvane() { return server(); }
  std::vector<std::string> told() { return shown().notices; }
  std::shared_ptr<ui::View> submit() { return button("submit"); }
  bool presented() { return services_->window->rootViewController()->presentedViewController() != nullptr; }
};

class OldPasswordWorld : public oldpasswordtest::OldPasswordRequestsFixture {
 public:
  OldPasswordWorld() {
    viewtest::usePhone(375, 667);
    SetUp();
    // The store's own performer: what the old mappings tell shows on screen.
    KMBaseRequest::setPerformer(nullptr);
    window_ = ui::Window::create();
    window_->setRootViewController(std::make_shared<ui::ViewController>());
    window_->makeKeyAndVisible();
    ui::Automation::settle();
    store().setSAccount(std::string("alice"));
    store().setSPwd(passwordOf("alice"));
  }
  ~OldPasswordWorld() override {
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
    ui::Automation::dismissKeyboard();
    if (window_->rootViewController()->presentedViewController())
      window_->rootViewController()->dismissViewControllerAnimated_completion(false, nullptr);
    ui::Automation::finishAnimations();
    screen_.reset();
    window_->setHidden(true);
    store().setSAccount(std::nullopt);
    store().setSPwd(std::nullopt);
    TearDown();
  }
  void TestBody() override {}
  using OldPasswordRequestsFixture::corvane;
  using OldPasswordRequestsFixture::passwordOf;
  void open() {
    screen_ = KMChangePasswordViewController::init();
    auto navigation = ui::NavigationController::initWithRootViewController(screen_);
    navigation->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
    window_->rootViewController()->presentViewController_animated_completion(navigation, true, nullptr);
    ui::Automation::finishAnimations();
    ns::RunLoop::main().drain();
  }
  void type(const std::string& id, const std::string& text) {
    for (const auto& f : screen_->textFieldArr())
      if (f->accessibilityIdentifier() == id) ui::Automation::typeText(f, text);
    ns::RunLoop::main().drain();
  }
  std::vector<std::string> told() { return notices(); }
  std::shared_ptr<ui::View> submit() { return screen_->submitButton(); }
  bool presented() { return window_->rootViewController()->presentedViewController() != nullptr; }

 private:
  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<KMChangePasswordViewController> screen_;
};

// A person changes the remembered account's password: the new one typed
// twice, the button, "确定" on the success's alert. Done once the success
// was shown and the server holds the new password.
template <class World>
class PasswordChange : public MatrixRoad {
 public:
  std::vector<MatrixService> services() override {
    return {{"korp", &w_.corvane().korp()}, {"vlsp", &w_.corvane().vlsp()}};
  }
  void start() override {
    w_.open();
    before_ = windowTexts();
  }
  bool settled() override {
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
    look();
    if (const auto buttons = ui::ListAutomation::alertButtonTitles(); !buttons.empty()) {
      if (!seen_.count(kSuccessText)) told_.push_back("alert: " + joinedTitles(buttons));
      if (++alerts_ > kMostAlerts) return true;
      ui::ListAutomation::pickAlertButton(buttons.front());
      return false;
    }
    if (!tapped_) {
      // Once what the screen asked as it opened is in, or it told something.
      if (ns::ActivityToken::liveCount() > 0 && told_.empty() && w_.told().empty()) return false;
      tapped_ = true;
      try {
        w_.type("newPassword", kNewPassword);
        w_.type("confirmPassword", kNewPassword);
        ui::Automation::tap(w_.submit());
      } catch (const std::exception& covered) {
        blocked_ = covered.what();
        return true;
      }
      return false;
    }
    return ns::ActivityToken::liveCount() == 0;
  }
  RoadOutcome outcome() override {
    ns::RunLoop::main().drain();
    look();
    RoadOutcome out;
    out.toldDone = seen_.count(kSuccessText) > 0;
    out.identical = w_.passwordOf("alice") == kNewPassword;
    out.texts = w_.told();
    for (const auto& t : told_)
      if (t != kSuccessText) out.texts.push_back(t);
    out.state = std::string(out.toldDone ? "success shown" : "no success") + (w_.presented() ? ", screen up" : "") +
                ", " + std::to_string(w_.corvane().korp().requestsFor("/auth1", "modifypassword").size()) +
                " changes sent" + (blocked_.empty() ? "" : ", " + blocked_) + ", asked: " + askedOf(w_.corvane().korp());
    return out;
  }

 private:
  static constexpr int kMostAlerts = 5;
  static constexpr const char* kNewPassword = "N3w-Passw0rd";
  static constexpr const char* kSuccessText = "密码修改成功！";
  void look() {
    for (const auto& t : windowTexts())
      if (!before_.count(t) && seen_.insert(t).second) told_.push_back(t);
  }
  World w_;
  bool tapped_ = false;
  int alerts_ = 0;
  std::set<std::string> before_, seen_;
  std::vector<std::string> told_;
  std::string blocked_;
};

// The hand-over suites' worlds: the store points at a server nobody answers
// on; the hand-over names a local Corvane over HTTPS that offers an outside
// party and knows its ticket for the account.
class NewHandOverWorld : public HandOverFixture {
 public:
  NewHandOverWorld() {
    SetUp();
    offerOutsideParty();
  }
  ~NewHandOverWorld() override {
    if (view_) view_->removeFromSuperview();
    TearDown();
  }
  void TestBody() override {}
  using HandOverFixture::notices;
  using HandOverFixture::store;
  TestCorvane& corvane() { return handOver(); }
  void lay() {
    view_ = PXDAuthorizedLoginView::initWithAuthRecieveURL(
        *ns::URL::URLWithString("other://open?" + serverPairs() + "&ticket=" + kTicket));
    window_->addSubview(view_);
  }
  std::shared_ptr<ui::Button> button() const { return view_->loginButton(); }
  bool handedOver() const { return services_->mainShown > 0; }
  // The shell was asked to go on in the old generation (recorded only).
  bool handedToTheOldGeneration() const { return services_->oldCalls > 0; }
  bool signedInOnTheHandOversServer() {
    return store().sFlagIsLogin() && store().sUserId() == aliceId_ && store().sIpAddress() == std::string("127.0.0.1") &&
           store().sPortKORP() == handOver().korp().port();
  }
  std::vector<std::string> told() { return notices(); }

 private:
  std::shared_ptr<PXDAuthorizedLoginView> view_;
};

class OldHandOverWorld : public KMLoginScreenFixture {
 public:
  static constexpr const char* kTicket = "TKT-old-4";
  OldHandOverWorld() {
    sec::TrustStore::shared().importAnchor(*ca_);
    SetUp();
    // The store's own performer: what the old mappings tell shows on screen.
    KMBaseRequest::setPerformer(nullptr);
    TestCorvane::CertifySettings certify;
    certify.thirdPartyId = "plvrk";
    certify.tickets = {{kTicket, kAccount}};
    corvane().addCertifyResources(certify);
    corvane().setServerConfigChanges(ns::Dictionary{{"thirdauth", ns::Dictionary{{"id", "plvrk"}}}});
    store().setSIpAddress(std::string("127.0.0.9"));
    store().setSPortKORP(store().sPortKORP() + 1000);
    store().setSAccount(std::string("previous"));
    store().setBackScheme(std::nullopt);
    store().setAuthorizedBackURL(std::nullopt);
    store().setCertifyCustomerMessageDic(std::nullopt);
    window_ = ui::Window::create();
    window_->makeKeyAndVisible();
    korp().clearRequests();
  }
  ~OldHandOverWorld() override {
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
    if (view_) view_->removeFromSuperview();
    window_->setHidden(true);
    ui::Application::sharedApplication().clearOpenedURLs();
    store().setCertifyCustomerMessageDic(std::nullopt);
    TearDown();
    sec::TrustStore::shared().removeAnchor(*ca_);
  }
  void TestBody() override {}
  using KMLoginScreenFixture::corvane;
  using KMLoginScreenFixture::notices;
  using KMLoginScreenFixture::store;
  TestCorvaneOptions serverOptions() const override {
    TestCorvaneOptions options = oldGenerationServer();
    options.https = true;
    return options;
  }
  void lay() {
    const std::string pairs = "ip=127.0.0.1&korpport=" + std::to_string(corvane().korp().port()) +
                              "&vlspport=" + std::to_string(corvane().vlsp().port());
    view_ = AuthorizedLoginView::initWithAuthRecieveURL(*ns::URL::URLWithString("other://open?" + pairs + "&ticket=" + kTicket));
    window_->addSubview(view_);
  }
  std::shared_ptr<ui::Button> button() const { return view_->loginButton(); }
  bool handedOver() const { return shownTabs() != nullptr; }
  bool handedToTheOldGeneration() const { return false; }
  bool signedInOnTheHandOversServer() {
    return store().sFlagIsLogin() && store().sUserId() == user_.id && store().sIpAddress() == std::string("127.0.0.1") &&
           store().sPortKORP() == corvane().korp().port();
  }
  std::vector<std::string> told() {
    std::vector<std::string> texts = notices();
    for (const auto& call : performer().recorded())
      if (call.rfind("notice:", 0) == 0 || call.rfind("alert:", 0) == 0) texts.push_back(call);
    return texts;
  }

 private:
  std::optional<sec::Certificate> ca_ = sec::Certificate::fromPEM(sharedTestCA().certificatePem());
  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<AuthorizedLoginView> view_;
};

// A person comes back from an outside party's sign-in with its ticket: the
// hand-over view shows, "授权登录" is tapped, the ticket is signed in with
// on the server the hand-over names. Done once the main interface shows with
// the account's session on that server.
template <class World>
class HandOverTicket : public MatrixRoad {
 public:
  std::vector<MatrixService> services() override {
    return {{"korp", &w_.corvane().korp()}, {"vlsp", &w_.corvane().vlsp()}};
  }
  void start() override {
    w_.lay();
    ui::Automation::finishAnimations();
    watch_.begin();
    ui::Automation::tap(w_.button());
  }
  bool settled() override {
    if (auto rest = watch_.closeAlert()) return *rest;
    if (w_.handedOver()) return ns::ActivityToken::liveCount() == 0;
    if (w_.handedToTheOldGeneration()) return true;
    return w_.button()->isEnabled() && ns::ActivityToken::liveCount() == 0;
  }
  RoadOutcome outcome() override {
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
    watch_.look();
    RoadOutcome out;
    out.toldDone = w_.handedOver() && w_.store().sFlagIsLogin();
    out.identical = w_.signedInOnTheHandOversServer();
    out.handedOn = w_.handedToTheOldGeneration();
    out.texts = w_.told();
    if (!out.toldDone) out.texts.insert(out.texts.end(), watch_.told().begin(), watch_.told().end());
    out.state = std::string(w_.handedOver()                 ? "main interface"
                            : w_.handedToTheOldGeneration() ? "handed to the old generation"
                                                            : "hand-over view") +
                (w_.store().sFlagIsLogin() ? ", signed in" : ", signed out") + ", told " +
                std::to_string(out.texts.size()) + (out.texts.empty() ? "" : ": " + out.texts.front()) +
                ", asked: " + askedOf(w_.corvane().korp());
    return out;
  }

 private:
  World w_;
  ScreenWatch watch_;
};

// The outside party's sign-in page of each generation, opened by the
// sign-in screen for an outside party whose kind and server version ask for
// the ticket sign-in, in the page suites' worlds.
class NewOAuthWorld : public WebScreenFixture {
 public:
  NewOAuthWorld() {
    SetUp();
    server().addCertifyResources(certify());
  }
  ~NewOAuthWorld() override { TearDown(); }
  void TestBody() override {}
  using WebScreenFixture::notices;
  using WebScreenFixture::store;
  TestCorvane& corvane() { return server(); }
  std::string account() const { return "alice"; }
  std::shared_ptr<PXDOAuthViewController> open() {
    // No version named: the kind takes the ticket sign-in.
    page_ = openOAuth("http://127.0.0.2/login", std::string("wisedu_sync"), std::nullopt, std::string("/done"),
                      std::nullopt);
    return page_;
  }
  bool handedOver() { return CompletionFixture::handedOver(); }
  bool signedIn() { return store().sFlagIsLogin() && store().sUserId() == aliceId_; }
  bool pageUp() const { return presented() != nullptr; }

 private:
  std::shared_ptr<PXDOAuthViewController> page_;
};

class OldOAuthWorld : public KMLoginScreenFixture {
 public:
  OldOAuthWorld() {
    SetUp();
    // The store's own performer: what the old mappings tell shows on screen.
    KMBaseRequest::setPerformer(nullptr);
    corvane().addCertifyResources(TestCorvane::CertifySettings{});
    show();
    for (int i = 0; i < 200 && !screen_->dicConfig(); ++i) ns::RunLoop::main().drain();
    korp().clearRequests();
  }
  ~OldOAuthWorld() override {
    auto& storage = wk::HTTPCookieStorage::sharedHTTPCookieStorage();
    for (const auto& cookie : storage.cookies()) storage.deleteCookie(cookie);
    TearDown();
  }
  void TestBody() override {}
  using KMLoginScreenFixture::corvane;
  using KMLoginScreenFixture::notices;
  using KMLoginScreenFixture::store;
  std::string account() const { return kAccount; }
  std::shared_ptr<KMOAuthViewController> open() {
    auto page = KMOAuthViewController::initWithAuthURL_authType_serviceURL_matchURL_serverVersion(
        "http://127.0.0.2/cas/login", std::string("wisedu"), std::string("http://127.0.0.6/svc"), std::string("/done"),
        std::string("5.0.11"));
    auto navigation = ui::NavigationController::initWithRootViewController(page);
    navigation->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
    screen_->presentViewController_animated_completion(navigation, true, nullptr);
    return page;
  }
  bool handedOver() const { return shownTabs() != nullptr; }
  bool signedIn() { return store().sFlagIsLogin() && store().sUserId() == user_.id; }
  bool pageUp() const { return window_->rootViewController()->presentedViewController() != nullptr; }
  std::vector<std::string> recordedTold() {
    std::vector<std::string> texts;
    for (const auto& call : performer().recorded())
      if (call.rfind("notice:", 0) == 0 || call.rfind("alert:", 0) == 0) texts.push_back(call);
    return texts;
  }
};

// A person signs in on the outside party's page: its way back to the
// document server carries a ticket the server issued, which the page
// catches and signs in with. Done once the main interface shows with the
// account's own session.
template <class World>
class OutsidePartyTicket : public MatrixRoad {
  static constexpr bool kNew = std::is_same_v<World, NewOAuthWorld>;

 public:
  std::vector<MatrixService> services() override {
    return {{"korp", &w_.corvane().korp()}, {"vlsp", &w_.corvane().vlsp()}};
  }
  void start() override {
    watch_.begin();
    auto page = w_.open();
    for (int i = 0; i < 3; ++i) {
      ns::RunLoop::main().drain();
      ui::Automation::finishAnimations();
    }
    page->webView()->pageNavigatesTo("http://127.0.0.5/done?ticket=" + w_.corvane().issueTicket(w_.account()));
  }
  bool settled() override {
    if (auto rest = watch_.closeAlert()) return *rest;
    return ns::ActivityToken::liveCount() == 0;
  }
  RoadOutcome outcome() override {
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
    watch_.look();
    RoadOutcome out;
    out.toldDone = w_.handedOver() && w_.store().sFlagIsLogin();
    out.identical = w_.signedIn();
    out.texts = w_.notices();
    if constexpr (!kNew)
      for (const auto& call : w_.recordedTold()) out.texts.push_back(call);
    if (!out.toldDone) out.texts.insert(out.texts.end(), watch_.told().begin(), watch_.told().end());
    out.state = std::string(w_.handedOver() ? "main interface" : w_.pageUp() ? "page up" : "sign-in screen") +
                ", told " + std::to_string(out.texts.size()) + (out.texts.empty() ? "" : ": " + out.texts.front()) +
                ", asked: " + askedOf(w_.corvane().korp());
    return out;
  }

 private:
  World w_;
  ScreenWatch watch_;
};

// The browser suites' worlds of each generation, the documents folder
// listed, with the server's outside spreadsheet application switched on.
template <class Fixture, class Screen>
class SpreadsheetWorld : public Fixture {
 public:
  static constexpr const char* kSheetAddress = "https://sheets.example.test/open";
  SpreadsheetWorld() {
    this->SetUp();
    this->server().addPermissionAndMessageResources();
    this->server().addConfigResources();
    this->server().organisation().setExtAppAddress(std::string(kSheetAddress));
    this->server().setServerConfigChanges(ns::Dictionary{{"extapp", ns::Dictionary{{"enable_dirozorododu", 1}}}});
    ui::Application::sharedApplication().clearOpenedURLs();
    screen_ = this->openByTaps({"Alice", "Documents"});
    this->idle();
    // The switch as the session's configuration left it.
    this->store->setEnable_dirozorododuFlag(true);
  }
  ~SpreadsheetWorld() override {
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
    if (screen_ && screen_->myDefineMenuView() && screen_->myDefineMenuView()->pullDownMenuView())
      screen_->myDefineMenuView()->pullDownMenuView()->removeFromSuperview();
    this->store->setEnable_dirozorododuFlag(false);
    ui::Application::sharedApplication().clearOpenedURLs();
    screen_.reset();
    this->TearDown();
  }
  void TestBody() override {}
  TestCorvane& corvane() { return this->server(); }
  // Toasts, and what the request checks told.
  std::vector<std::string> told() {
    std::vector<std::string> texts = this->notices();
    for (const auto& report : this->reports()) texts.push_back(report);
    return texts;
  }
  void openMenu() {
    screen_->moreButtonItemTapped(screen_->listMenuButton());
    ui::Automation::settle();
  }

 private:
  std::shared_ptr<Screen> screen_;
};
using NewSpreadsheetWorld = SpreadsheetWorld<browsertest::BrowserFixture, PXDCategoryTableViewController>;
using OldSpreadsheetWorld = SpreadsheetWorld<oldbrowsertest::OldBrowserFixture, yvCategoryTableViewController>;

// A person opens the folder's more menu and picks "在线表格": the address
// the server answers for the account opens in the outside application. Done
// once the server's address opened, and only it.
template <class World>
class SpreadsheetOpens : public MatrixRoad {
 public:
  std::vector<MatrixService> services() override {
    return {{"korp", &w_.corvane().korp()}, {"vlsp", &w_.corvane().vlsp()}};
  }
  void start() override {
    watch_.begin();
    w_.openMenu();
    ui::Automation::tap(ui::ViewQuery::text("在线表格"));
  }
  bool settled() override {
    if (auto rest = watch_.closeAlert()) return *rest;
    return ns::ActivityToken::liveCount() == 0;
  }
  RoadOutcome outcome() override {
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
    watch_.look();
    const std::vector<std::string> opened = ui::Application::sharedApplication().openedURLs();
    RoadOutcome out;
    out.toldDone = !opened.empty();
    out.identical = opened.size() == 1 && opened.front().rfind(World::kSheetAddress, 0) == 0 &&
                    opened.front().find("account=") != std::string::npos;
    out.texts = w_.told();
    if (!out.toldDone) out.texts.insert(out.texts.end(), watch_.told().begin(), watch_.told().end());
    out.state = std::to_string(opened.size()) + " opened" + (opened.empty() ? "" : " (" + opened.front() + ")") +
                ", told " + std::to_string(out.texts.size()) + (out.texts.empty() ? "" : ": " + out.texts.front()) +
                ", asked: " + askedOf(w_.corvane().korp());
    return out;
  }

 private:
  World w_;
  ScreenWatch watch_;
};

}  // namespace accountroads

std::vector<RoadKind> accountRoads() {
  using namespace accountroads;
  // The launch's refresh of the user record, which carries the wipe order,
  // fails silently: the person asked for nothing.
  constexpr const char* kRecordRefresh = "korp /user get";
  // The update check the screens run of their own accord offers nothing,
  // silently, when the server's configuration or its verdict cannot be read.
  constexpr const char* kUpdateConfiguration = "korp /auth1 getconfig";
  constexpr const char* kUpdateCheck = "korp /update check";
  using NewSignIn = SignInThroughEveryCheck<NewEveryCheckWorld>;
  using OldSignIn = SignInThroughEveryCheck<OldEveryCheckWorld>;
  return {
      {"new-password-change", [] { return std::make_unique<PasswordChange<NewPasswordWorld>>(); }},
      {"old-password-change", [] { return std::make_unique<PasswordChange<OldPasswordWorld>>(); }},
      {"new-sign-out", [] { return std::make_unique<SignOutOnTheSettings<NewSignOutWorld>>(); }},
      {"old-sign-out", [] { return std::make_unique<SignOutOnTheSettings<OldSignOutWorld>>(); }},
      {"new-remote-erase", [] { return std::make_unique<RemoteErase<NewEraseWorld>>(); }, {kRecordRefresh}},
      {"old-remote-erase", [] { return std::make_unique<RemoteErase<OldEraseWorld>>(); }, {kRecordRefresh}},
      {"new-update-download", [] { return std::make_unique<UpdateDownload>(); }, {kUpdateConfiguration, kUpdateCheck}},
      {"new-sign-in-sms-code",
       [] { return std::make_unique<NewSignIn>(NewSignIn::Checks::SmsCode); }},
      {"new-sign-in-device-and-terms", [] { return std::make_unique<NewSignIn>(NewSignIn::Checks::Every); }},
      {"new-sign-in-image-code", [] { return std::make_unique<NewSignIn>(NewSignIn::Checks::ImageCodeOnly); }},
      {"old-sign-in-every-check", [] { return std::make_unique<OldSignIn>(OldSignIn::Checks::Every); }},
      {"new-hand-over-ticket", [] { return std::make_unique<HandOverTicket<NewHandOverWorld>>(); }},
      {"old-hand-over-ticket", [] { return std::make_unique<HandOverTicket<OldHandOverWorld>>(); }},
      {"new-outside-party-ticket", [] { return std::make_unique<OutsidePartyTicket<NewOAuthWorld>>(); }},
      {"old-outside-party-ticket", [] { return std::make_unique<OutsidePartyTicket<OldOAuthWorld>>(); }},
      {"new-spreadsheet", [] { return std::make_unique<SpreadsheetOpens<NewSpreadsheetWorld>>(); }},
      {"old-spreadsheet", [] { return std::make_unique<SpreadsheetOpens<OldSpreadsheetWorld>>(); }},
  };
}

}  // namespace corvane::test
