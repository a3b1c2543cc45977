#include "oldgen/screens/cloudaccount/CloudAccountForm.h"

#include "common/signin/CommonMethod.h"
#include "common/helpers/PXDUtil.h"
#include "common/helpers/PackageConfig.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "oldgen/screens/cloudaccount/RSAEncryptor.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/URLResponse.h"
#include "platform/uikit/BarButtonItem.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"

namespace {

constexpr double kRowHeight = 50;

bool isPad() { return ui::Device::currentDevice().userInterfaceIdiom() == ui::UserInterfaceIdiom::Pad; }

std::string accountServiceAddress() { return cloudServerSetting().get("accountService").stringValue(); }

}  // namespace

std::string CloudAccountForm::localized(const std::string& key) const {
  return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key);
}

void CloudAccountForm::toast(const std::string& key) const { CommonMethod::creatToastView(localized(key)); }

double CloudAccountForm::viewWidth() const { return ui::Screen::mainScreen().bounds().width(); }

std::shared_ptr<ui::TextField> CloudAccountForm::fieldWithTag(std::int64_t tag) {
  return std::dynamic_pointer_cast<ui::TextField>(view()->viewWithTag(tag));
}

// ---- life cycle

CloudAccountForm::~CloudAccountForm() {
  if (timer_) timer_->invalidate();
  if (observing_) ns::NotificationCenter::defaultCenter()->removeObserver(this);
}

void CloudAccountForm::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  buildView();
}

void CloudAccountForm::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  if (observing_) return;
  observing_ = true;
  std::weak_ptr<CloudAccountForm> weak = sharedAs<CloudAccountForm>();
  auto center = ns::NotificationCenter::defaultCenter();
  center->addObserver(this, "appResignActive", [weak](const ns::Notification&) {
    if (auto self = weak.lock()) self->appGoBackgroud();
  });
  center->addObserver(this, "appBecomeActive", [weak](const ns::Notification&) {
    if (auto self = weak.lock()) self->appGoForegroud();
  });
}

// ---- building

std::shared_ptr<ui::TextField> CloudAccountForm::makeField(const std::string& placeholder, const char* icon,
                                                           std::int64_t tag) {
  auto field = std::make_shared<ui::TextField>();
  field->setBackgroundColor(ui::Color::whiteColor());
  field->layer().cornerRadius = 3;
  field->layer().masksToBounds = true;
  field->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
  field->setClearsOnBeginEditing(false);
  field->setPlaceholder(placeholder);
  auto iconView = std::make_shared<ui::ImageView>(ui::RectMake(0, 0, 44, 44));
  iconView->setImage(bundleImageNamed(icon));
  iconView->setContentMode(ui::ContentMode::Center);
  field->setLeftView(iconView);
  field->setLeftViewMode(ui::TextFieldViewMode::Always);
  field->setTag(tag);
  field->setDelegate(sharedAs<CloudAccountForm>());
  const double W = viewWidth();
  if (!isPad()) field->setFont(ui::Font::systemFontOfSize(W < 330 ? 14 : 15));
  return field;
}

