#include "PXDController/PXD_LoginModule/PXDLoginController.h"

#include "PXDController/PXD_LoginModule/PXDOAuthViewController.h"
#include "PXDController/PXD_LoginModule/PXDSelfServiceModifiedPwdViewController.h"
#include "PXDController/PXD_LoginModule/PXDServerSettingsViewController.h"
#include "common/helpers/KeyboardNotices.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/signin/SignInScreenParts.h"
#include "common/errors/TextPlaceholders.h"
#include "common/router/ModuleRouter.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TextLayout.h"
#include "PXDController/PXDScreenHelpers.h"

namespace {

using pxdscreen::localized;

ui::Rect screenBounds() { return ui::Screen::mainScreen().bounds(); }

using pxdscreen::rgb;

}  // namespace

PXDLoginController::PXDLoginController() = default;
PXDLoginController::~PXDLoginController() {
  if (addedObserver_) ns::NotificationCenter::defaultCenter()->removeObserver(this);
}

std::shared_ptr<PXDLoginController> PXDLoginController::self() {
  return std::static_pointer_cast<PXDLoginController>(shared_from_this());
}

std::shared_ptr<PXDLoginController> PXDLoginController::initWithAnimation_thirdAuth(
    bool isAnimation, const std::optional<ns::Dictionary>& thirdAuth) {
  auto screen = std::make_shared<PXDLoginController>();
  screen->isAnimation_ = isAnimation;
  screen->thirdauthDic_ = thirdAuth;
  return screen;
}

// ---- life cycle

void PXDLoginController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  if (!addedObserver_) {
    observeKeyboardNotices(self(), &PXDLoginController::KeyboardWillShow, &PXDLoginController::KeyboardWillHide);
    addedObserver_ = true;
  }
  isFinishAnimation_ = false;
  isFirst_ = true;
  backFromWeb_ = false;
  auto store = PXDData::sharedInstance();
  store->setIsRefreshLoginPage(true);
  if (auto context = store->universalCoreDataOperator()->universalManagedObjectContext()) context->reset();
  fetchedAccountArray_ = getMatchIPAccounts();
  currentMatchIP_ = store->sIpAddress();
  view()->setBackgroundColor(rgb(243, 249, 255));
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden_animated(true, false);
  checkThirdAuth();
  creatUI();
  if (isAnimation_)
    layoutUI();
  else
    layoutWithoutAnimation();
}

void PXDLoginController::viewWillAppear(bool animated) { ui::ViewController::viewWillAppear(animated); }

void PXDLoginController::didReceiveMemoryWarning() { ui::ViewController::didReceiveMemoryWarning(); }

void PXDLoginController::viewDidAppear(bool animated) {
  ui::ViewController::viewDidAppear(animated);
  auto store = PXDData::sharedInstance();
  const ns::Value oem(store->OEMConfig());
  bool noServer = false;
  if (oem["AutoLoginView"].boolValue()) {
    const ns::Value& defaultIP = oem["DefaultIP"];
    noServer = !defaultIP.isString() || defaultIP.string().empty();
  } else {
    noServer = !store->sIpAddress().has_value();
  }
  if (noServer)
    settingsButtonClick();
  else if (store->isNewBigVersion())
    initLoginView();
}

bool PXDLoginController::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const {
  (void)orientation;
  return true;
}

ui::InterfaceOrientationMask PXDLoginController::supportedInterfaceOrientations() const {
  return ui::isPad() ? ui::InterfaceOrientationMask::Landscape : ui::InterfaceOrientationMask::Portrait;
}

// ---- busy state and input check

void PXDLoginController::loginStatusIndicator(bool on) {
  if (on) {
    view()->addSubview(loginingView_);
    loginingIndicator_->startAnimating();
    return;
  }
  auto screen = self();
  ns::DispatchQueue::main()->async([screen] {
    screen->loginingView_->removeFromSuperview();
    screen->loginingIndicator_->stopAnimating();
    screen->buttonLogin_->setEnabled(true);
  });
}

