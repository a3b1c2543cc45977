// The screen itself: its views and their places, the entrance, the saved
// accounts, the image code, the switch between password and outside-party
// sign-in, the fields' rules and the busy state.
#include "oldgen/screens/login/KMLoginController.h"

#include <algorithm>

#include "common/helpers/KeyboardNotices.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/signin/SignInScreenParts.h"
#include "common/model/UniversalMessageEntities.h"
#include "oldgen/requests/account/KMGetVcodeRequest.h"
#include "oldgen/screens/login/KMServerSettingsViewController.h"
#include "oldgen/screens/settings/KMLanguageSettingController.h"
#include "common/store/PXDCoreDataOperator.h"
#include "oldgen/store/KMData.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TableViewCell.h"
#include "platform/uikit/TextInputTraits.h"
#include "platform/uikit/TextLayout.h"

namespace kmlogin {

constexpr std::size_t kVcodeFieldIndex = 2;

std::string localized(std::string_view key) { return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key); }

ui::Rect screenBounds() { return ui::Screen::mainScreen().bounds(); }

ui::Color rgb(double r, double g, double b) { return ui::Color::colorWithRed_green_blue_alpha(r / 255, g / 255, b / 255, 1); }

void moveDown(const std::shared_ptr<ui::View>& view, double dy) {
  ui::Rect frame = view->frame();
  frame.origin.y += dy;
  view->setFrame(frame);
}

void setAlpha(const std::vector<std::shared_ptr<ui::View>>& views, double alpha) {
  for (const auto& v : views) v->setAlpha(alpha);
}

// The logo's frame: at the start of the entrance (in the middle) or final.
ui::Rect logoFrame(bool start) {
  const auto bounds = screenBounds();
  const double W = bounds.width(), H = bounds.height();
  if (ui::isPad()) return start ? ui::Rect{0.32 * W, 0.339 * H, 0.36 * W, 0.3 * 0.36 * W}
                                : ui::Rect{0.375 * W, 0.12 * H, 0.25 * W, 0.3 * 0.25 * W};
  return start ? ui::Rect{0.24 * W, 0.367 * H, 0.52 * W, 0.3 * 0.53 * W}
               : ui::Rect{0.24 * W, 0.12 * H, 0.53 * W, 0.3 * 0.53 * W};
}

}  // namespace kmlogin


KMLoginController::KMLoginController() = default;
KMLoginController::~KMLoginController() {
  if (addedObserver_) ns::NotificationCenter::defaultCenter()->removeObserver(this);
}

std::shared_ptr<KMLoginController> KMLoginController::self() {
  return std::static_pointer_cast<KMLoginController>(shared_from_this());
}

std::shared_ptr<KMLoginController> KMLoginController::initWithAnimation(bool animation) {
  auto controller = std::make_shared<KMLoginController>();
  controller->isAnimation_ = animation;
  return controller;
}

// ---- life cycle

void KMLoginController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  if (!addedObserver_) {
    observeKeyboardNotices(self(), &KMLoginController::KeyboardWillShow, &KMLoginController::KeyboardWillHide);
    addedObserver_ = true;
  }
  isFinishAnimation_ = false;
  isFirst_ = true;
  auto store = KMData::sharedInstance();
  if (auto context = store->universalCoreDataOperator()->universalManagedObjectContext()) context->reset();
  fetchedAccountArray_ = getMatchIPAccounts();
  currentMatchIP_ = store->sIpAddress();
  view()->setBackgroundColor(kmlogin::rgb(243, 249, 255));
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden_animated(true, false);
  creatUI();
  if (isAnimation_)
    layoutUI();
  else
    layoutWithoutAnimation();
}

void KMLoginController::viewDidAppear(bool animated) {
  ui::ViewController::viewDidAppear(animated);
  auto store = KMData::sharedInstance();
  if (!store->sIpAddress())
    settingsButtonClick();
  else if (!store->isNewBigVersion())
    initLoginView();
}

