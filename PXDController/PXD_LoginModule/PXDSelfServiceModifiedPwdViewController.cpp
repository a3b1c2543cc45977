#include "PXDController/PXD_LoginModule/PXDSelfServiceModifiedPwdViewController.h"

#include <algorithm>
#include <cmath>

#include "common/AppServices.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/errors/ErrorMapping.h"
#include "common/errors/ErrorTables.h"
#include "common/preview/PackagePages.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/account/PXDLoginRequest.h"
#include "newgen/store/PXDData.h"
#include "newgen/store/PXDDataErrorPerformer.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Color.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/View.h"

namespace {

using C = ErrorClass;

constexpr const char* kBackToSignIn = "返回登录";

// The main colour as the page takes it: six hexadecimal digits. The package
// may write the colour in its decimal form, which the page cannot read.
std::string themeDigits() { return colourHexDigits(PXDMainColor()); }

ErrcodeRow row(std::vector<std::int64_t> codes, ErrorClass raised, TextSpec text) {
  return ErrorTables::row(std::move(codes), raised, std::move(text));
}
ErrcodeRow fixed(std::vector<std::int64_t> codes, ErrorClass raised, const char* text) {
  return row(std::move(codes), raised, TextSpec::fixed(text));
}
ErrcodeRow before(ErrcodeRow r, SignOutKind kind) {
  r.before = kind;
  return r;
}

ErrorTable makeTable(bool isLoginPage) {
  ErrorTable t;
  t.name = isLoginPage ? "selfServiceOnSignIn" : "selfService";
  t.removesRequestFromLiveList = false;
  t.storesServerMessage = false;
  const char* smsServerDown = isLoginPage ? "管理员已开启短信身份验证，但短信服务器异常，无法发送验证码，请联系管理员"
                                          : "发送失败，可能短信服务器未正常启用，请联系管理员";

  ErrcodeRow expired = fixed({401001}, C::KMRequestLoginInfoException, "账户已失效或过期,请重新登录");
  expired.rule = RaiseRule::WhileSignedIn;
  ErrcodeRow phoneChanged = ErrorTables::quietRow(
      {401060}, TextSpec::fixed("验证失败，您绑定的手机号发生变更，请返回登录重试"),
      ErrorTables::notice(C::KMRequestLoginInfoException));
  phoneChanged.followUps = {"clearAuthway"};

  t.rows = {
      // Reported by the page itself.
      fixed({4}, C::KMRequestModifiedPwdException, "手机号或邮箱格式不正确"),
      fixed({5}, C::KMRequestModifiedPwdException, "手机号有误"),
      fixed({6}, C::KMRequestModifiedPwdException,
            "邮箱地址只能包含 英文、数字 及 @-_. 字符，格式形如 XXX@XXX，长度范围 3~100 个字符"),
      fixed({7}, C::KMRequestModifiedPwdException, "未启用短信验证功能，请联系管理员"),
      fixed({8}, C::KMRequestModifiedPwdException, "未启用邮箱验证功能，请联系管理员"),
      fixed({9}, C::KMRequestModifiedPwdException, "该手机号绑定的用户非本地用户，无法重置密码"),
      fixed({10}, C::KMRequestModifiedPwdException, "该邮箱绑定的用户非本地用户，无法重置密码"),
      fixed({11}, C::KMRequestModifiedPwdException, "该手机号绑定的用户不允许自主修改密码"),
      fixed({12}, C::KMRequestModifiedPwdException, "该邮箱绑定的用户不允许自主修改密码"),
      fixed({13}, C::KMRequestModifiedPwdException, "密码重置成功，请登录"),
      fixed({17}, C::KMRequestModifiedPwdException, "两次输入的密码不一致"),
      fixed({18}, C::KMRequestModifiedPwdException, "重置失败，管理员已关闭忘记密码重置功能"),
      fixed({19}, C::KMRequestModifiedPwdException, "发送失败，管理员已关闭忘记密码重置功能"),
      // Passed on from the server.
      fixed({401035}, C::KMRequestModifiedPwdException, "新密码不能为初始密码"),
      fixed({401054}, C::KMRequestModifiedPwdException, "该邮箱未绑定"),
      fixed({401055}, C::KMRequestModifiedPwdException, "该手机号未绑定"),
      fixed({404023}, C::KMRequestModifiedPwdException, "发送失败，SMTP服务器不可用，请联系管理员"),
      fixed({401056}, C::KMRequestDualFactorException, "验证码错误次数过多，请重新发送"),
      fixed({401057}, C::KMRequestDualFactorException, "动态密码不能为空，请重新输入"),
      fixed({401058}, C::KMRequestDualFactorException,
            "管理员已开启短信身份验证，您尚未绑定手机，无法发送验证码，请联系管理员"),
      fixed({401059}, C::KMRequestDualFactorException, "动态密码服务异常，请联系管理员"),
      fixed({401061}, C::KMRequestDualFactorException, "动态密码不正确，请重新输入"),
      fixed({401062}, C::KMRequestDualFactorException, "动态密码已过期，请重新输入"),
      fixed({401063}, C::KMRequestDualFactorException, "动态密码错误次数过多，请重新获取"),
      fixed({404021}, C::KMRequestDualFactorException, "发送失败，可能邮箱服务器未正常启用，请联系管理员"),
      fixed({404029}, C::KMRequestDualFactorException, "发送失败，可能短信服务器未正常启用，请联系管理员"),
      fixed({404030}, C::KMRequestDualFactorException, "动态密码服务器未设置，请联系管理员"),
      fixed({401046, 401064, 403028, 404028, 404031}, C::KMRequestDualFactorException, smsServerDown),
      fixed({500001}, C::KMRequestServerInternalErrorException, "无法连接服务器"),
      fixed({404027}, C::KMRequestInsufficientSystemResourcesException, "服务器资源不足，无法访问"),
      phoneChanged,
      fixed({401006}, C::KMRequestLoginInfoException, "账号或密码不正确"),
      fixed({401020}, C::KMRequestLoginInfoException, "账户已被锁定，锁定后的一小时内无法登录，请稍后重试"),
      fixed({401037}, C::KMRequestLoginInfoException, "请输入验证码"),
      fixed({401038}, C::KMRequestLoginInfoException, "验证码已过期，请重新输入"),
      fixed({401039}, C::KMRequestLoginInfoException, "验证码不正确，请重新输入"),
      before(fixed({401004}, C::KMRequestLoginInfoException, "账户已被禁用，请联系管理员"),
             SignOutKind::InvalidDevice),
      before(fixed({401051}, C::KMRequestLoginInfoException, "管理员已关闭身份证号登录，请重新登录"),
             SignOutKind::IPDisabled),
      expired,
      row({400003, 403047}, C::KMRequestLoginInfoException, TextSpec::none()),
      before(fixed({401009}, C::KMRequestDeviceInfoException, "登录失败，本设备已被当前账号禁用"),
             SignOutKind::InvalidDevice),
      before(fixed({401010}, C::KMRequestDeviceInfoException, "远程擦除数据成功，请重新登录"),
             SignOutKind::InvalidDeviceErase),
      fixed({401011}, C::KMRequestLoginAccountOnlyBoundedDevice, "当前设备无法登录，请使用绑定的设备登录或联系管理员"),
      fixed({401031}, C::KMRequestIPDisabled, "您受到IP网段限制，无法登录，\n请联系管理员"),
      fixed({401033}, C::KMRequestAdminHasDisabledTheClientLogin, "管理员已禁止此类客户端登录"),
      fixed({401014}, C::KMChangeNewPasswordException,
            "密码只能包含英文或数字或~!%#@-_.字符，长度范围6~100个字符，请重新输入。"),
      row({401015}, C::KMChangeNewPasswordException,
          TextSpec::fixed("密码必须同时包含大小写英文字母与数字，允许包含~!%#$@-_.字符，长度范围%d~100个字符，请重新输入。",
                          {"strongPasswordLength"})),
      before(fixed({401036}, C::KMRequestNetWorkChangedLoginAgainException, "您所在的网络环境已改变，请重新登录"),
             SignOutKind::LogoutWithoutClearCache),
      fixed({403171}, C::KMRequestServerAccountHaveFrozenException, "无法执行上传操作，您的账号已被冻结"),
      fixed({403172}, C::KMRequestServerFileCreatorHaveFrozenException, "无法执行上传操作，您的账号已被冻结"),
      row({401003}, C::KMRequestLoginInvalidAccountPasswordException, TextSpec::none()),
      row({404006}, C::KMRequestFileNotExistException, TextSpec::none()),
      row({401017}, C::KMRequestLoginNoticeChangeInitPasswordException, TextSpec::none()),
      row({401012, 401027}, C::KMRequestLoginNoticeChangeInvalidPasswordException, TextSpec::none()),
      row({401013}, C::KMRequestLoginNoticeChangeNoSecurityPasswordException, TextSpec::none()),
  };
  // Every other code, 0 (no code) included, is told as a connection failure.
  t.otherCodes = row({}, C::KMConnectionFailedException, TextSpec::composed([](const TextInputs& in) {
                       return in.localize(in.answer.reachability.value_or(2) == 0 ? "网络连接失败" : "无法连接服务器");
                     }));

  t.reactions = {
      ErrorTables::notice(C::KMRequestModifiedPwdException),
      ErrorTables::notice(C::KMRequestDualFactorException),
      ErrorTables::notice(C::KMRequestServerInternalErrorException),
      ErrorTables::notice(C::KMRequestInsufficientSystemResourcesException),
      ErrorTables::notice(C::KMConnectionFailedException),
      ErrorTables::passwordOffer(C::KMRequestLoginNoticeChangeInitPasswordException, "无法使用初始密码，是否立即修改密码？"),
      ErrorTables::passwordOfferOverCodeScreen(C::KMRequestLoginNoticeChangeInvalidPasswordException,
                                               isLoginPage ? "你的登录密码已失效，是否立即修改密码？"
                                                           : "您的登录密码失效，无法通过验证，是否立即修改密码？"),
      ErrorTables::passwordOfferOverCodeScreen(C::KMRequestLoginNoticeChangeNoSecurityPasswordException,
                                               isLoginPage ? "您的密码安全系数过低，是否立即修改密码？"
                                                           : "您的登录密码安全系数过低，无法通过验证，是否立即修改密码？"),
  };
  // Every other class is a plain alert of its reason.
  t.otherException = ErrorTables::alert(C::KMRequestLoginInfoException);
  t.otherException.caught.reset();
  return t;
}

// The shared performer, except that the password offer first closes what the
// window's root presents (this page): the root cannot present over it.
class SelfServicePerformer : public ErrorDecisionPerformer {
 public:
  explicit SelfServicePerformer(std::shared_ptr<PXDDataErrorPerformer> shared) : shared_(std::move(shared)) {}
  bool sFlagIsLogin() override { return shared_->sFlagIsLogin(); }
  void setSIsAvailableNetwork(bool available) override { shared_->setSIsAvailableNetwork(available); }
  void handleWithIPDisabled() override { shared_->handleWithIPDisabled(); }
  void handleWithLogoutWithoutClearCache() override { shared_->handleWithLogoutWithoutClearCache(); }
  void invalidDeviceAndLogout(const std::optional<std::string>& kind) override {
    shared_->invalidDeviceAndLogout(kind);
  }
  void showAlert(const ErrorAlert& alert, AlertBlock block) override { shared_->showAlert(alert, std::move(block)); }
  void showNotice(const ErrorNotice& notice) override { shared_->showNotice(notice); }
  void presentChangePassword() override { presentOverRoot(); }
  void presentChangePasswordOverCodeScreen() override { presentOverRoot(); }