void PXDLoginController::handOverFinished(bool handedOver) {
  if (!handedOver) loginStatusIndicator(false);
}

bool PXDLoginController::checkInput() {
  const auto message =
      signinscreen::missingInputMessage(textFieldAccount_->text(), textFieldPassword_->text(), *PXDData::sharedInstance());
  if (!message) return true;
  auto alert = ui::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
      localized("输入信息有误"), localized(*message), std::static_pointer_cast<ui::AlertViewDelegate>(self()),
      localized("好"), {});
  ns::DispatchQueue::main()->async([alert] { alert->show(); });
  return false;
}

void PXDLoginController::alertView_didDismissWithButtonIndex(ui::AlertView& alertView, std::int64_t buttonIndex) {
  (void)alertView, (void)buttonIndex;
  buttonLogin_->setEnabled(true);
}

void PXDLoginController::alertMessageShow(const std::string& message) {
  ns::dispatchAfter(kAlertMessageDelay, ns::DispatchQueue::main(), [message] {
    PXDData::sharedInstance()->createMyDefineViewWithTitle_image(message, "哭脸");
  });
}

// ---- the sign-in

void PXDLoginController::btnPressLogin(const std::shared_ptr<ui::Button>& sender) {
  textFieldAccount_->resignFirstResponder();
  textFieldPassword_->resignFirstResponder();
  if (sender && !sender->isEnabled()) return;
  if (!checkInput()) return;
  if (sender) sender->setEnabled(false);
  loginStatusIndicator(true);

  auto store = PXDData::sharedInstance();
  const std::string account = textFieldAccount_->text();
  // A code destination remembered for another account is not sent.
  if (store->sAccount().value_or(std::string()) != account) PXDLoginRequest::setAuthvcodeValue("authway", "");
  store->setSAccount(account);
  store->setSPwd(textFieldPassword_->text());

  std::string vcode = textFieldVcode_->text();
  std::string uuid;
  if (vcodeInfoDic_ && isShowVcode_) {
    std::string stored = (*vcodeInfoDic_)["uuid"].stringValue();
    if (!stored.empty()) uuid = stored;
  }
  ns::Dictionary dynamicPwd;
  if (isAuthByDynamicPassword_) dynamicPwd.set("OTP", textFiledDynamicPassword_->text());
  const bool isSms = isAuthBySms_;

  auto screen = self();
  ns::DispatchQueue::global(ns::QueuePriority::High)->async([screen, vcode, uuid, dynamicPwd, isSms] {
    auto shared = PXDData::sharedInstance();
    auto request = PXDLoginRequest::initWithAccount_password_vcode_uuid_dynamicPwd_validcode_isSms(
        shared->sAccount().value_or(std::string()), shared->sPwd().value_or(std::string()), vcode, uuid, dynamicPwd,
        ns::Dictionary{}, isSms);
    request->setLoginDelegate(std::static_pointer_cast<PXDLoginDelegate>(screen));
    // The request is read and replaced on the main queue only.
    ns::DispatchQueue::main()->async([screen, request] { screen->loginRequest_ = request; });
    request->sendAsyncRequestWithCompletion(
        PXDLoginRequest::LoginCompletion([screen](std::optional<ns::Value> result, std::optional<ns::Value> errorInfo) {
          screen->loginAnswered(result, errorInfo);
        }));
  });
}