bool KMLoginController::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const {
  (void)orientation;
  return true;
}

ui::InterfaceOrientationMask KMLoginController::supportedInterfaceOrientations() const {
  return ui::isPad() ? ui::InterfaceOrientationMask::Landscape : ui::InterfaceOrientationMask::Portrait;
}

// ---- the saved accounts

std::vector<std::shared_ptr<Account>> KMLoginController::getMatchIPAccounts() {
  const auto address = KMData::sharedInstance()->sIpAddress();
  if (!address) return {};
  return signinscreen::accountsNewestFirst(KMData::getUnivsersalFetchResultWithFetchName_withFetchVariables(
      "FETCH_ACCOUNT_BY_SERVERIP", ns::Dictionary{{"SERVERIP", *address}}));
}

void KMLoginController::clickShowAccount(const std::shared_ptr<ui::Button>& sender) {
  (void)sender;
  showAccountButton_->setSelected(!showAccountButton_->isSelected());
  hiddenPsswordOkShowAccount(showAccountButton_->isSelected());
}

void KMLoginController::checkCurrentView() {
  if (!showAccountButton_ || !showAccountButton_->isSelected()) return;
  showAccountButton_->setSelected(false);
  hiddenPsswordOkShowAccount(false);
}

void KMLoginController::hiddenPsswordOkShowAccount(bool show) {
  // The rows the open list lies over.
  std::vector<std::shared_ptr<ui::View>> covered = {textFieldPassword_, passwordLine_, buttonLogin_};
  if (isShowVcode_) covered.insert(covered.end(), {textFieldVcode_, vcodeLine_, showVcodeButton_});
  if (isOAuthEnabled_) covered.push_back(OAuthButton_);
  signinscreen::showAccountList(*view(), tableView_, activeTextField_, covered, show);
}

std::int64_t KMLoginController::numberOfSectionsInTableView(ui::TableView& tableView) {
  (void)tableView;
  return 1;
}

std::int64_t KMLoginController::tableView_numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) {
  (void)tableView, (void)section;
  return static_cast<std::int64_t>(fetchedAccountArray_.size());
}

double KMLoginController::tableView_heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  (void)tableView, (void)indexPath;
  return kAccountRowHeight;
}

std::shared_ptr<ui::TableViewCell> KMLoginController::tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                    const ui::IndexPath& indexPath) {
  const auto row = static_cast<std::size_t>(indexPath.row());
  auto made = signinscreen::makeSavedAccountRow(
      tableView.bounds().width(),
      row < fetchedAccountArray_.size() ? signinscreen::accountNameOf(fetchedAccountArray_[row]) : std::string(),
      indexPath.row());
  made.deleteButton->addTarget_action_forControlEvents(self(), &KMLoginController::deleteSavedAccount,
                                                       ui::ControlEvents::TouchUpInside, "deleteSavedAccount:");
  return made.cell;
}

void KMLoginController::tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  (void)tableView;
  if (!signinscreen::pickSavedAccount(fetchedAccountArray_, static_cast<std::size_t>(indexPath.row()),
                                      *textFieldAccount_, *textFieldPassword_))
    return;
  updateLoginButtonByInputs();
  checkCurrentView();
}

void KMLoginController::deleteSavedAccount(const std::shared_ptr<ui::Button>& sender) {
  if (!sender ||
      !signinscreen::deleteSavedAccountOf(
          *sender, fetchedAccountArray_,
          KMData::sharedInstance()->universalCoreDataOperator()->universalManagedObjectContext(), *tableView_))
    return;
  if (fetchedAccountArray_.empty()) {
    layoutTextFiledAccountPassword();
    checkCurrentView();
  }
}

// ---- the server's sign-in configuration on the screen