 private:
  void presentOverRoot() {
    auto services = AppServices::current();
    auto root = services ? services->rootViewController() : nullptr;
    if (root && root->presentedViewController()) {
      std::weak_ptr<ui::ViewController> weakRoot = root;
      auto shared = shared_;
      root->dismissViewControllerAnimated_completion(true, [shared] { shared->presentChangePassword(); });
      return;
    }
    shared_->presentChangePassword();
  }
  std::shared_ptr<PXDDataErrorPerformer> shared_;
};

}  // namespace

std::shared_ptr<PXDSelfServiceModifiedPwdViewController> PXDSelfServiceModifiedPwdViewController::init() {
  return std::make_shared<PXDSelfServiceModifiedPwdViewController>();
}

void PXDSelfServiceModifiedPwdViewController::viewDidLoad() {
  PXDWebPageScreen::viewDidLoad();
  view()->setBackgroundColor(ui::Color::colorWithRed_green_blue_alpha(243 / 255.0, 249 / 255.0, 1.0, 1));
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  const double top = ui::Application::sharedApplication().statusBarFrame().height();
  auto web = makeWebView({0, top, screen.width(), screen.height()}, kMessageName);
  loadPackagePage(kPageResource);
  view()->addSubview(web);
  web->setNavigationDelegate(sharedAs<PXDSelfServiceModifiedPwdViewController>());
  web->setUIDelegate(sharedAs<PXDSelfServiceModifiedPwdViewController>());
}