void PXDLoginController::loginAnswered(const std::optional<ns::Value>& result,
                                       const std::optional<ns::Value>& errorInfo) {
  if (result && result->isDictionary()) {
    dicLoginInfo_ = result->dictionary();
    afterGetNew();
    return;
  }
  dicLoginInfo_.reset();
  std::int64_t code = 0;
  bool showStatus = false;
  if (errorInfo && errorInfo->isDictionary()) {
    code = (*errorInfo)["errcode"].integerValue();
    const ns::Value& detail = (*errorInfo)["detail"];
    if (detail.isDictionary() && !detail["isShowStatus"].isNil()) showStatus = detail["isShowStatus"].boolValue();
  }
  auto refreshRows = [this] {
    checkIsShowVcode_isShowDynamicPassword_check_isError(isShowVcode_, isAuthByDynamicPassword_, true, true);
  };
  if (code == 401003 && showStatus) {
    isShowVcode_ = true;
    refreshRows();
  } else if (code == 401037 || code == 401038 || code == 401039) {
    if (showStatus || isShowVcode_) {
      isShowVcode_ = true;
      refreshRows();
    } else if ((isAuthBySms_ || isAuthByUkey_ || isAuthByEmail_ || isAuthByDynamicPassword_) && loginRequest_) {
      loginRequest_->sendRequestSendAuthVcodeWithSms_OrEmail(isAuthBySms_, isAuthByEmail_);
    }
  } else if (code == 401057) {
    // Before the image-code rule: a refusal for the missing one-time password
    // must bring its row also while the image code is on (the refresh then
    // fetches a new image code too), or the next attempt would be refused
    // the same way.
    isAuthByDynamicPassword_ = true;
    refreshRows();
  } else if (code != 0 && isShowVcode_) {
    refreshRows();
  }
  loginStatusIndicator(false);
}

void PXDLoginController::verifyLoginWithLoginInfo(const ns::Dictionary& loginInfo) {
  dicLoginInfo_ = loginInfo;
  afterGetNew();
}

void PXDLoginController::canGoValidcodePage() {
  auto store = PXDData::sharedInstance();
  if (!store->isLoginPage()) return;
  loginValidcodeVC_ = PXDLoginValidcodeViewController::initWithSms_orEmail(isAuthBySms_, isAuthByEmail_);
  loginValidcodeVC_->setLoginValidcodeDelegate(std::static_pointer_cast<PXDLoginValidcodeDelegate>(self()));
  loginValidcodeVC_->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
  presentViewController_animated_completion(loginValidcodeVC_, true, [] {
    auto dic = PXDData::sharedInstance()->authvcodeDic();
    if (!dic || !(*dic)["isduplicatesended"].boolValue()) return;
    std::string interval = (*dic)["sendinterval"].stringValue();
    PXDData::sharedInstance()->createMyDefineViewWithTitle_image(
        fillTextPlaceholders(localized("再次发送验证码的间隔时间必须大于%@s"), {interval}), "");
  });
}

// ---- the other screens

void PXDLoginController::OAuthButtonClick(const std::shared_ptr<ui::Button>& sender) {
  (void)sender;
  const auto target = signinscreen::outsidePartyPage(OAuthInfo_, thirdauthDic_);
  auto page = PXDOAuthViewController::initWithAuthURL_authType_serviceURL_matchURL_serverVersion(
      target.url, target.kind, target.service, target.matchURL, PXDData::formattServerVersion(dicConfig_));
  auto navigation = ui::NavigationController::initWithRootViewController(page);
  navigation->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
  presentViewController_animated_completion(navigation, true, nullptr);
}

void PXDLoginController::languageSettingsButtonClick(const std::shared_ptr<ui::Button>& sender) {
  (void)sender;
  auto language = ModuleRouter::sharedInstance().Action_PXDLanguageSettingController();
  if (!language) {
    ns::Log("sign-in: the language screen is not available");
    return;
  }
  language->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
  presentViewController_animated_completion(language, true, nullptr);
}

void PXDLoginController::settingsButtonClick(const std::shared_ptr<ui::Button>& sender) {
  (void)sender;
  auto navigation = ui::NavigationController::initWithRootViewController(PXDServerSettingsViewController::init());
  navigation->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
  presentViewController_animated_completion(navigation, true, nullptr);
}

void PXDLoginController::forgetPasswordSettingsButtonClick(const std::shared_ptr<ui::Button>& sender) {
  (void)sender;
  auto page = PXDSelfServiceModifiedPwdViewController::init();
  page->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
  presentViewController_animated_completion(page, true, nullptr);
}

