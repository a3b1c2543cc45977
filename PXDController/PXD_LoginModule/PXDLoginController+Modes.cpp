// What the sign-in screen offers and how its fields behave: the server's
// configuration decides the sign-in modes, the extra rows and the
// forgotten-password button; the two pages switch with fixed animations.
#include "PXDController/PXD_LoginModule/PXDLoginController.h"

#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/signin/SignInScreenParts.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/account/PXDGetServerConfigRequest.h"
#include "newgen/requests/account/PXDGetVcodeRequest.h"
#include "common/request/PXDServerConfigRecord.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/URLSession.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Screen.h"
#include "PXDController/PXDScreenHelpers.h"

namespace {

constexpr double kSwitchDuration = 0.5;
constexpr std::size_t kVcodeFieldIndex = 2;
constexpr std::size_t kDynamicPasswordFieldIndex = 3;

using pxdscreen::localized;


std::optional<ns::Dictionary> objectFor(const std::optional<ns::Dictionary>& dic, std::string_view key) {
  if (!dic) return std::nullopt;
  const ns::Value* value = dic->find(key);
  if (!value || !value->isDictionary()) return std::nullopt;
  return value->dictionary();
}

void moveDown(const std::shared_ptr<ui::View>& view, double dy) {
  ui::Rect frame = view->frame();
  frame.origin.y += dy;
  view->setFrame(frame);
}

void setShown(const std::vector<std::shared_ptr<ui::View>>& views, bool shown, bool opaque) {
  for (const auto& v : views) {
    v->setHidden(!shown);
    if (shown && opaque) v->setAlpha(1);
  }
}

}  // namespace

// ---- the server's configuration

void PXDLoginController::initLoginView() {
  auto store = PXDData::sharedInstance();
  if (!store->isRefreshLoginPage()) return;
  canChangeLogin_ = false;
  if (store->goToLoginController()) {
    PXDLoginRequest::setAuthvcodeValue("authway", "");
  } else {
    textFieldPassword_->setText("");
    textFiledDynamicPassword_->setText("");
  }
  if (isOnTheDefaultLogin_) buttonLogin_->setEnabled(store->goToLoginController());
  textFieldAccount_->setHidden(false);
  textFieldPassword_->setHidden(false);
  buttonLogin_->setHidden(false);

  const auto address = PXDRequestManager::sharedManager()->ipAddress();
  if (!address || address->empty()) return;
  auto request = std::make_shared<PXDGetServerConfigRequest>();
  auto built = request->sendRequestNativeSync();
  if (!built) return;
  // A session of its own with the platform's standard trust decision.
  auto session = ns::URLSession::sessionWithConfiguration(ns::URLSessionConfiguration::defaultSessionConfiguration());
  auto screen = self();
  auto task = session->dataTaskWithRequest_completionHandler(
      *built, [screen, request](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        ns::DispatchQueue::main()->async([screen, request, data, response, error] {
          screen->configurationAnswered(request, PXDRequestOutcome{data, response, error});
        });
      });
  task->resume();
  session->finishTasksAndInvalidate();
}

void PXDLoginController::configurationAnswered(const std::shared_ptr<PXDGetServerConfigRequest>& request,
                                               const PXDRequestOutcome& outcome) {
  auto store = PXDData::sharedInstance();
  if (!PXDGetServerConfigRequest::isSuccessfulAnswer(outcome)) {
    request->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
    setIsOAuthEnabled_vcodeConfigDic_dualFactorAuthDic_forgetPasswordDic(false, std::nullopt, std::nullopt,
                                                                         std::nullopt);
    return;
  }
  store->setSIsAvailableNetwork(true);
  // Parsing is where the request leaves the live list.
  const std::optional<ns::Value> parsed = request->afterSend(outcome.data);
  if (!outcome.data || outcome.data->empty()) return;
  // A body that is no JSON object names no key.
  dicConfig_ = parsed && parsed->isDictionary() ? std::optional<ns::Dictionary>(parsed->dictionary()) : std::nullopt;
  const PXDServerConfigRecord::Config& config = dicConfig_;

  // An answer that names no version says nothing of the server's: the one
  // the session knows stays, and with it the form of the queries that follow
  // (a server from 6.0.7 on refuses a "userid" in them).
  if (const auto version = PXDServerConfigRecord::serverVersion(config)) {
    store->setServerVersion(version);
    store->setIsNewOpenProtocol(
        PXDData::compareVersionIsBiggerFirstNumBer_SecondNumber(version, PXDServerConfigRecord::kNewOpenProtocolVersion));
  }

  thirdLoginText_.reset();
  thirdauthDic_ = PXDServerConfigRecord::thirdAuth(config);
  setIsOAuthEnabled_vcodeConfigDic_dualFactorAuthDic_forgetPasswordDic(
      PXDServerConfigRecord::offeredThirdLoginConfig(config).has_value(), objectFor(config, "vcode_login_config"),
      objectFor(config, "dualfactor_auth_server_status"), objectFor(config, "vcode_server_status"));
  if (auto secret = PXDServerConfigRecord::secretMode(config)) store->setIsSecretMode(*secret);
}