void KMLoginController::setIsOAuthEnabled_vcodeConfigDic(bool isOAuthEnabled,
                                                         const std::optional<ns::Dictionary>& vcodeConfigDic) {
  std::int64_t failuresBeforeCode = 1;
  if (vcodeConfigDic && vcodeConfigDic->get("isenable").boolValue())
    failuresBeforeCode = vcodeConfigDic->get("passwderrcnt").integerValue();
  if (failuresBeforeCode == 0) isShowVcode_ = true;
  isOAuthEnabled_ = isOAuthEnabled;

  if (isOAuthEnabled) {
    textFieldAccount_->setText("");
    OAuthButton_->setHidden(false);
    checkCurrentView();
  } else {
    const std::size_t previousCount = fetchedAccountArray_.size();
    fetchedAccountArray_ = getMatchIPAccounts();
    const auto address = KMData::sharedInstance()->sIpAddress();
    bool fill = isFirst_;
    if (address != currentMatchIP_ || previousCount != fetchedAccountArray_.size()) {
      currentMatchIP_ = address;
      layoutTextFiledAccountPassword();
      checkCurrentView();
      fill = true;
    }
    if (fill) {
      isFirst_ = false;
      textFieldAccount_->setText(fetchedAccountArray_.empty() ? std::string()
                                                              : signinscreen::accountNameOf(fetchedAccountArray_.front()));
    }
    OAuthButton_->setHidden(true);
    if (!isPasswordMode()) translateLoginWay(nullptr);
  }
  checkIsShowVcode(isShowVcode_);
}

// ---- the image code

void KMLoginController::checkIsShowVcode(bool show) {
  if (isFinishAnimation_) {
    layoutTextFiledAccountPassword();
    if (passwordLine_->alpha() == 1) placeSignInButtons();
  }
  if (!show) return;
  textFieldVcode_->setText("");
  buttonLogin_->setEnabled(false);
  auto screen = self();
  KMGetVcodeRequest::initWithUUID("")->sendAsyncRequestWithCompletion([screen](std::optional<ns::Value> answer) {
    ns::DispatchQueue::main()->async([screen, answer] { screen->imageCodeAnswered(answer); });
  });
}

void KMLoginController::imageCodeAnswered(const std::optional<ns::Value>& answer) {
  loginingView_->removeFromSuperview();
  loginingIndicator_->stopAnimating();
  if (!answer) return;
  vcodeInfoDic_ = answer->isDictionary() ? answer->dictionary() : ns::Dictionary{};
  ui::ImagePtr picture;
  if (const ns::Value& text = vcodeInfoDic_->get("vcode"); text.isString())
    if (auto bytes = ns::base64DecodedData(text.stringValue(), ns::Base64DecodingIgnoreUnknownCharacters))
      picture = ui::Image::imageWithData(*bytes);
  for (const auto& v : std::vector<std::shared_ptr<ui::View>>{textFieldVcode_, vcodeLine_, showVcodeButton_})
    v->setHidden(false);
  showVcodeButton_->setBackgroundImage_forState(picture, ui::ControlState::Normal);
  showVcodeButton_->setBackgroundImage_forState(picture, ui::ControlState::Selected);
}

void KMLoginController::clickShowVcode(const std::shared_ptr<ui::Button>& sender) {
  (void)sender;
  checkIsShowVcode(isShowVcode_);
}

// ---- password and outside-party mode

bool KMLoginController::isPasswordMode() const {
  return buttonLogin_->titleForState(ui::ControlState::Normal).value_or("") == kmlogin::localized("登录");
}