// ---------------------------------------------------------------- the page's reports

std::shared_ptr<const ErrorTable> PXDSelfServiceModifiedPwdViewController::errorTable(bool isLoginPage) {
  static const std::shared_ptr<const ErrorTable> tables[2] = {std::make_shared<const ErrorTable>(makeTable(false)),
                                                              std::make_shared<const ErrorTable>(makeTable(true))};
  return tables[isLoginPage ? 1 : 0];
}

void PXDSelfServiceModifiedPwdViewController::checkErrorInfo_strongPasswordLength(std::int64_t errorCode,
                                                                                   std::int64_t strongPasswordLength) {
  auto store = PXDData::sharedInstance();
  ErrorAnswer answer;
  answer.data = ns::JSONSerialization::dataWithJSONObject_options_error(
      ns::Value(ns::Dictionary{{"errcode", ns::Value(errorCode)}}));
  answer.statusCode = 200;
  answer.reachability =
      static_cast<int>(kit::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus());
  answer.requestKinds = {className()};
  answer.arguments.set("strongPasswordLength", std::to_string(strongPasswordLength));
  // Kept for the process: the offer's answer comes long after this call.
  static const auto performer = std::make_shared<SelfServicePerformer>(PXDDataErrorPerformer::sharedPerformer());
  const ErrorDecision decision = ErrorChecker(errorTable(store->isLoginPage()), performer).check(std::move(answer));
  for (const std::string& step : decision.followUps)
    if (step == "clearAuthway") PXDLoginRequest::setAuthvcodeValue("authway", ns::Value(std::string()));
  PXDLoginRequest::setAuthvcodeValue("sendinterval", ns::Value(std::string()));
}