void PXDLoginController::setIsOAuthEnabled_vcodeConfigDic_dualFactorAuthDic_forgetPasswordDic(
    bool isOAuthEnabled, const std::optional<ns::Dictionary>& vcodeConfigDic,
    const std::optional<ns::Dictionary>& dualFactorAuthDic, const std::optional<ns::Dictionary>& forgetPasswordDic) {
  // The modes are taken from thirdauthDic anew.
  (void)isOAuthEnabled;
  auto store = PXDData::sharedInstance();
  store->setIsLoginPage(true);

  // An empty object says nothing about the button.
  if (forgetPasswordDic && !forgetPasswordDic->empty()) {
    const auto shows = PXDServerConfigRecord::showsForgottenPassword(
        ns::Dictionary{{"vcode_server_status", *forgetPasswordDic}});
    forgetPasswordSettings_->setHidden(!shows.value_or(false));
  }

  checkThirdAuth();
  bool check = true;
  if (!isOAuthEnabled_) {
    fillAccountFieldFromSavedAccounts();
    OAuthButton_->setHidden(true);
    if (!isOnTheDefaultLogin_) changeLoginState();
  } else {
    buttonLogin_->setTitle_forState(
        thirdLoginText_ && !thirdLoginText_->empty() ? *thirdLoginText_ : localized("第三方登录"),
        ui::ControlState::Normal);
    textFieldAccount_->setText(store->goToLoginController() ? store->sAccount().value_or(std::string()) : "");
    OAuthButton_->setHidden(!isDefaultLogin_);
    if (isOnTheDefaultLogin_) changeLoginState();
    check = false;
  }

  if (dualFactorAuthDic) {
    const auto methods =
        PXDServerConfigRecord::dualFactorMethods(ns::Dictionary{{"dualfactor_auth_server_status", *dualFactorAuthDic}});
    isAuthBySms_ = methods.sms.value_or(false);
    isAuthByEmail_ = methods.email.value_or(false);
    isAuthByDynamicPassword_ = methods.otp.value_or(false);
    isAuthByUkey_ = methods.ukey.value_or(false);
  }
  isShowVcode_ = vcodeConfigDic && PXDServerConfigRecord::imageCode(ns::Dictionary{{"vcode_login_config", *vcodeConfigDic}}) ==
                                       PXDServerConfigRecord::ImageCode::AtOnce;
  canChangeLogin_ = true;
  checkIsShowVcode_isShowDynamicPassword_check_isError(isShowVcode_, isAuthByDynamicPassword_, check, false);
  store->setGoToLoginController(false);
  if (!store->isShowedVersionUpdateMessage()) PXDData::checkVersionUpdateNew();
}

void PXDLoginController::checkThirdAuth() {
  thirdLoginText_.reset();
  isDefaultLogin_ = true;
  isOAuthEnabled_ = false;
  if (!thirdauthDic_) {
    // Called once before the views exist.
    if (buttonLogin_)
      buttonLogin_->setTitle_forState(localized(isOnTheDefaultLogin_ ? "登录" : "第三方登录"), ui::ControlState::Normal);
    return;
  }
  const auto settings = objectFor(thirdauthDic_, "config");
  OAuthInfo_ = settings;
  const PXDServerConfigRecord::Config config = ns::Dictionary{{"thirdauth", *thirdauthDic_}};
  if (PXDServerConfigRecord::offeredThirdLoginConfig(config)) {
    isOAuthEnabled_ = true;
    thirdLoginText_ = PXDServerConfigRecord::thirdLoginButtonTitle(config);
  }
  if (settings) {
    const ns::Value* hideLogin = settings->find("hideLogin");
    if (hideLogin && !hideLogin->isNilOrNull() && hideLogin->boolValue()) isDefaultLogin_ = false;
  }
  if (!isOAuthEnabled_ && !isDefaultLogin_) isDefaultLogin_ = true;
  if (!backFromWeb_ && settings && settings->get("autoCasRedirect").boolValue()) OAuthButtonClick(nullptr);
  backFromWeb_ = false;
}

// ---- the extra rows and the image code