ui::ImagePtr PXDLoginController::GetImageWithColor_andHeight(const ui::Color& color, double height) {
  return ui::Image::imageWithColor(color, {1, height});
}

// ---- views

void PXDLoginController::creatUI() {
  auto root = view();
  auto fieldWith = [&](const char* placeholder, const char* picture, bool secure) {
    auto field = signinscreen::makeInputField(localized(placeholder), imageNamedForScreenScale(picture), secure);
    field->setKeyboardType(ui::KeyboardType::Default);
    field->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(self()));
    field->addTarget_action_forControlEvents(self(), &PXDLoginController::textFieldChanged,
                                             ui::ControlEvents::EditingChanged, "textFieldChanged:");
    return field;
  };
  auto underline = [] {
    auto line = signinscreen::makeUnderline();
    line->setOpaque(true);
    return line;
  };
  auto plainButton = [](const char* title) { return signinscreen::makePlainButton(localized(title)); };
  auto screen = self();

  logoImg_ = signinscreen::makeLogo(imageNamedForScreenScale("PX_Logo"));
  root->addSubview(logoImg_);

  auto slogan = signinscreen::makeSlogan();
  sloganLabel_ = slogan.label;
  sloganLabelHeight_ = slogan.height;
  root->addSubview(sloganLabel_);

  textFieldAccount_ = fieldWith("请输入账号", "用户名", false);
  textFieldAccount_->setAlpha(0);
  root->addSubview(textFieldAccount_);

  showAccountButton_ = signinscreen::makeAccountListToggle();
  showAccountButton_->addTarget_action_forControlEvents(screen, &PXDLoginController::clickShowAccount,
                                                        ui::ControlEvents::TouchUpInside, "clickShowAccount:");
  root->addSubview(showAccountButton_);

  tableView_ = signinscreen::makeAccountList(std::static_pointer_cast<ui::TableViewDelegate>(self()),
                                            std::static_pointer_cast<ui::TableViewDataSource>(self()));
  tableView_->setAlpha(1);
  root->addSubview(tableView_);

  accountLine_ = underline();
  root->addSubview(accountLine_);

  textFieldPassword_ = fieldWith("请输入密码", "密码", true);
  textFieldPassword_->setAlpha(0);
  root->addSubview(textFieldPassword_);
  passwordLine_ = underline();
  root->addSubview(passwordLine_);

  textFieldVcode_ = fieldWith("请输入验证码", "验证码_PX", false);
  textFieldVcode_->setHidden(true);
  root->addSubview(textFieldVcode_);
  showVcodeButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  showVcodeButton_->setHidden(true);
  showVcodeButton_->addTarget_action_forControlEvents(screen, &PXDLoginController::clickShowVcode,
                                                      ui::ControlEvents::TouchUpInside, "clickShowVcode:");
  root->addSubview(showVcodeButton_);
  vcodeLine_ = underline();
  vcodeLine_->setHidden(true);
  root->addSubview(vcodeLine_);

  textFiledDynamicPassword_ = fieldWith("请输入动态密码", "动态密码", true);
  textFiledDynamicPassword_->setHidden(true);
  root->addSubview(textFiledDynamicPassword_);
  dynamicPasswordLine_ = underline();
  dynamicPasswordLine_->setHidden(true);
  root->addSubview(dynamicPasswordLine_);

  buttonLogin_ = signinscreen::makeSignInButton(localized("登录"));
  buttonLogin_->addTarget_action_forControlEvents(screen, &PXDLoginController::mixedLogin,
                                                  ui::ControlEvents::TouchUpInside, "mixedLogin:");
  root->addSubview(buttonLogin_);

  OAuthButton_ = plainButton("切换登录");
  OAuthButton_->setHidden(true);
  OAuthButton_->addTarget_action_forControlEvents(screen, &PXDLoginController::translateLoginWay,
                                                  ui::ControlEvents::TouchUpInside, "translateLoginWay:");
  root->addSubview(OAuthButton_);

  languageSettings_ = plainButton("语言设置");
  languageSettings_->addTarget_action_forControlEvents(screen, &PXDLoginController::languageSettingsButtonClick,
                                                       ui::ControlEvents::TouchUpInside,
                                                       "languageSettingsButtonClick:");
  root->addSubview(languageSettings_);

  settings_ = plainButton("服务器设置");
  settings_->addTarget_action_forControlEvents(screen, &PXDLoginController::settingsButtonClick,
                                               ui::ControlEvents::TouchUpInside, "settingsButtonClick:");
  root->addSubview(settings_);

  forgetPasswordSettings_ = plainButton("忘记密码");
  forgetPasswordSettings_->setHidden(true);
  forgetPasswordSettings_->addTarget_action_forControlEvents(
      screen, &PXDLoginController::forgetPasswordSettingsButtonClick, ui::ControlEvents::TouchUpInside,
      "forgetPasswordSettingsButtonClick:");
  root->addSubview(forgetPasswordSettings_);

  powerLabel_ = signinscreen::makePoweredByLabel();
  powerLabel_->setNumberOfLines(0);
  root->addSubview(powerLabel_);

  loginingIndicator_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::Gray);
  loginingView_ = ui::View::create(root->frame());
  inputFocuses_ = {textFieldAccount_, textFieldPassword_, textFieldVcode_, textFiledDynamicPassword_};
  buttonLogin_->addSubview(loginingIndicator_);
}