void KMLoginController::translateLoginWay(const std::shared_ptr<ui::Button>& sender) {
  (void)sender;
  buttonLogin_->setEnabled(false);
  for (const auto& field : inputFocuses_) field->endEditing(true);
  const double move = kModeSwitchMove + (isShowVcode_ ? kVcodeRowHeight : 0);
  auto screen = self();
  if (isPasswordMode()) {
    kmlogin::setAlpha({textFieldAccount_, accountLine_, textFieldPassword_, passwordLine_, showAccountButton_,
                       textFieldVcode_, vcodeLine_, showVcodeButton_},
                      0);
    buttonLogin_->setTitle_forState(outsidePartyTitle(), ui::ControlState::Normal);
    ui::View::animateWithDuration_delay_options_animations_completion(
        kModeSwitchDuration, 0, {},
        [screen, move] {
          kmlogin::moveDown(screen->buttonLogin_, -move);
          kmlogin::moveDown(screen->OAuthButton_, -move);
        },
        [screen](bool) { screen->buttonLogin_->setEnabled(true); });
    return;
  }
  buttonLogin_->setTitle_forState(kmlogin::localized("登录"), ui::ControlState::Normal);
  ui::View::animateWithDuration_delay_options_animations_completion(
      kModeSwitchDuration, 0, {},
      [screen, move] {
        kmlogin::moveDown(screen->buttonLogin_, move);
        kmlogin::moveDown(screen->OAuthButton_, move);
      },
      [screen](bool) {
        ui::View::animateWithDuration_delay_options_animations_completion(
            kModeSwitchDuration, 0, {},
            [screen] {
              kmlogin::setAlpha({screen->textFieldAccount_, screen->accountLine_, screen->textFieldPassword_,
                                 screen->passwordLine_, screen->showAccountButton_},
                                1);
              if (screen->isShowVcode_)
                kmlogin::setAlpha({screen->textFieldVcode_, screen->vcodeLine_, screen->showVcodeButton_}, 1);
            },
            [screen](bool) { screen->updateLoginButtonByInputs(); });
      });
}

// ---- busy state

