#include "oldgen/screens/cloudaccount/FindPWDViewController.h"

#include "platform/foundation/Dispatch.h"

const CloudAccountForm::Variant FindPWDViewController::kVariant = {
    .title = "重置密码",
    .passwordPlaceholder = "请输入新的密码(6-16位)",
    .sendTitle = "确认",
    .codePath = "/user/findpasswordsms",
    .codeCarriesRsacode = false,
    .notSentAnswer = "Not registered",
    .notSentToast = "该用户没有注册",
    .paintsReadyOnNotSent = true,
    .keyFor500 = false,
    .tickPaintsGrey = true,
    .codeSelector = "SMSAction:",
    .sendSelector = "OKAction:",
};

void FindPWDViewController::sendForm() {
  auto self = sharedAs<FindPWDViewController>();
  post(
      "/api/user/findpassword", ns::Dictionary{{"SMS", SMS()}, {"password", passWord()}, {"mobile", mobile()}},
      [self](const ns::Value& answer) { self->resetAnswered(answer); },
      [self](const ns::URLSessionDataTaskPtr& task, const ns::ErrorPtr& error) {
        self->shakeButton();
        self->toastFailure(task, error, false, true);
      });
}

void FindPWDViewController::resetAnswered(const ns::Value& answer) {
  if (loginAccountField_) loginAccountField_->setText(mobile());
  const ns::Dictionary fields = answer.isDictionary() ? answer.dictionary() : ns::Dictionary{};
  const ns::Value& message = fields.get("errorMessage");
  static const std::pair<const char*, const char*> kRefusals[] = {
      {"time out", "request timeout"},
      {"repassword failure", "failed to reset password"},
      {"cant find", "wrong authentication"},
  };
  for (const auto& [text, key] : kRefusals) {
    if (message.isString() && message.stringValue() == text) {
      toast(key);
      shakeButton();
      return;
    }
  }
  if (!fields.contains("uuid")) {
    // An answer the service does not give otherwise: the person hears that it
    // failed, and the form may be sent again.
    toastUnreadAnswer(answer, true);
    shakeButton();
    return;
  }
  toast("重置密码成功");
  auto shade = std::make_shared<ui::View>(view()->bounds());
  shade->setBackgroundColor(ui::Color::blackColor());
  shade->setAlpha(0.4);
  shade->setTag(kShadeTag);
  view()->addSubview(shade);
  std::weak_ptr<FindPWDViewController> weak = sharedAs<FindPWDViewController>();
  ns::DispatchQueue::main()->after(3.0, [weak] {
    if (auto screen = weak.lock()) screen->rePWDActionSuccessful();
  });
}

void FindPWDViewController::rePWDActionSuccessful() {
  auto presenter = navigationController() ? navigationController()->presentingViewController() : presentingViewController();
  if (presenter) presenter->dismissViewControllerAnimated_completion(true, nullptr);
}
