#include "oldgen/screens/cloudaccount/CorvLoginViewController.h"

#include "common/AppServices.h"
#include "common/signin/CommonMethod.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/signin/SignInScreenParts.h"
#include "common/helpers/PackageConfig.h"
#include "oldgen/request/KMRequestManager.h"
#include "oldgen/requests/account/KMLoginRequest.h"
#include "oldgen/requests/account/KMRefreshTokenRequest.h"
#include "oldgen/screens/cloudaccount/CorvLoginTranslation.h"
#include "oldgen/screens/cloudaccount/FindPWDViewController.h"
#include "oldgen/screens/cloudaccount/RegisterViewController.h"
#include "oldgen/screens/transfer/DownloadViewController.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "oldgen/screens/transfer/UploadViewController.h"
#include "oldgen/store/GXLockPassword.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/analytics/Analytics.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"

namespace {

constexpr double kCorvRowHeight = 50;

bool isPadLayout() { return ui::Device::currentDevice().userInterfaceIdiom() != ui::UserInterfaceIdiom::Phone; }

// On the main queue: the accepted answer becomes the old session and the old
// main interface is shown.
void completeCloudSignIn(const ns::Dictionary& answer) {
  auto store = KMData::sharedInstance();
  const std::optional<std::string> userId = signinscreen::textOf(answer, "userid");
  const std::optional<std::string> tokenId = signinscreen::textOf(answer, "tokenid");
  if (store->sUserId() != userId) {
    // Another user: nothing of the one before stays.
    GXLockPassword::saveLockPassword(std::nullopt);
    store->clearAllInfo();
    store->setSWifiOnly(true);
  }
  store->setSUserId(userId);
  store->setSTokenId(tokenId);
  auto manager = KMRequestManager::sharedManager();
  manager->setUserID(userId);
  manager->setTokenID(tokenId);
  KMRefreshTokenRequest::init()->sendRequestNativeSync();
  store->saveDataToFile();
  if (auto services = AppServices::current())
    services->presentMainViewController();
  else
    ns::Log("No application to show the main interface");
  store->setSFlagIsLogin(true);
  store->saveDataToFile();
  if (const std::string user = store->currentUser(); store->lastUser() != user) {
    store->setSPassCode(std::nullopt);
    store->setLastUser(user);
  }
}

}  // namespace

std::string CorvLoginViewController::localized(const std::string& key) const {
  return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key);
}

// ---------------------------------------------------------------- building

void CorvLoginViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::colorWithWhite_alpha(0.9, 1));
  initLoginView();
  if (auto name = ns::UserDefaults::standardUserDefaults()->stringForKey("autoLoginName"))
    userInfoTextField_->setText(*name);
}

void CorvLoginViewController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  auto store = KMData::sharedInstance();
  if (store->AppName() == std::optional<std::string>(kCloudEditionAppName))
    kit::Analytics::shared().setUniqueElementTag(loginBtn_, kLoginButtonElementTag);
  userInfoTextField_->setText(store->sAccount().value_or(""));
}

std::shared_ptr<ui::TextField> CorvLoginViewController::makeField(const std::string& placeholder, const char* icon,
                                                                  bool secure) {
  auto field = signinscreen::makeInputField(placeholder, bundleImageNamed(icon), secure);
  field->setDelegate(sharedAs<CorvLoginViewController>());
  field->setBackground(bundleImageNamed("输入框-灰"));
  field->setBackgroundColor(ui::Color::whiteColor());
  field->layer().cornerRadius = 3;
  field->layer().masksToBounds = true;
  return field;
}

std::shared_ptr<ui::Button> CorvLoginViewController::makeLinkButton(ui::Rect frame, const std::string& title) {
  auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
  button->setFrame(frame);
  button->setTitle_forState(title, ui::ControlState::Normal);
  button->setTitleColor_forState(ui::Color::blackColor(), ui::ControlState::Normal);
  button->titleLabel()->setFont(ui::Font::systemFontOfSize(14));
  return button;
}