void CloudAccountForm::buildView() {
  auto self = sharedAs<CloudAccountForm>();
  if (auto navigation = navigationController()) {
    navigation->navigationBar()->setBarTintColor(PXDMainColor());
    navigationItem()->setTitleView(KMUtil::customLabel_inNavigationBar(localized(variant_.title),
                                                                       navigation->navigationBar()));
  }
  auto space = ui::BarButtonItem::initWithBarButtonSystemItem(ui::BarButtonSystemItem::FixedSpace);
  space->setWidth(-12);
  auto back = ui::Button::buttonWithType(ui::ButtonType::Custom);
  back->setFrame(ui::RectMake(0, 0, 25, 25));
  back->setBackgroundImage_forState(bundleImageNamed("back"), ui::ControlState::Normal);
  back->addTarget_action_forControlEvents(self, &CloudAccountForm::backOriginalController,
                                          ui::ControlEvents::TouchUpInside, "backOriginalController:");
  navigationItem()->setLeftBarButtonItems({space, ui::BarButtonItem::initWithCustomView(back)});
  view()->setBackgroundColor(ui::Color::colorWithWhite_alpha(0.9, 1));

  const double W = viewWidth();
  const bool narrow = !isPad() && W < 330;
  const double fieldX = isPad() ? (W - 350) / 2 : (narrow ? 8 : 25);
  const double fieldWidth = isPad() ? 350 : W - 2 * fieldX;

  logo_ = std::make_shared<ui::ImageView>(ui::RectMake((W - 243) / 2, 96, 243, 51));
  logo_->setImage(bundleImageNamed("Corvane-LOGO"));
  view()->addSubview(logo_);

  accountTextField_ = makeField(localized("请输入注册手机或邮箱"), "用户名", kAccountTag);
  accountTextField_->setFrame(ui::RectMake(fieldX, logo_->frame().maxY() + 46, fieldWidth, kRowHeight));
  view()->addSubview(accountTextField_);

  yanzhengmaLabel_ = std::make_shared<ui::View>(
      ui::RectMake(fieldX, accountTextField_->frame().maxY() + 4, fieldWidth, kRowHeight));
  yanzhengmaLabel_->setBackgroundColor(ui::Color::whiteColor());
  yanzhengmaLabel_->layer().cornerRadius = 3;
  view()->addSubview(yanzhengmaLabel_);
  yanzhengmaTextField_ = makeField(localized("请输入验证码"), "验证码", kCodeTag);
  yanzhengmaTextField_->setFrame(
      ui::RectMake(0, 0, isPad() ? 230 : fieldWidth - (narrow ? 110 : 120), kRowHeight));
  yanzhengmaLabel_->addSubview(yanzhengmaTextField_);

  const double codeWidth = narrow ? 100 : 110, codeInset = narrow ? 5 : 10;
  codeButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  codeButton_->setFrame(ui::RectMake(fieldX + fieldWidth - codeInset - codeWidth, accountTextField_->frame().maxY() + 9,
                                 codeWidth, 40));
  codeButton_->setTitle_forState(localized("获取验证码"), ui::ControlState::Normal);
  codeButton_->setTitleColor_forState(ui::Color::whiteColor(), ui::ControlState::Normal);
  codeButton_->titleLabel()->setFont(ui::Font::systemFontOfSize(12));
  codeButton_->layer().cornerRadius = 3;
  paintCodeButton(false);
  codeButton_->addTarget_action_forControlEvents(self, &CloudAccountForm::sendCodeAction,
                                                 ui::ControlEvents::TouchUpInside, variant_.codeSelector);
  view()->addSubview(codeButton_);

  pwdTextField_ = makeField(localized(variant_.passwordPlaceholder), "密码", kPasswordTag);
  pwdTextField_->setSecureTextEntry(true);
  pwdTextField_->setFrame(ui::RectMake(fieldX, yanzhengmaLabel_->frame().maxY() + 4, fieldWidth, kRowHeight));
  view()->addSubview(pwdTextField_);
  for (const auto& field : {accountTextField_, pwdTextField_}) {
    field->addTarget_action_forControlEvents(self, &CloudAccountForm::textFieldDidChange,
                                             ui::ControlEvents::EditingChanged, "textFieldDidChange:");
  }

  formButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  formButton_->setFrame(ui::RectMake(fieldX, pwdTextField_->frame().maxY() + 58, fieldWidth, kRowHeight));
  formButton_->setBackgroundImage_forState(bundleImageNamed("bt_normal"), ui::ControlState::Normal);
  formButton_->setTitle_forState(localized(variant_.sendTitle), ui::ControlState::Normal);
  formButton_->layer().cornerRadius = 3;
  formButton_->layer().masksToBounds = true;
  formButton_->addTarget_action_forControlEvents(self, &CloudAccountForm::sendFormAction,
                                                 ui::ControlEvents::TouchUpInside, variant_.sendSelector);
  view()->addSubview(formButton_);
}

// ---- the code button

void CloudAccountForm::paintCodeButton(bool enabled) {
  codeButton_->setEnabled(enabled);
  codeButton_->setBackgroundColor(enabled ? ui::Color::redColor() : ui::Color::grayColor());
}

void CloudAccountForm::checkSendSMSButtonEnable(const std::string& account) {
  const bool mailbox = account.find('@') != std::string::npos;
  if (!mailbox && CommonMethod::isBlankString(account)) return paintCodeButton(false);
  const bool valid = mailbox ? CommonMethod::isStringMatchEmailAddress(account)
                             : CommonMethod::checkMobileStringAreNumber(account);
  if (!valid) return paintCodeButton(false);
  if (seconds_ == 0) paintCodeButton(true);
}

void CloudAccountForm::sendCodeAction(const std::shared_ptr<ui::Button>&) {
  if (auto editing = editingTextField_.lock()) editing->resignFirstResponder();
  auto field = fieldWithTag(kAccountTag);
  const std::string account = field ? field->text() : std::string();
  if (account.find('@') != std::string::npos) {
    if (CommonMethod::isStringMatchEmailAddress(account)) return requestPassWordWithString(account);
    return toast("请输入正确的邮箱号");
  }
  if (CommonMethod::isBlankString(account)) return toast("输入内容不能为空");
  if (CommonMethod::checkMobileStringAreNumber(account)) return requestPassWordWithString(account);
  toast("请输入正确的手机号");
}