void KMLoginController::loginStatusIndicator(bool busy) {
  if (busy) {
    loginingView_->setFrame(view()->bounds());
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

// ---- the fields

void KMLoginController::updateLoginButtonByInputs() {
  buttonLogin_->setEnabled(signinscreen::requiredFieldsFilled(
      inputFocuses_, [this](std::size_t i) { return i != kmlogin::kVcodeFieldIndex || isShowVcode_; }));
}

bool KMLoginController::textField_shouldChangeCharactersInRange_replacementString(ui::TextField& textField,
                                                                                ui::Range range,
                                                                                const std::string& string) {
  // The password and code fields take the edited text from the screen.
  const bool letThrough =
      signinscreen::applyFieldEdit(textField, range, string, &textField == textFieldAccount_.get());
  updateLoginButtonByInputs();
  return letThrough;
}

void KMLoginController::textFieldChanged(const std::shared_ptr<ui::TextField>& sender) {
  (void)sender;
  updateLoginButtonByInputs();
}

bool KMLoginController::textFieldShouldReturn(ui::TextField& textField) {
  std::size_t index = inputFocuses_.size();
  for (std::size_t i = 0; i < inputFocuses_.size(); ++i)
    if (inputFocuses_[i].get() == &textField) index = i;
  const std::size_t last = isShowVcode_ ? kmlogin::kVcodeFieldIndex : 1;
  if (index < last) {
    inputFocuses_[index + 1]->becomeFirstResponder();
  } else if (index == last) {
    textField.resignFirstResponder();
    btnPressLogin(buttonLogin_);
  }
  return false;
}

void KMLoginController::textFieldDidBeginEditing(ui::TextField& textField) {
  if (auto field = signinscreen::fieldOf(inputFocuses_, textField)) activeTextField_ = field;
  signinscreen::markEditedField(textField, inputFocuses_, {accountLine_, passwordLine_, vcodeLine_});
  if (&textField == textFieldAccount_.get()) checkCurrentView();
}

bool KMLoginController::textFieldShouldClear(ui::TextField& textField) {
  (void)textField;
  buttonLogin_->setEnabled(false);
  return true;
}

void KMLoginController::touchesBegan_withEvent(const ui::TouchSet& touches, const ui::Event* event) {
  (void)touches, (void)event;
  checkCurrentView();
  if (isPasswordMode()) {
    const bool missing = textFieldAccount_->text().empty() || textFieldPassword_->text().empty() ||
                         (isShowVcode_ && textFieldVcode_->text().empty());
    if (missing) buttonLogin_->setEnabled(false);
  }
  if (activeTextField_) activeTextField_->endEditing(true);
}

void KMLoginController::KeyboardWillShow(const ns::Notification& notification) {
  // The screen's contents stay where they are.
  (void)notification;
}

void KMLoginController::KeyboardWillHide(const ns::Notification& notification) {
  (void)notification;
  signinscreen::resetUnderlines({accountLine_, passwordLine_, vcodeLine_});
}

// ---- the other screens

void KMLoginController::languageSettingsButtonClick(const std::shared_ptr<ui::Button>& sender) {
  (void)sender;
  auto languages = KMLanguageSettingController::init();
  languages->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
  presentViewController_animated_completion(languages, true, nullptr);
}

void KMLoginController::settingsButtonClick(const std::shared_ptr<ui::Button>& sender) {
  (void)sender;
  auto navigation = ui::NavigationController::initWithRootViewController(KMServerSettingsViewController::init());
  navigation->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
  presentViewController_animated_completion(navigation, true, nullptr);
}

ui::ImagePtr KMLoginController::GetImageWithColor_andHeight(const ui::Color& color, double height) {
  return ui::Image::imageWithColor(color, {1, height});
}

// ---- views

void KMLoginController::creatUI() {
  auto root = view();
  auto screen = self();
  auto fieldWith = [&](const char* placeholder, const char* picture, bool secure) {
    auto field = signinscreen::makeInputField(kmlogin::localized(placeholder), bundleImageNamed(picture), secure);
    field->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(screen));
    field->addTarget_action_forControlEvents(screen, &KMLoginController::textFieldChanged,
                                             ui::ControlEvents::EditingChanged, "textFieldChanged:");
    return field;
  };
  auto plainButton = [](const char* title) { return signinscreen::makePlainButton(kmlogin::localized(title)); };

  logoImg_ = signinscreen::makeLogo(bundleImageNamed("PX_Logo"));
  root->addSubview(logoImg_);

  auto slogan = signinscreen::makeSlogan();
  sloganLabel_ = slogan.label;
  sloganLabelHeight_ = slogan.height;
  root->addSubview(sloganLabel_);

  textFieldAccount_ = fieldWith("请输入账号", "用户名", false);
  textFieldAccount_->setAlpha(0);
  root->addSubview(textFieldAccount_);

  showAccountButton_ = signinscreen::makeAccountListToggle();
  showAccountButton_->addTarget_action_forControlEvents(screen, &KMLoginController::clickShowAccount,
                                                        ui::ControlEvents::TouchUpInside, "clickShowAccount:");
  root->addSubview(showAccountButton_);

  tableView_ = signinscreen::makeAccountList(std::static_pointer_cast<ui::TableViewDelegate>(screen),
                                            std::static_pointer_cast<ui::TableViewDataSource>(screen));
  root->addSubview(tableView_);

  accountLine_ = signinscreen::makeUnderline();
  root->addSubview(accountLine_);

  textFieldPassword_ = fieldWith("请输入密码", "密码", true);
  textFieldPassword_->setAlpha(0);
  root->addSubview(textFieldPassword_);
  passwordLine_ = signinscreen::makeUnderline();
  root->addSubview(passwordLine_);

  textFieldVcode_ = fieldWith("请输入验证码 ", "验证码_PX", false);
  textFieldVcode_->setHidden(true);
  root->addSubview(textFieldVcode_);
  vcodeLine_ = signinscreen::makeUnderline();
  vcodeLine_->setHidden(true);
  root->addSubview(vcodeLine_);
  showVcodeButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  showVcodeButton_->setHidden(true);
  showVcodeButton_->addTarget_action_forControlEvents(screen, &KMLoginController::clickShowVcode,
                                                      ui::ControlEvents::TouchUpInside, "clickShowVcode:");
  root->addSubview(showVcodeButton_);

  buttonLogin_ = signinscreen::makeSignInButton(kmlogin::localized("登录"));
  buttonLogin_->addTarget_action_forControlEvents(screen, &KMLoginController::mixedLogin,
                                                  ui::ControlEvents::TouchUpInside, "mixedLogin:");
  root->addSubview(buttonLogin_);

  OAuthButton_ = plainButton("切换登录");
  OAuthButton_->setHidden(true);
  OAuthButton_->addTarget_action_forControlEvents(screen, &KMLoginController::translateLoginWay,
                                                  ui::ControlEvents::TouchUpInside, "translateLoginWay:");
  root->addSubview(OAuthButton_);

  languageSettings_ = plainButton("语言设置");
  languageSettings_->addTarget_action_forControlEvents(screen, &KMLoginController::languageSettingsButtonClick,
                                                       ui::ControlEvents::TouchUpInside,
                                                       "languageSettingsButtonClick:");
  root->addSubview(languageSettings_);

  settings_ = plainButton("服务器设置");
  settings_->addTarget_action_forControlEvents(screen, &KMLoginController::settingsButtonClick,
                                               ui::ControlEvents::TouchUpInside, "settingsButtonClick:");
  root->addSubview(settings_);

  powerLabel_ = signinscreen::makePoweredByLabel();
  root->addSubview(powerLabel_);

  loginingIndicator_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::Gray);
  buttonLogin_->addSubview(loginingIndicator_);
  loginingView_ = ui::View::create(root->frame());
  loginingView_->setBackgroundColor(ui::Color::clearColor());
  inputFocuses_ = {textFieldAccount_, textFieldPassword_, textFieldVcode_};
}

