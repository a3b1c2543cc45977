#include "oldgen/screens/cloudaccount/RegisterViewController.h"

#include "common/signin/CommonMethod.h"
#include "common/helpers/PackageConfig.h"
#include "common/store/SessionKeychain.h"
#include "oldgen/request/KMRequestManager.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/security/Keychain.h"
#include "platform/uikit/NavigationController.h"

const CloudAccountForm::Variant RegisterViewController::kVariant = {
    .title = "注册",
    .passwordPlaceholder = "请输入您的密码(6-16位)",
    .sendTitle = "创建账户",
    .codePath = "/user/sendsmsv2",
    .codeCarriesRsacode = true,
    .notSentAnswer = "is registered",
    .notSentToast = "the user is registered",
    .paintsReadyOnNotSent = false,
    .keyFor500 = true,
    .tickPaintsGrey = false,
    .codeSelector = "sendAction:",
    .sendSelector = "registerAction:",
};

namespace {

constexpr const char* kPasswordService = "com.corvane.client.cloudaccount";

// The registered password, kept only in the keychain.
void storeAutoLoginPassword(const std::string& password) {
  sec::Keychain& keychain = sec::Keychain::defaultKeychain();
  const sec::KeychainQuery query{kPasswordService, "autoLoginPassword", std::string()};
  const ns::Data bytes(password.begin(), password.end());
  sec::KeychainItem current;
  if (keychain.copyMatching(query, &current) == sec::status::success) {
    sec::KeychainChanges changes;
    changes.data = bytes;
    keychain.update(query, changes);
    return;
  }
  sec::KeychainItem item;
  item.service = kPasswordService;
  item.account = "autoLoginPassword";
  item.data = bytes;
  item.accessible = sec::Accessibility::AfterFirstUnlockThisDeviceOnly;
  keychain.add(item);
}

}  // namespace

void RegisterViewController::viewDidLoad() {
  CloudAccountForm::viewDidLoad();
  auto self = sharedAs<RegisterViewController>();
  const double W = viewWidth();
  loginBtn_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  loginBtn_->setFrame(ui::RectMake((W - 300) / 2, formButton()->frame().maxY() + 25, 300, 20));
  loginBtn_->setTitle_forState(localized("已有账户 ? 立即登录"), ui::ControlState::Normal);
  loginBtn_->setTitleColor_forState(ui::Color::blackColor(), ui::ControlState::Normal);
  loginBtn_->titleLabel()->setFont(ui::Font::systemFontOfSize(14));
  loginBtn_->addTarget_action_forControlEvents(self, &RegisterViewController::loginAction,
                                               ui::ControlEvents::TouchUpInside, "loginAction:");
  view()->addSubview(loginBtn_);
}

void RegisterViewController::loginAction(const std::shared_ptr<ui::Button>&) { backToLoginView(); }

void RegisterViewController::backToLoginView() {
  std::shared_ptr<ui::ViewController> outermost = sharedAs<ui::ViewController>();
  if (auto navigation = navigationController()) outermost = navigation;
  while (auto presenter = outermost->presentingViewController()) outermost = presenter;
  outermost->dismissViewControllerAnimated_completion(true, nullptr);
}

void RegisterViewController::sendForm() {
  auto self = sharedAs<RegisterViewController>();
  post(
      "/user/registed",
      ns::Dictionary{{"SMS", SMS()},
                     {"password", passWord()},
                     {"name", mobile()},
                     {"mobile", mobile()},
                     {"type", "1"},
                     {"source", "3"}},
      [self](const ns::Value& answer) { self->registered(answer); },
      [self](const ns::URLSessionDataTaskPtr& task, const ns::ErrorPtr& error) {
        self->shakeButton();
        self->toastFailure(task, error, false, true);
      });
}

void RegisterViewController::registered(const ns::Value& answer) {
  const ns::Dictionary fields = answer.isDictionary() ? answer.dictionary() : ns::Dictionary{};
  const bool hasError = fields.contains("errorMessage"), hasToken = fields.contains("token");
  if (hasError) {
    CommonMethod::creatToastView(fields.get("errorMessage").stringValue());
    shakeButton();
  }
  if (!hasToken) {
    // An answer the service does not give otherwise: the person hears that it
    // failed, and the form may be sent again.
    if (!hasError) {
      toastUnreadAnswer(answer, true);
      shakeButton();
    }
    return;
  }
  auto defaults = ns::UserDefaults::standardUserDefaults();
  defaults->setObject_forKey(ns::Value(fieldWithTag(kAccountTag)->text()), "autoLoginName");
  storeAutoLoginPassword(passWord());
  if (fields.contains("uuid")) defaults->setObject_forKey(ns::Value(fields.get("uuid").stringValue()), "userId");
  SessionKeychain::store(SessionSecret::TokenId, fields.get("token").stringValue());

  auto store = KMData::sharedInstance();
  auto address = ns::URL::URLWithString(cloudServerSetting().get("accountService").stringValue());
  store->setSIpAddress(address ? address->host() : std::nullopt);
  store->setSEname(std::string("Talvio"));
  store->setSAccount(mobile());
  const std::optional<std::string> userId = defaults->stringForKey("userId");
  const std::optional<std::string> tokenId = SessionKeychain::read(SessionSecret::TokenId);
  auto manager = KMRequestManager::sharedManager();
  manager->setUserID(userId);
  manager->setTokenID(tokenId);
  store->setSUserId(userId);
  store->setSTokenId(tokenId);
  store->saveDataToFile();
  toast("注册成功");
  backToLoginView();
}