void CloudAccountForm::post(const std::string& path, const ns::Dictionary& form,
                            std::function<void(const ns::Value& answer)> success,
                            std::function<void(const ns::URLSessionDataTaskPtr&, const ns::ErrorPtr&)> failure) {
  std::weak_ptr<CloudAccountForm> weak = sharedAs<CloudAccountForm>();
  CommonMethod::sendRequestByMethod_Url_Parameters_Progress_success_failure(
      "POST", accountServiceAddress() + path, form, nullptr,
      [weak, success](const ns::URLSessionDataTaskPtr&, const ns::Value& answer) {
        if (weak.lock()) success(answer);
      },
      [weak, failure](const ns::URLSessionDataTaskPtr& task, const ns::ErrorPtr& error) {
        if (weak.lock()) failure(task, error);
      });
}

void CloudAccountForm::requestPassWordWithString(const std::string& account) {
  ns::Dictionary form{{"mobile", account}};
  if (variant_.codeCarriesRsacode) {
    auto encryptor = RSAEncryptor::init();
    if (auto file = ns::Bundle::mainBundle()->pathForResource_ofType("public", "der"))
      encryptor->loadPublicKeyFromFile(*file);
    const std::optional<std::string> code = encryptor->rsaEncryptString(account);
    // The service takes no code request without its encrypted copy.
    if (!code) return toast("无法连接服务器");
    form.set("rsacode", *code);
  }
  auto self = sharedAs<CloudAccountForm>();
  post(
      variant_.codePath, form, [self](const ns::Value& answer) { self->codeAnswered(answer); },
      [self](const ns::URLSessionDataTaskPtr& task, const ns::ErrorPtr& error) { self->codeFailed(task, error); });
}

void CloudAccountForm::codeAnswered(const ns::Value& answer) {
  if (answer.isDictionary() && answer.dictionary().get("errorMessage").isString() &&
      answer.dictionary().get("errorMessage").stringValue() == variant_.notSentAnswer) {
    toast(variant_.notSentToast);
    seconds_ = 0;
    if (variant_.paintsReadyOnNotSent) paintCodeButton(true);
    else codeButton_->setEnabled(true);
    return;
  }
  startCountdown();
  toast("获取验证码成功");
}

void CloudAccountForm::codeFailed(const ns::URLSessionDataTaskPtr& task, const ns::ErrorPtr& error) {
  toastFailure(task, error, variant_.keyFor500, false);
  seconds_ = 0;
  if (variant_.paintsReadyOnNotSent) paintCodeButton(true);
  else codeButton_->setEnabled(true);
}

void CloudAccountForm::toastFailure(const ns::URLSessionDataTaskPtr& task, const ns::ErrorPtr& error,
                                    bool fiveHundredKey, bool readsExpiredAsWrong) const {
  std::string key;
  auto http = task ? std::dynamic_pointer_cast<ns::HTTPURLResponse>(task->response()) : nullptr;
  if (fiveHundredKey && http && http->statusCode() == 500) {
    key = "500";
  } else {
    key = CommonMethod::getErrorCodde(error);
    if (readsExpiredAsWrong && key == "400015") key = "401052";
  }
  toast(key.empty() ? "无法连接服务器" : key);
}

void CloudAccountForm::toastUnreadAnswer(const ns::Value& answer, bool readsExpiredAsWrong) const {
  std::string key = CommonMethod::errorKeyOfAnswer(answer.isDictionary() ? answer : ns::Value(ns::Dictionary{}));
  if (readsExpiredAsWrong && key == "400015") key = "401052";
  toast(key);
}

void CloudAccountForm::setCountdownTitle() {
  std::string title = localized("%lds后可重新获取");
  const auto at = title.find("%ld");
  if (at != std::string::npos) title.replace(at, 3, std::to_string(seconds_));
  codeButton_->setTitle_forState(title, ui::ControlState::Disabled);
}

void CloudAccountForm::startCountdown() {
  paintCodeButton(false);
  if (timer_) timer_->invalidate();
  std::weak_ptr<CloudAccountForm> weak = sharedAs<CloudAccountForm>();
  timer_ = ns::Timer::scheduledTimerWithTimeInterval(1.0, true, [weak](ns::Timer& timer) {
    if (auto self = weak.lock()) self->countAction();
    else timer.invalidate();
  });
  seconds_ = kCountdownSeconds;
  isSendCode_ = true;
  setCountdownTitle();
}

void CloudAccountForm::countAction() {
  if (seconds_ > 0) {
    --seconds_;
    setCountdownTitle();
    if (variant_.tickPaintsGrey) paintCodeButton(false);
    else codeButton_->setEnabled(false);
    return;
  }
  codeButton_->setTitle_forState(localized("获取验证码"), ui::ControlState::Normal);
  codeButton_->setTitle_forState(localized("获取验证码"), ui::ControlState::Disabled);
  if (timer_) timer_->invalidate();
  timer_.reset();
  auto field = fieldWithTag(kAccountTag);
  checkSendSMSButtonEnable(field ? field->text() : std::string());
  isSendCode_ = false;
}