// ---- layout

double PXDLoginController::columnX() {
  double W = screenBounds().width();
  return ui::isPad() ? (W - kPadColumnWidth) / 2 : kPhoneColumnX;
}

double PXDLoginController::columnWidth() {
  double W = screenBounds().width();
  return ui::isPad() ? kPadColumnWidth : W - 2 * kPhoneColumnX;
}

int PXDLoginController::visibleExtraRows() const {
  return (isShowVcode_ ? 1 : 0) + (isAuthByDynamicPassword_ ? 1 : 0);
}

void PXDLoginController::layoutTextFiledAccountPassword() {
  double W = screenBounds().width();
  double c = columnX(), w = columnWidth();
  double a = (!fetchedAccountArray_.empty() && !isOAuthEnabled_) ? 30 : 0;
  bool v = isShowVcode_;
  textFieldAccount_->setFrame({c, sloganLabel_->frame().maxY() + 50, w - a, 30});
  accountLine_->setFrame({c, textFieldAccount_->frame().maxY() + 5, w, 1});
  showAccountButton_->setFrame({textFieldAccount_->frame().maxX(), textFieldAccount_->frame().minY(), a, 30});
  auto line = accountLine_->frame();
  tableView_->setFrame({line.minX(), line.maxY(), line.width(), 44.0 * double(fetchedAccountArray_.size()) + 10});
  textFieldPassword_->setFrame({c, line.maxY() + 20, w, 30});
  passwordLine_->setFrame({c, textFieldPassword_->frame().maxY() + 5, w, 1});
  double rowTop = passwordLine_->frame().maxY() + 20;
  double vcodeWidth = ui::isPad() ? w - 120 : W - 180;
  textFieldVcode_->setFrame({c, rowTop, vcodeWidth, v ? 30.0 : 0.0});
  vcodeLine_->setFrame({c, textFieldVcode_->frame().maxY() + 5, w, v ? 1.0 : 0.0});
  showVcodeButton_->setFrame({textFieldVcode_->frame().maxX(), textFieldVcode_->frame().minY() - 15, 120, v ? 45.0 : 0.0});
  // With both rows on, the one-time password stands under the image code.
  double dynamicTop = rowTop + (v ? kExtraRowHeight : 0);
  textFiledDynamicPassword_->setFrame({c, dynamicTop, w, 30});
  dynamicPasswordLine_->setFrame({c, textFiledDynamicPassword_->frame().maxY() + 5, w, 1});
}