void CorvLoginViewController::initLoginView() {
  auto self = sharedAs<CorvLoginViewController>();
  const double W = ui::Screen::mainScreen().bounds().width();

  auto strip = std::make_shared<ui::View>(ui::RectMake(0, 0, 2048, 20));
  strip->setBackgroundColor(PXDMainColor());
  view()->addSubview(strip);

  CorvaneCloudloginLogo_ = std::make_shared<ui::ImageView>(ui::RectMake((W - 243) / 2, 96, 243, 51));
  CorvaneCloudloginLogo_->setImage(bundleImageNamed("Corvane-LOGO"));
  view()->addSubview(CorvaneCloudloginLogo_);

  const bool pad = isPadLayout();
  const double x = pad ? (W - 350) / 2 : (W < 330 ? 10 : 25);
  const double width = pad ? 350 : W - 2 * x;
  const double fieldGap = pad ? 2 : 4;

  userInfoTextField_ = makeField(localized("请输入您的账户"), "用户名", false);
  userInfoTextField_->setFrame(ui::RectMake(x, CorvaneCloudloginLogo_->frame().maxY() + 46, width, kCorvRowHeight));
  view()->addSubview(userInfoTextField_);

  userPwdTextField_ = makeField(localized("请输入您的密码"), "密码", true);
  userPwdTextField_->setFrame(ui::RectMake(x, userInfoTextField_->frame().maxY() + fieldGap, width, kCorvRowHeight));
  userPwdTextField_->addTarget_action_forControlEvents(self, &CorvLoginViewController::textFieldDidChange,
                                                       ui::ControlEvents::EditingChanged, "textFieldDidChange:");
  view()->addSubview(userPwdTextField_);

  loginBtn_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  loginBtn_->setFrame(ui::RectMake(x, userPwdTextField_->frame().maxY() + 58, width, kCorvRowHeight));
  loginBtn_->setBackgroundImage_forState(bundleImageNamed("bt_normal"), ui::ControlState::Normal);
  loginBtn_->setTitle_forState(localized("登录"), ui::ControlState::Normal);
  loginBtn_->layer().masksToBounds = true;
  loginBtn_->layer().cornerRadius = 3;
  loginBtn_->addTarget_action_forControlEvents(self, &CorvLoginViewController::loginBtnClick,
                                               ui::ControlEvents::TouchUpInside, "loginBtnClick:");
  view()->addSubview(loginBtn_);

  textFieldArray_ = {userInfoTextField_, userPwdTextField_};

  loginingIndicator_ = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::Gray);
  const ui::Rect button = loginBtn_->bounds();
  loginingIndicator_->setCenter(ui::PointMake(button.width() / 2 - 30, button.height() / 2));
  loginBtn_->addSubview(loginingIndicator_);

  const double linksTop = loginBtn_->frame().maxY() + 25;
  registerBtn_ = makeLinkButton(ui::RectMake((W - 298) / 2, linksTop, 120, 20), localized("立即注册"));
  registerBtn_->addTarget_action_forControlEvents(self, &CorvLoginViewController::registerAction,
                                                  ui::ControlEvents::TouchUpInside, "registerAction:");
  // Built but not shown: the screen offers no way to registration.

  findPassWordBtn_ = makeLinkButton(ui::RectMake(W - (W - 298) / 2 - 120, linksTop, 120, 20), localized("忘记密码"));
  findPassWordBtn_->addTarget_action_forControlEvents(self, &CorvLoginViewController::findPassWordAction,
                                                      ui::ControlEvents::TouchUpInside, "findPassWordAction:");
  view()->addSubview(findPassWordBtn_);

  view()->setBackgroundColor(ui::Color::colorWithWhite_alpha(0.9, 1));
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden_animated(true, true);
}

// ---------------------------------------------------------------- the sign-in

bool CorvLoginViewController::checkInput() {
  for (const auto& field : textFieldArray_) {
    if (CommonMethod::isBlankString(field->text())) {
      CommonMethod::creatToastView(localized("输入内容不能为空"));
      return false;
    }
  }
  return true;
}

void CorvLoginViewController::loginBtnClick(const std::shared_ptr<ui::Button>& sender) {
  auto store = KMData::sharedInstance();
  store->setRequestSuccessed_dirozorododuFlag(false);
  if (!sender || !sender->isEnabled() || !checkInput()) return;
  sender->setEnabled(false);
  loginingIndicator_->startAnimating();
  const std::string account = userInfoTextField_->text(), password = userPwdTextField_->text();
  auto self = sharedAs<CorvLoginViewController>();
  ns::DispatchQueue::global(ns::QueuePriority::High)->async([self, sender, account, password] {
    auto store = KMData::sharedInstance();
    store->setSAccount(account);
    store->setSPwd(password);
    auto request = KMLoginRequest::initWithAccount_password_vcode_uuid(account, password, "", "");
    const std::optional<ns::Value> answer = request->sendRequestNativeSyncResult();
    auto main = ns::DispatchQueue::main();
    auto ready = [self, sender] {
      self->loginingIndicator_->stopAnimating();
      sender->setEnabled(true);
    };
    if (answer && answer->isDictionary()) {
      store->setIsIPDisabled(false);
      store->setSFlagIsLogin(true);
      if (self->loginCancel()) return;
      main->async([ready, dic = answer->dictionary()] {
        ready();
        completeCloudSignIn(dic);
      });
      store->checkDirozorododuFlag();
      main->async([] { TransferViewController::sharedManager()->downloadController()->refreshDataView(); });
    }
    main->async(ready);
    if (!store->sFlagIsLogin()) return;
    // The upload list is the main queue's: it is read there, after its
    // refresh.
    main->async([] {
      auto uploads = TransferViewController::sharedManager()->uploadController();
      uploads->refreshDataView();
      if (!uploads->uploadArr().empty()) KMData::resumeUploadInFlight();
    });
  });
}