void CloudAccountForm::appGoBackgroud() { goBackgroundDate_ = ns::Date::date(); }

void CloudAccountForm::appGoForegroud() {
  if (!isSendCode_ || !goBackgroundDate_) return;
  const double r = static_cast<double>(seconds_) - ns::Date::date().timeIntervalSinceDate(*goBackgroundDate_) + 2;
  if (r < 0) {
    seconds_ = 0;
    return;
  }
  seconds_ = static_cast<std::int64_t>(r);
  setCountdownTitle();
}

// ---- editing

void CloudAccountForm::textFieldDidChange(const std::shared_ptr<ui::TextField>& sender) {
  if (!sender) return;
  if (sender->tag() == kPasswordTag) {
    if (ns::utf16Length(sender->text()) > 16) {
      sender->resignFirstResponder();
      toast("maxInputLength");
      sender->setText(ns::substringToIndex(sender->text(), 16));
    }
  } else if (sender->tag() == kAccountTag) {
    checkSendSMSButtonEnable(sender->text());
  }
}

void CloudAccountForm::textFieldDidBeginEditing(ui::TextField& textField) {
  textField.setTintColor(ui::Color::colorWithWhite_alpha(0.8, 1));
  if (textField.tag() == kCodeTag) {
    yanzhengmaLabel_->layer().borderColor = ui::Color::redColor();
    yanzhengmaLabel_->layer().borderWidth = 0.5;
  } else {
    textField.setBackground(bundleImageNamed("输入框-红"));
  }
  editingTextField_ = textField.sharedAs<ui::TextField>();
}

void CloudAccountForm::textFieldDidEndEditing(ui::TextField& textField) {
  if (textField.tag() == kCodeTag) yanzhengmaLabel_->layer().borderColor = ui::Color::clearColor();
  else textField.setBackground(bundleImageNamed("输入框-灰"));
}

bool CloudAccountForm::textFieldShouldReturn(ui::TextField& textField) {
  if (textField.tag() < kPasswordTag) {
    if (auto next = fieldWithTag(textField.tag() + 1)) next->becomeFirstResponder();
  }
  textField.resignFirstResponder();
  return false;
}

void CloudAccountForm::touchesBegan_withEvent(const ui::TouchSet&, const ui::Event*) {
  if (auto editing = editingTextField_.lock()) editing->resignFirstResponder();
}

// ---- the form

void CloudAccountForm::shakeButton() {
  formButton_->setAlpha(1.0);
  formButton_->setUserInteractionEnabled(true);
}

bool CloudAccountForm::judgeIfCouldBeRegister() {
  auto text = [this](std::int64_t tag) {
    auto field = fieldWithTag(tag);
    return field ? field->text() : std::string();
  };
  const std::string password = text(kPasswordTag);
  const std::size_t length = ns::utf16Length(password);
  const char* refusal = nullptr;
  if (CommonMethod::isBlankString(text(kAccountTag)) || text(kCodeTag).empty() ||
      CommonMethod::isBlankString(password)) {
    refusal = "输入内容不能为空";
  } else if (length > 16 || length < 6 || password.find(' ') != std::string::npos) {
    refusal = "密码不符合要求（6-16位，允许数字、字母及特殊字符）";
  }
  if (!refusal) return true;
  toast(refusal);
  shakeButton();
  return false;
}

void CloudAccountForm::configInfo() {
  passWord_ = fieldWithTag(kPasswordTag)->text();
  SMS_ = fieldWithTag(kCodeTag)->text();
  mobile_ = fieldWithTag(kAccountTag)->text();
}

void CloudAccountForm::sendFormAction(const std::shared_ptr<ui::Button>&) {
  if (auto editing = editingTextField_.lock()) editing->resignFirstResponder();
  if (!formButton_->isUserInteractionEnabled()) return;
  formButton_->setUserInteractionEnabled(false);
  formButton_->setAlpha(0.5);
  if (!judgeIfCouldBeRegister()) return;
  configInfo();
  if (passWord_ == "123456") {
    toast("新密码过于简单,请重新填写");
    shakeButton();
    return;
  }
  sendForm();
}

void CloudAccountForm::backOriginalController(const std::shared_ptr<ui::Button>&) {
  auto presenter = navigationController() ? navigationController()->presentingViewController() : presentingViewController();
  if (presenter) presenter->dismissViewControllerAnimated_completion(true, nullptr);
  else dismissViewControllerAnimated_completion(true, nullptr);
}