void PXDLoginController::checkIsShowVcode_isShowDynamicPassword_check_isError(bool isShowVcode,
                                                                              bool isShowDynamicPassword, bool check,
                                                                              bool isError) {
  // The one-time-password row follows the member.
  (void)isShowDynamicPassword;
  if (!check) {
    buttonLogin_->setEnabled(true);
    return;
  }
  if (isFinishAnimation_) {
    layoutTextFiledAccountPassword();
    if (passwordLine_->alpha() == 1) placeAccountPageButtons();
  }
  if (isShowVcode) {
    textFieldVcode_->setText("");
    fetchImageCode(isError);
  } else {
    setShown({textFieldVcode_, showVcodeButton_, vcodeLine_}, false, false);
  }
  if (isAuthByDynamicPassword_) {
    textFiledDynamicPassword_->setText("");
    buttonLogin_->setEnabled(false);
    setShown({textFiledDynamicPassword_, dynamicPasswordLine_}, true, isError);
  } else {
    setShown({textFiledDynamicPassword_, dynamicPasswordLine_}, false, false);
  }
}

void PXDLoginController::fetchImageCode(bool isError) {
  auto screen = self();
  PXDGetVcodeRequest::initWithUUID("")->sendAsyncRequestWithCompletion([screen, isError](std::optional<ns::Value> answer) {
    ns::DispatchQueue::main()->async([screen, isError, answer] { screen->imageCodeAnswered(answer, isError); });
  });
}

void PXDLoginController::imageCodeAnswered(const std::optional<ns::Value>& answer, bool isError) {
  loginingView_->removeFromSuperview();
  loginingIndicator_->stopAnimating();
  if (!answer) return;
  vcodeInfoDic_ = answer->isDictionary() ? answer->dictionary() : ns::Dictionary{};
  auto picture = PXDGetVcodeRequest::vcodeImage(answer);
  textFieldVcode_->setText("");
  // A code that arrives once the outside-party page shows must not lock that
  // page's button; a switch to the account page sets it by the fields.
  if (isOnTheDefaultLogin_) buttonLogin_->setEnabled(false);
  setShown({textFieldVcode_, showVcodeButton_, vcodeLine_}, true, isError);
  showVcodeButton_->setBackgroundImage_forState(picture, ui::ControlState::Normal);
  showVcodeButton_->setBackgroundImage_forState(picture, ui::ControlState::Selected);
}

// ---- the two pages

void PXDLoginController::changeLoginState() {
  buttonLogin_->setEnabled(false);
  for (const auto& field : inputFocuses_) field->resignFirstResponder();
  const double move = kPageSwitchMove + extraRowsHeight();
  auto screen = self();
  if (isOnTheDefaultLogin_) {
    for (const auto& v : std::vector<std::shared_ptr<ui::View>>{
             textFieldAccount_, accountLine_, textFieldPassword_, passwordLine_, showAccountButton_, textFieldVcode_,
             vcodeLine_, showVcodeButton_, textFiledDynamicPassword_, dynamicPasswordLine_})
      v->setAlpha(0);
    buttonLogin_->setTitle_forState(
        thirdLoginText_ && !thirdLoginText_->empty() ? *thirdLoginText_ : localized("第三方登录"),
        ui::ControlState::Normal);
    ui::View::animateWithDuration_delay_options_animations_completion(
        kSwitchDuration, 0, {},
        [screen, move] {
          moveDown(screen->buttonLogin_, -move);
          moveDown(screen->OAuthButton_, -move);
        },
        [screen](bool) {
          screen->isOnTheDefaultLogin_ = false;
          screen->buttonLogin_->setEnabled(true);
          screen->OAuthButton_->setEnabled(true);
        });
    return;
  }
  layoutTextFiledAccountPassword();
  buttonLogin_->setTitle_forState(localized("登录"), ui::ControlState::Normal);
  ui::View::animateWithDuration_delay_options_animations_completion(
      kSwitchDuration, 0, {},
      [screen, move] {
        moveDown(screen->buttonLogin_, move);
        moveDown(screen->OAuthButton_, move);
      },
      [screen](bool) {
        ui::View::animateWithDuration_delay_options_animations_completion(
            kSwitchDuration, 0, {},
            [screen] {
              for (const auto& v : std::vector<std::shared_ptr<ui::View>>{screen->textFieldAccount_, screen->accountLine_,
                                                                          screen->textFieldPassword_,
                                                                          screen->passwordLine_,
                                                                          screen->showAccountButton_})
                v->setAlpha(1);
              if (screen->isShowVcode_)
                for (const auto& v : std::vector<std::shared_ptr<ui::View>>{
                         screen->textFieldVcode_, screen->vcodeLine_, screen->showVcodeButton_})
                  v->setAlpha(1);
              if (screen->isAuthByDynamicPassword_) {
                screen->textFiledDynamicPassword_->setAlpha(1);
                screen->dynamicPasswordLine_->setAlpha(1);
              }
              if (screen->isOAuthEnabled_) screen->OAuthButton_->setHidden(false);
            },
            [screen](bool) {
              screen->isOnTheDefaultLogin_ = true;
              screen->updateLoginButtonByInputs();
              screen->OAuthButton_->setEnabled(true);
            });
      });
  checkIsShowVcode_isShowDynamicPassword_check_isError(isShowVcode_, isAuthByDynamicPassword_, true, false);
}