void CorvLoginViewController::shakeButton() {
  std::weak_ptr<CorvLoginViewController> weak = sharedAs<CorvLoginViewController>();
  ns::DispatchQueue::main()->async([weak] {
    if (auto screen = weak.lock()) screen->loginingIndicator_->stopAnimating();
  });
}

// ---------------------------------------------------------------- the other screens

void CorvLoginViewController::registerAction(const std::shared_ptr<ui::Button>&) {
  auto navigation = ui::NavigationController::initWithRootViewController(RegisterViewController::init());
  navigation->setModalTransitionStyle(ui::ModalTransitionStyle::CrossDissolve);
  presentViewController_animated_completion(navigation, true, nullptr);
}

void CorvLoginViewController::findPassWordAction(const std::shared_ptr<ui::Button>&) {
  auto recovery = FindPWDViewController::init();
  recovery->setLoginAccountField(userInfoTextField_);
  auto navigation = ui::NavigationController::initWithRootViewController(recovery);
  presentViewController_animated_completion(navigation, true, nullptr);
}

void CorvLoginViewController::pwdAction(const std::shared_ptr<ui::Button>& sender) {
  if (!sender) return;
  sender->setSelected(!sender->isSelected());
  userPwdTextField_->setSecureTextEntry(!sender->isSelected());
}

// ---------------------------------------------------------------- fields

bool CorvLoginViewController::textField_shouldChangeCharactersInRange_replacementString(ui::TextField& textField,
                                                                                       ui::Range range,
                                                                                       const std::string& string) {
  if (&textField != userPwdTextField_.get()) return true;
  return signinscreen::applyFieldEdit(textField, range, string, true);
}

bool CorvLoginViewController::textFieldShouldReturn(ui::TextField& textField) {
  auto at = std::find_if(textFieldArray_.begin(), textFieldArray_.end(),
                         [&textField](const auto& field) { return field.get() == &textField; });
  if (at != textFieldArray_.end() && at + 1 != textFieldArray_.end())
    (*(at + 1))->becomeFirstResponder();
  else if (at != textFieldArray_.end())
    loginBtnClick(loginBtn_);
  textField.resignFirstResponder();
  return false;
}

void CorvLoginViewController::textFieldDidBeginEditing(ui::TextField& textField) {
  textField.becomeFirstResponder();
  textField.setTintColor(ui::Color::colorWithWhite_alpha(0.8, 1));
  editingTextField_ = textField.sharedAs<ui::TextField>();
  if (&textField == userInfoTextField_.get() || &textField == userPwdTextField_.get())
    textField.setBackground(bundleImageNamed("输入框-红"));
}

void CorvLoginViewController::textFieldDidEndEditing(ui::TextField&) {
  if (editingTextField_ && (editingTextField_ == userInfoTextField_ || editingTextField_ == userPwdTextField_))
    editingTextField_->setBackground(bundleImageNamed("输入框-灰"));
}

void CorvLoginViewController::touchesBegan_withEvent(const ui::TouchSet&, const ui::Event*) {
  if (editingTextField_) editingTextField_->resignFirstResponder();
}

// ---------------------------------------------------------------- the transition

std::shared_ptr<CorvLoginTranslation> CorvLoginViewController::translation() {
  if (!translation_) translation_ = CorvLoginTranslation::initWithView(loginBtn_);
  return translation_;
}

std::shared_ptr<ui::ViewControllerAnimatedTransitioning>
CorvLoginViewController::animationControllerForPresentedController_presentingController_sourceController(
    const std::shared_ptr<ui::ViewController>&, const std::shared_ptr<ui::ViewController>&,
    const std::shared_ptr<ui::ViewController>&) {
  translation()->setReverse(false);
  return translation();
}

std::shared_ptr<ui::ViewControllerAnimatedTransitioning> CorvLoginViewController::animationControllerForDismissedController(
    const std::shared_ptr<ui::ViewController>&) {
  translation()->setReverse(true);
  return translation();
}

void CorvLoginViewController::finishTransition() { translation()->stopAnimation(); }