void PXDSelfServiceModifiedPwdViewController::userContentController_didReceiveScriptMessage(
    wk::UserContentController&, const wk::ScriptMessage& message) {
  if (message.name != kMessageName) return;
  if (!isFromLoadedPage(message)) {
    ns::Log("A message not from the page's own frame is ignored");
    return;
  }
  if (message.body.isDictionary()) {
    const ns::Dictionary& body = message.body.dictionary();
    checkErrorInfo_strongPasswordLength(body.get("errorcode").integerValue(),
                                        body.get("strongPasswordLength").integerValue());
  } else if (message.body.isString() && message.body.string() == kBackToSignIn) {
    dismissViewControllerAnimated_completion(true, nullptr);
  }
}

// ---------------------------------------------------------------- the script call

std::string PXDSelfServiceModifiedPwdViewController::pageLocale() {
  return packagePageLocale(PXDData::sharedInstance()->languageType(), PXDData::getPreferredLanguage());
}

std::string PXDSelfServiceModifiedPwdViewController::forgetPasswordCall() {
  auto manager = PXDRequestManager::sharedManager();
  const std::string host =
      std::string("http") + (manager->useHttps() ? "s" : "") + "://" + manager->ipAddress().value_or("");
  return "ForgetPassword({locale:" + scriptStringLiteral(pageLocale()) + ",host:" + scriptStringLiteral(host) +
         ",KORPPort:" + std::to_string(manager->sPortKORP()) + ",VLSPPort:" +
         std::to_string(manager->sPortVLSPFORMAT()) + ",theme:" + scriptStringLiteral("#" + themeDigits()) + "})";
}

// ---------------------------------------------------------------- navigation

void PXDSelfServiceModifiedPwdViewController::webView_decidePolicyForNavigationAction_decisionHandler(
    wk::WebView&, const wk::NavigationAction& action, std::function<void(wk::NavigationActionPolicy)> decisionHandler) {
  const bool allowed = isInsidePackage(action.requestURL);
  if (!allowed) ns::Log("The self-service page may not leave the package");
  decisionHandler(allowed ? wk::NavigationActionPolicy::Allow : wk::NavigationActionPolicy::Cancel);
}

void PXDSelfServiceModifiedPwdViewController::webView_decidePolicyForNavigationResponse_decisionHandler(
    wk::WebView&, const wk::NavigationResponse&, std::function<void(wk::NavigationResponsePolicy)> decisionHandler) {
  decisionHandler(wk::NavigationResponsePolicy::Allow);
}

void PXDSelfServiceModifiedPwdViewController::webView_didStartProvisionalNavigation(wk::WebView&,
                                                                                  const wk::Navigation&) {
  ns::Log("self-service page: load started");
}

void PXDSelfServiceModifiedPwdViewController::webView_didReceiveServerRedirectForProvisionalNavigation(
    wk::WebView&, const wk::Navigation&) {
  ns::Log("self-service page: redirected");
}

void PXDSelfServiceModifiedPwdViewController::webView_didCommitNavigation(wk::WebView&, const wk::Navigation&) {
  ns::Log("self-service page: load committed");
}

void PXDSelfServiceModifiedPwdViewController::webView_didFinishNavigation(wk::WebView&, const wk::Navigation&) {
  evaluatePageCall(forgetPasswordCall());
}