// ---- layout

double KMLoginController::columnX() {
  return ui::isPad() ? (kmlogin::screenBounds().width() - kPadColumnWidth) / 2 : kPhoneColumnX;
}

double KMLoginController::columnWidth() {
  return ui::isPad() ? kPadColumnWidth : kmlogin::screenBounds().width() - 2 * kPhoneColumnX;
}

void KMLoginController::layoutTextFiledAccountPassword() {
  const double c = columnX(), w = columnWidth();
  const double toggle = (!fetchedAccountArray_.empty() && !isOAuthEnabled_) ? 30 : 0;
  const bool v = isShowVcode_;
  textFieldAccount_->setFrame({c, sloganLabel_->frame().maxY() + 50, w - toggle, 30});
  accountLine_->setFrame({c, textFieldAccount_->frame().maxY() + 5, w, 1});
  showAccountButton_->setFrame({textFieldAccount_->frame().maxX(), textFieldAccount_->frame().minY(), toggle, 30});
  const auto line = accountLine_->frame();
  tableView_->setFrame({line.minX(), line.maxY(), line.width(), kAccountRowHeight * double(fetchedAccountArray_.size()) + 10});
  textFieldPassword_->setFrame({c, line.maxY() + 20, w, 30});
  passwordLine_->setFrame({c, textFieldPassword_->frame().maxY() + 5, w, 1});
  const double vcodeWidth = ui::isPad() ? 230 : w - 120;
  textFieldVcode_->setFrame({c, passwordLine_->frame().maxY() + 20, vcodeWidth, v ? 30.0 : 0.0});
  vcodeLine_->setFrame({c, textFieldVcode_->frame().maxY() + 5, w, v ? 1.0 : 0.0});
  showVcodeButton_->setFrame(
      {textFieldVcode_->frame().maxX(), textFieldVcode_->frame().minY() - 15, 120, v ? 45.0 : 0.0});
}