void PXDLoginController::placeAccountPageButtons() {
  double W = screenBounds().width();
  buttonLogin_->setFrame({columnX(), passwordLine_->frame().maxY() + 40 + extraRowsHeight(), columnWidth(), 44});
  OAuthButton_->setFrame({(W - 170) / 2, buttonLogin_->frame().maxY() + 20, 170, 30});
}

void PXDLoginController::fadeInSignInButtons() {
  auto screen = self();
  buttonLogin_->setAlpha(0);
  OAuthButton_->setAlpha(0);
  ui::View::animateWithDuration_delay_options_animations_completion(
      1.0, 0, {},
      [screen] {
        screen->buttonLogin_->setAlpha(1);
        screen->OAuthButton_->setAlpha(1);
      },
      [screen](bool) { screen->layoutLoginingIndicator(); });
}

void PXDLoginController::layout_Btns() {
  placeAccountPageButtons();
  fadeInSignInButtons();
}

void PXDLoginController::layoutThirdPartLogin() {
  double W = screenBounds().width();
  for (const auto& v : std::vector<std::shared_ptr<ui::View>>{
           textFieldAccount_, accountLine_, textFieldPassword_, passwordLine_, showAccountButton_, textFieldVcode_,
           vcodeLine_, showVcodeButton_, textFiledDynamicPassword_, dynamicPasswordLine_})
    v->setAlpha(0);
  std::string title =
      thirdLoginText_ && !thirdLoginText_->empty() ? *thirdLoginText_ : localized("第三方登录");
  buttonLogin_->setTitle_forState(title, ui::ControlState::Normal);
  buttonLogin_->setFrame({columnX(), sloganLabel_->frame().maxY() + 52, columnWidth(), 44});
  OAuthButton_->setFrame({(W - 170) / 2, buttonLogin_->frame().maxY() + 20, 170, 30});
  buttonLogin_->setEnabled(true);
  OAuthButton_->setHidden(!isDefaultLogin_);
  layoutLoginingIndicator();
}

void PXDLoginController::layoutLoginingIndicator() {
  auto frame = buttonLogin_->frame();
  loginingIndicator_->setCenter({(buttonLogin_->center().x - frame.minX()) - 30, frame.height() / 2});
  isFinishAnimation_ = true;
}

void PXDLoginController::layout_baseBtns() {
  auto bounds = screenBounds();
  double W = bounds.width(), H = bounds.height();
  bool pad = ui::isPad();
  double c = (W - kPadColumnWidth) / 2;
  settings_->setFrame({pad ? c + 15 : 20, H - 80, 85, 30});
  forgetPasswordSettings_->setFrame({pad ? c + 100 : W / 2 - 75, H - 80, 150, 30});
  languageSettings_->setFrame({pad ? c + 255 : W - 100, H - 80, 75, 30});
  powerLabel_->setFrame({(W - 270) / 2, H - 50, 270, 30});
}

namespace {

// The logo's frame: opening (in the middle) or final (high up).
ui::Rect logoFrame(bool opening) {
  auto bounds = ui::Screen::mainScreen().bounds();
  double W = bounds.width(), H = bounds.height();
  if (ui::isPad())
    return opening ? ui::Rect{0.32 * W, 0.339 * H, 0.36 * W, 0.108 * W} : ui::Rect{0.375 * W, 0.12 * H, 0.25 * W, 0.075 * W};
  return opening ? ui::Rect{0.24 * W, 0.367 * H, 0.52 * W, 0.159 * W} : ui::Rect{0.24 * W, 0.12 * H, 0.53 * W, 0.159 * W};
}

}  // namespace

void PXDLoginController::layoutWithoutAnimation() {
  double W = screenBounds().width();
  logoImg_->setFrame(logoFrame(false));
  sloganLabel_->setFrame({(W - 225) / 2, logoImg_->frame().maxY() + 10, 225, sloganLabelHeight_});
  layout_baseBtns();
  isOnTheDefaultLogin_ = !isOAuthEnabled_;
  if (!isOAuthEnabled_)
    layoutWithoutAnimationDefaultLogin();
  else
    layoutWithoutAnimationThirdPartLogin();
}