void PXDLoginController::translateLoginWay(const std::shared_ptr<ui::Button>& sender) {
  (void)sender;
  if (!canChangeLogin_) return;
  OAuthButton_->setEnabled(false);
  changeLoginState();
}

void PXDLoginController::mixedLogin(const std::shared_ptr<ui::Button>& sender) {
  if (isOnTheDefaultLogin_)
    btnPressLogin(sender);
  else
    OAuthButtonClick(sender);
}

// ---- the fields

void PXDLoginController::updateLoginButtonByInputs() {
  buttonLogin_->setEnabled(signinscreen::requiredFieldsFilled(inputFocuses_, [this](std::size_t i) {
    if (i == kVcodeFieldIndex) return isShowVcode_;
    if (i == kDynamicPasswordFieldIndex) return isAuthByDynamicPassword_;
    return true;
  }));
}

bool PXDLoginController::textField_shouldChangeCharactersInRange_replacementString(ui::TextField& textField,
                                                                                 ui::Range range,
                                                                                 const std::string& string) {
  // The other fields take the edited text from the screen itself.
  const bool letThrough =
      signinscreen::applyFieldEdit(textField, range, string, &textField == textFieldAccount_.get());
  updateLoginButtonByInputs();
  return letThrough;
}

void PXDLoginController::textFieldChanged(const std::shared_ptr<ui::TextField>& sender) {
  (void)sender;
  updateLoginButtonByInputs();
}

bool PXDLoginController::textFieldShouldReturn(ui::TextField& textField) {
  std::size_t index = inputFocuses_.size();
  for (std::size_t i = 0; i < inputFocuses_.size(); ++i)
    if (inputFocuses_[i].get() == &textField) index = i;
  auto focus = [this](std::size_t i) { inputFocuses_[i]->becomeFirstResponder(); };
  bool signIn = false;
  switch (index) {
    case 0: focus(1); break;
    case 1:
      if (isShowVcode_)
        focus(kVcodeFieldIndex);
      else if (isAuthByDynamicPassword_)
        focus(kDynamicPasswordFieldIndex);
      else
        signIn = true;
      break;
    case kVcodeFieldIndex: signIn = isShowVcode_; break;
    case kDynamicPasswordFieldIndex: signIn = isAuthByDynamicPassword_; break;
    default: break;
  }
  if (signIn) {
    btnPressLogin(buttonLogin_);
    textField.resignFirstResponder();
  }
  return false;
}

void PXDLoginController::textFieldDidBeginEditing(ui::TextField& textField) {
  if (auto field = signinscreen::fieldOf(inputFocuses_, textField)) activeTextField_ = field;
  signinscreen::markEditedField(textField, inputFocuses_,
                                {accountLine_, passwordLine_, vcodeLine_, dynamicPasswordLine_});
  if (&textField == textFieldAccount_.get()) checkCurrentView();
}

bool PXDLoginController::textFieldShouldClear(ui::TextField& textField) {
  (void)textField;
  buttonLogin_->setEnabled(false);
  return true;
}

void PXDLoginController::touchesBegan_withEvent(const ui::TouchSet& touches, const ui::Event* event) {
  (void)touches, (void)event;
  checkCurrentView();
  if (isOnTheDefaultLogin_) {
    const bool missing = textFieldAccount_->text().empty() || textFieldPassword_->text().empty() ||
                         (isShowVcode_ && textFieldVcode_->text().empty()) ||
                         (isAuthByDynamicPassword_ && textFiledDynamicPassword_->text().empty());
    if (missing) buttonLogin_->setEnabled(false);
  }
  if (activeTextField_) activeTextField_->endEditing(true);
}

void PXDLoginController::KeyboardWillShow(const ns::Notification& notification) {
  // The screen's contents stay where they are.
  (void)notification;
}

void PXDLoginController::KeyboardWillHide(const ns::Notification& notification) {
  (void)notification;
  signinscreen::resetUnderlines({accountLine_, passwordLine_, vcodeLine_, dynamicPasswordLine_});
}