void KMLoginController::placeSignInButtons() {
  const double W = kmlogin::screenBounds().width();
  buttonLogin_->setFrame(
      {columnX(), passwordLine_->frame().maxY() + 40 + (isShowVcode_ ? kVcodeRowHeight : 0), columnWidth(), 44});
  OAuthButton_->setFrame({(W - 170) / 2, buttonLogin_->frame().maxY() + 20, 170, 30});
}

void KMLoginController::layoutLoginingIndicator() {
  const auto frame = buttonLogin_->frame();
  loginingIndicator_->setCenter({frame.width() / 2 - 30, frame.height() / 2});
}

namespace kmlogin {

// The server-settings and language buttons and the "Powered by" line.
void placeBaseButtons(ui::View& settings, ui::View& language, ui::View& power) {
  const auto bounds = screenBounds();
  const double W = bounds.width(), H = bounds.height();
  const double c = KMLoginController::columnX();
  settings.setFrame({c, H - 80, 150, 30});
  language.setFrame({ui::isPad() ? c + KMLoginController::columnWidth() - 150 : W - 180, H - 80, 150, 30});
  power.setFrame({(W - 270) / 2, H - 50, 270, 30});
}

}  // namespace kmlogin

void KMLoginController::layoutWithoutAnimation() {
  const double W = kmlogin::screenBounds().width();
  logoImg_->setFrame(kmlogin::logoFrame(false));
  sloganLabel_->setFrame({(W - 225) / 2, logoImg_->frame().maxY() + 10, 225, sloganLabelHeight_});
  layoutTextFiledAccountPassword();
  textFieldAccount_->setAlpha(1);
  textFieldPassword_->setAlpha(1);
  placeSignInButtons();
  kmlogin::placeBaseButtons(*settings_, *languageSettings_, *powerLabel_);
  layoutLoginingIndicator();
  isFinishAnimation_ = true;
}

void KMLoginController::layoutUI() {
  auto screen = self();
  logoImg_->setAlpha(0.99);
  logoImg_->setFrame(kmlogin::logoFrame(true));
  ui::View::animateWithDuration_delay_options_animations_completion(
      1.0, 0, {}, [screen] { screen->logoImg_->setAlpha(1); },
      [screen](bool) {
        ui::View::animateWithDuration_delay_options_animations_completion(
            1.2, 0, {}, [screen] { screen->logoImg_->setFrame(kmlogin::logoFrame(false)); },
            [screen](bool) {
              screen->layout_sloganLabel();
              ns::dispatchAfter(0.5, ns::DispatchQueue::main(), [screen] {
                screen->layout_txtView();
                screen->layout_Btns();
              });
            });
      });
}

void KMLoginController::layout_sloganLabel() {
  const double W = kmlogin::screenBounds().width();
  const double top = logoImg_->frame().maxY() + 10;
  auto screen = self();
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

void KMLoginController::layout_txtView() {
  auto screen = self();
  layoutTextFiledAccountPassword();
  kmlogin::setAlpha({textFieldAccount_, accountLine_, textFieldPassword_, passwordLine_}, 0);
  ui::View::animateWithDuration_delay_options_animations_completion(
      1.0, 0, {},
      [screen] {
        kmlogin::setAlpha({screen->textFieldAccount_, screen->accountLine_, screen->textFieldPassword_,
                           screen->passwordLine_},
                          1);
      },
      [](bool) {});
}

void KMLoginController::layout_Btns() {
  auto screen = self();
  placeSignInButtons();
  kmlogin::placeBaseButtons(*settings_, *languageSettings_, *powerLabel_);
  kmlogin::setAlpha({buttonLogin_, OAuthButton_, languageSettings_, settings_}, 0);
  ui::View::animateWithDuration_delay_options_animations_completion(
      1.0, 0, {},
      [screen] {
        kmlogin::setAlpha({screen->buttonLogin_, screen->OAuthButton_, screen->languageSettings_, screen->settings_},
                          1);
      },
      [screen](bool) {
        screen->isFinishAnimation_ = true;
        screen->layoutLoginingIndicator();
      });
}