void PXDLoginController::layoutWithoutAnimationDefaultLogin() {
  layoutTextFiledAccountPassword();
  textFieldAccount_->setAlpha(1);
  textFieldPassword_->setAlpha(1);
  // The switch button is hidden on this page; it gets the place the opening
  // gives it so that a later switch moves it from there.
  placeAccountPageButtons();
  layoutLoginingIndicator();
}

void PXDLoginController::layoutWithoutAnimationThirdPartLogin() { layoutThirdPartLogin(); }

void PXDLoginController::layoutUI() {
  auto screen = self();
  isOnTheDefaultLogin_ = true;
  logoImg_->setAlpha(0.99);
  logoImg_->setFrame(logoFrame(true));
  ui::View::animateWithDuration_delay_options_animations_completion(
      1.0, 0, {}, [screen] { screen->logoImg_->setAlpha(1); },
      [screen](bool) {
        ui::View::animateWithDuration_delay_options_animations_completion(
            1.2, 0, {}, [screen] { screen->logoImg_->setFrame(logoFrame(false)); },
            [screen](bool) {
              screen->layout_sloganLabel();
              auto later = [screen](void (PXDLoginController::*step)()) {
                ns::dispatchAfter(0.5, ns::DispatchQueue::main(), [screen, step] { ((*screen).*step)(); });
              };
              if (screen->isOAuthEnabled_) {
                screen->isOnTheDefaultLogin_ = false;
                later(&PXDLoginController::layout_ThirdPartLogin);
              } else {
                screen->isOnTheDefaultLogin_ = true;
                later(&PXDLoginController::layout_txtView);
                later(&PXDLoginController::layout_Btns);
              }
              later(&PXDLoginController::layout_baseBtns);
            });
      });
}

void PXDLoginController::layout_sloganLabel() {
  double W = screenBounds().width();
  auto screen = self();
  double top = logoImg_->frame().maxY() + 10;
  sloganLabel_->setFrame({(W - 225) / 2, top, 75, sloganLabelHeight_});
  sloganLabel_->setAlpha(0);
  ui::View::animateWithDuration_delay_options_animations_completion(
      1.0, 0, {},
      [screen, W, top] {
        screen->sloganLabel_->setFrame({(W - 225) / 2, top, 225, screen->sloganLabelHeight_});
        screen->sloganLabel_->setAlpha(1);
      },
      [](bool) {});
}

void PXDLoginController::layout_txtView() {
  auto screen = self();
  layoutTextFiledAccountPassword();
  for (const auto& v : std::vector<std::shared_ptr<ui::View>>{textFieldAccount_, accountLine_, textFieldPassword_,
                                                              passwordLine_, textFiledDynamicPassword_,
                                                              dynamicPasswordLine_, textFieldVcode_, vcodeLine_,
                                                              showVcodeButton_})
    v->setAlpha(0);
  ui::View::animateWithDuration_delay_options_animations_completion(
      1.0, 0, {},
      [screen] {
        for (const auto& v : {screen->textFieldAccount_, screen->textFieldPassword_}) v->setAlpha(1);
        for (const auto& v : {screen->accountLine_, screen->passwordLine_}) v->setAlpha(1);
        if (screen->isAuthByDynamicPassword_) {
          screen->textFiledDynamicPassword_->setAlpha(1);
          screen->dynamicPasswordLine_->setAlpha(1);
        }
        if (screen->isShowVcode_) {
          screen->textFieldVcode_->setAlpha(1);
          screen->vcodeLine_->setAlpha(1);
          screen->showVcodeButton_->setAlpha(1);
        }
      },
      [](bool) {});
}

void PXDLoginController::layout_ThirdPartLogin() {
  layoutThirdPartLogin();
  fadeInSignInButtons();
}

void PXDLoginController::clickShowVcode(const std::shared_ptr<ui::Button>& sender) {
  (void)sender;
  checkIsShowVcode_isShowDynamicPassword_check_isError(isShowVcode_, isAuthByDynamicPassword_, true, false);
}
