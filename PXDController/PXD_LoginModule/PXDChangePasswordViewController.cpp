#include "PXDController/PXD_LoginModule/PXDChangePasswordViewController.h"

#include "common/helpers/KeyboardNotices.h"
#include "common/views/PXDNavigationBar.h"
#include "common/helpers/PXDUtil.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "newgen/request/PXDRequestManager.h"
#include "common/request/AnswerReading.h"
#include "common/transfer/JudgedReading.h"
#include "newgen/requests/account/PXDChangeLoginPasswordRequest.h"
#include "newgen/requests/account/PXDGetServerConfigRequest.h"
#include "newgen/requests/account/PXDGetVcodeRequest.h"
#include "newgen/store/PXDData+Presentation.h"
#include "newgen/store/PXDData.h"
#include "newgen/transfer/PXDTransferAnswers.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/URLSession.h"
#include "platform/uikit/AlertView.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"

namespace {

constexpr double kStandardBarHeight = 44;
constexpr double kFieldHeight = 40;
constexpr double kFieldGap = 30;

bool isPhone() { return ui::Device::currentDevice().userInterfaceIdiom() == ui::UserInterfaceIdiom::Phone; }

}  // namespace

PXDChangePasswordViewController::PXDChangePasswordViewController() = default;

std::shared_ptr<PXDChangePasswordViewController> PXDChangePasswordViewController::init() {
  return std::make_shared<PXDChangePasswordViewController>();
}

std::string PXDChangePasswordViewController::localized(const std::string& key) const {
  return PXDData::sharedInstance()->getLocalizableStringForKey_withTable(key);
}

std::shared_ptr<ui::Image> PXDChangePasswordViewController::GetImageWithColor_andHeight(ui::Color color,
                                                                                        double height) {
  return PXDData::GetImageWithColor_andHeight(color, height);
}

// ---- life cycle

void PXDChangePasswordViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  if (!_addedObserver) {
    observeKeyboardNotices(sharedAs<PXDChangePasswordViewController>(), &PXDChangePasswordViewController::KeyboardWillShow,
                           &PXDChangePasswordViewController::KeyboardWillHide);
    _addedObserver = true;
  }
  setBGColorAndNavBar();
  creatUI();
}

void PXDChangePasswordViewController::viewDidAppear(bool animated) {
  ui::ViewController::viewDidAppear(animated);
  getServerConfig();
}

void PXDChangePasswordViewController::didReceiveMemoryWarning() { ui::ViewController::didReceiveMemoryWarning(); }

// ---- building

void PXDChangePasswordViewController::setBGColorAndNavBar() {
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true);
  navigationBar_ = PXDNavigationBar::initWithWidth(ui::Screen::mainScreen().bounds().width());
  view()->addSubview(navigationBar_);
  ui::Color background = PXDData::sharedInstance()->sFlagIsLogin()
                             ? ui::Color::whiteColor()
                             : ui::Color::colorWithRed_green_blue_alpha(243 / 255.0, 249 / 255.0, 1, 1);
  view()->setBackgroundColor(background);
  navigationBar_->setBackgroundColor(background);

  auto self = sharedAs<PXDChangePasswordViewController>();
  auto back = PXDData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      std::nullopt, imageNamedForScreenScale("back"), true, self, &PXDChangePasswordViewController::backOriginalController,
      0, "backOriginalController:");
  navigationBar_->setLeftBarButtonItems({back});
  navigationBar_->setTitleView(PXDUtil::customLabel_inNavigationBar(localized("修改密码"), navigationBar_));
}

void PXDChangePasswordViewController::creatUI() {
  auto self = sharedAs<PXDChangePasswordViewController>();
  auto store = PXDData::sharedInstance();
  struct FieldSpec {
    const char* placeholder;
    const char* icon;
    bool secure;
    std::optional<std::string> text;
    const char* identifier;
  };
  const std::array<FieldSpec, kFieldCount> specs{{
      {"请输入账号", "用户名", false, store->sAccount(), "account"},
      {"请输入旧密码", "密码", true, store->sPwd(), "oldPassword"},
      {"设置新密码", "new_password", true, std::nullopt, "newPassword"},
      {"确认新密码", "makesure_password", true, std::nullopt, "confirmPassword"},
      {"请输入验证码", "验证码_PX", false, std::nullopt, "vcode"},
  }};
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    const FieldSpec& spec = specs[i];
    auto field = ChangePasswordForm::makeField(localized(spec.placeholder), spec.icon, spec.secure);
    if (spec.text && !spec.text->empty()) field->setText(*spec.text);
    field->setDelegate(self);
    field->addTarget_action_forControlEvents(self, &PXDChangePasswordViewController::textFieldChanged,
                                             ui::ControlEvents::EditingChanged, "textFieldChanged:");
    field->setAccessibilityIdentifier(spec.identifier);
    view()->addSubview(field);
    _textFieldArr[i] = field;

    auto line = ChangePasswordForm::makeUnderline();
    view()->addSubview(line);
    lines_[i] = line;
  }
  _accountTextField = _textFieldArr[kAccount];
  _oldPasswordTextField = _textFieldArr[kOldPassword];
  _newPasswordTextField = _textFieldArr[kNewPassword];
  _confirmPasswordTextField = _textFieldArr[kConfirmPassword];
  _vcodeTextField = _textFieldArr[kVcode];
  _accountLine = lines_[kAccount];
  _oldPasswordLine = lines_[kOldPassword];
  _newPasswordLine = lines_[kNewPassword];
  _confirmPasswordLine = lines_[kConfirmPassword];
  _vcodeLine = lines_[kVcode];
  // The account is the signed-in one's; it is shown, never edited.
  _accountTextField->setEnabled(false);
  _vcodeTextField->setHidden(true);
  _vcodeLine->setHidden(true);

  _showVcodeButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
  _showVcodeButton->addTarget_action_forControlEvents(self, &PXDChangePasswordViewController::clickChangeVcode,
                                                      ui::ControlEvents::TouchUpInside, "clickChangeVcode:");
  _showVcodeButton->setAccessibilityIdentifier("showVcode");
  _showVcodeButton->setHidden(true);
  view()->addSubview(_showVcodeButton);

  _submitButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
  _submitButton->setEnabled(false);
  _submitButton->setBackgroundImage_forState(GetImageWithColor_andHeight(PXDMainColor(), 44), ui::ControlState::Normal);
  _submitButton->layer().cornerRadius = 5;
  _submitButton->layer().masksToBounds = true;
  _submitButton->setTitle_forState(localized("确定"), ui::ControlState::Normal);
  _submitButton->setTitleColor_forState(ui::Color::whiteColor(), ui::ControlState::Normal);
  _submitButton->addTarget_action_forControlEvents(self, &PXDChangePasswordViewController::submitClick,
                                                   ui::ControlEvents::TouchUpInside, "submitClick:");
  _submitButton->setAccessibilityIdentifier("submit");
  view()->addSubview(_submitButton);

  std::weak_ptr<PXDChangePasswordViewController> weak = self;
  form_.setFields({_textFieldArr.begin(), _textFieldArr.end()}, _submitButton, [weak](std::size_t index) {
    auto screen = weak.lock();
    return index != kVcode || (screen && screen->isShowVcode_);
  });
}

void PXDChangePasswordViewController::layoutUI() {
  const double W = ui::Screen::mainScreen().bounds().width();
  const double T = ui::Application::sharedApplication().statusBarFrame().height() + kStandardBarHeight;
  const bool phone = isPhone();
  const double fieldX = phone ? 20 : (W - 340) / 2 - 15;
  const double fieldWidth = phone ? W - 55 : 355;
  const double lineX = phone ? 30 : (W - 350) / 2;
  const double lineWidth = phone ? W - 60 : 350;

  double y = T + 40;
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    const double width = i == kVcode ? (phone ? W - 180 : 235) : fieldWidth;
    _textFieldArr[i]->setFrame(ui::RectMake(fieldX, y, width, kFieldHeight));
    lines_[i]->setFrame(ui::RectMake(lineX, y + kFieldHeight, lineWidth, 1));
    y = lines_[i]->frame().maxY() + kFieldGap;
  }
  const ui::Rect code = _vcodeTextField->frame();
  _showVcodeButton->setFrame(ui::RectMake(code.maxX(), code.minY() - 15, 120, 45));
}

void PXDChangePasswordViewController::placeSubmitButtonUnder(const std::shared_ptr<ui::ImageView>& line) {
  const double W = ui::Screen::mainScreen().bounds().width();
  _submitButton->setFrame(ui::RectMake((W - 350) / 2, line->frame().maxY() + 50, 350, 44));
}

// ---- the image code

void PXDChangePasswordViewController::getServerConfig() {
  auto self = sharedAs<PXDChangePasswordViewController>();
  fetchServerConfig([self](PXDGetServerConfigRequest& request, const PXDRequestOutcome& outcome) {
    // A failure has been reported by the request's check; it and an answer
    // that is no configuration both hide the code.
    std::optional<ns::Dictionary> config = request.configurationFromOutcome(outcome);
    const ns::Value& vcodeConfig = config ? config->get("vcode_login_config") : ns::Value();
    if (!vcodeConfig["isenable"].boolValue()) {
      self->isShowVcode_ = false;
    } else if (vcodeConfig["passwderrcnt"].integerValue() == 0) {
      self->isShowVcode_ = true;
    }
    self->layoutUI();
    self->setTxtFieldTextAndVcode();
  });
}

void PXDChangePasswordViewController::fetchServerConfig(
    std::function<void(PXDGetServerConfigRequest&, const PXDRequestOutcome&)> then) {
  auto request = std::make_shared<PXDGetServerConfigRequest>();
  auto built = request->sendRequestNativeSync();
  auto session = ns::URLSession::sessionWithConfiguration(ns::URLSessionConfiguration::defaultSessionConfiguration());
  auto task = session->dataTaskWithRequest_completionHandler(
      *built, [request, then = std::move(then)](std::optional<ns::Data> data, ns::URLResponsePtr response,
                                                ns::ErrorPtr error) {
        ns::DispatchQueue::main()->async([request, then, outcome = PXDRequestOutcome{std::move(data),
                                                                                      std::move(response),
                                                                                      std::move(error)}] {
          then(*request, outcome);
          PXDRequestManager::sharedManager()->removeRequest(request.get());
        });
      });
  task->resume();
}

void PXDChangePasswordViewController::setTxtFieldTextAndVcode() {
  if (!isShowVcode_) {
    _vcodeTextField->setHidden(true);
    _vcodeLine->setHidden(true);
    _showVcodeButton->setHidden(true);
    placeSubmitButtonUnder(_confirmPasswordLine);
    return;
  }
  auto self = sharedAs<PXDChangePasswordViewController>();
  PXDGetVcodeRequest::initWithUUID("")->sendAsyncRequestWithCompletion([self](std::optional<ns::Value> answer) {
    ns::DispatchQueue::main()->async([self, answer = std::move(answer)] { self->showVcodeAnswer(answer); });
  });
}

bool PXDChangePasswordViewController::showVcodeAnswer(const std::optional<ns::Value>& answer) {
  if (!answer) return false;
  auto picture = PXDGetVcodeRequest::vcodeImage(answer);
  // An answer without a picture would leave a code nobody can read.
  if (!picture) {
    ns::Log("the image code answer carries no picture");
    return false;
  }
  uuid_ = (*answer)["uuid"].stringValue();
  _vcodeTextField->setHidden(false);
  _vcodeLine->setHidden(false);
  _showVcodeButton->setHidden(false);
  _vcodeTextField->setText("");
  _showVcodeButton->setBackgroundImage_forState(picture, ui::ControlState::Normal);
  _showVcodeButton->setBackgroundImage_forState(picture, ui::ControlState::Selected);
  _submitButton->setEnabled(false);
  placeSubmitButtonUnder(_vcodeLine);
  return true;
}

void PXDChangePasswordViewController::clickChangeVcode(const std::shared_ptr<ui::Button>&) {
  _vcodeTextField->setText("");
  _submitButton->setEnabled(false);
  setTxtFieldTextAndVcode();
}

// ---- enabling the submit button

std::size_t PXDChangePasswordViewController::lastFieldInUse() const {
  return isShowVcode_ ? kVcode : kConfirmPassword;
}

void PXDChangePasswordViewController::textFieldChanged(const std::shared_ptr<ui::TextField>& sender) {
  if (sender) form_.fieldChanged(*sender);
}

bool PXDChangePasswordViewController::textField_shouldChangeCharactersInRange_replacementString(
    ui::TextField& textField, ui::Range range, const std::string& string) {
  return form_.shouldChange(textField, range, string);
}

bool PXDChangePasswordViewController::textFieldShouldClear(ui::TextField&) {
  form_.fieldCleared();
  return true;
}

void PXDChangePasswordViewController::touchesBegan_withEvent(const ui::TouchSet&, const ui::Event*) {
  form_.recheck();
  if (_isKeyboardShowing && _activeTextField) hideKeyBoard();
  if (_activeTextField) _activeTextField->resignFirstResponder();
}

bool PXDChangePasswordViewController::textFieldShouldReturn(ui::TextField& textField) {
  const std::size_t index = form_.indexOf(textField);
  if (index >= lastFieldInUse()) {
    submitClick(_submitButton);
    return false;
  }
  _textFieldArr[index + 1]->becomeFirstResponder();
  if (textField.isFirstResponder()) textField.resignFirstResponder();
  return false;
}

// ---- keyboard

void PXDChangePasswordViewController::textFieldDidBeginEditing(ui::TextField& textField) {
  _activeTextField = textField.sharedAs<ui::TextField>();
  setUnderlineColours(form_.indexOf(textField), true);
  if (_invokeDelegateNow) autoAdjustTextFieldHeight(textField);
}

void PXDChangePasswordViewController::setUnderlineColours(std::optional<std::size_t> highlighted, bool includeVcode) {
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    if (i == kVcode && !includeVcode) continue;
    lines_[i]->setBackgroundColor(i == highlighted ? PXDMainColor() : ChangePasswordForm::lineGrey());
  }
}

void PXDChangePasswordViewController::KeyboardWillShow(const ns::Notification& notification) {
  _isKeyboardShowing = true;
  // Without a rectangle the last known height stays: a wrong one would lift
  // the fields by the wrong amount, none lifts nothing.
  if (auto height = ChangePasswordForm::keyboardHeightOf(notification)) _keyboardHeight = *height;
  _invokeDelegateNow = true;
  if (_activeTextField) textFieldDidBeginEditing(*_activeTextField);
}

void PXDChangePasswordViewController::autoAdjustTextFieldHeight(ui::TextField& textField) {
  ChangePasswordForm::slideForField(view(), textField, _keyboardHeight);
}

void PXDChangePasswordViewController::hideKeyBoard() { ChangePasswordForm::slideBack(view()); }

void PXDChangePasswordViewController::KeyboardWillHide(const ns::Notification&) {
  _isKeyboardShowing = false;
  hideKeyBoard();
  setUnderlineColours(std::nullopt, false);
}

// ---- submitting

void PXDChangePasswordViewController::showPrompt(const std::string& message) {
  ChangePasswordForm::showPrompt([this](const std::string& key) { return localized(key); }, message);
}

void PXDChangePasswordViewController::submitClick(const std::shared_ptr<ui::Button>&) {
  if (_activeTextField) _activeTextField->resignFirstResponder();
  if (!_submitButton->isEnabled()) return;
  const std::string& newPassword = _newPasswordTextField->text();
  if (auto refusal =
          ChangePasswordForm::refusalOf(_oldPasswordTextField->text(), newPassword, _confirmPasswordTextField->text())) {
    showPrompt(*refusal);
    return;
  }
  ns::Dictionary vcodeinfo;
  if (isShowVcode_) vcodeinfo = ns::Dictionary{{"uuid", uuid_}, {"vcode", _vcodeTextField->text()}};
  ns::Dictionary message{{"account", _accountTextField->text()},
                         {"oldpwd", _oldPasswordTextField->text()},
                         {"newpwd", newPassword},
                         {"vcodeinfo", vcodeinfo}};

  auto self = sharedAs<PXDChangePasswordViewController>();
  fetchServerConfig([self, message](PXDGetServerConfigRequest& request, const PXDRequestOutcome& outcome) {
    // A failure, also a 200 answer that is no configuration, is told by the
    // check and sends nothing.
    std::optional<ns::Dictionary> config = request.configurationToldFromOutcome(outcome);
    if (!config) return;
    PXDData::sharedInstance()->setServerConfigDic(*config);
    self->sendChangeWithMessage(message);
  });
}

void PXDChangePasswordViewController::sendChangeWithMessage(const ns::Dictionary& message) {
  auto request = PXDChangeLoginPasswordRequest::initWithAccountMessage(message);
  auto built = request->sendRequestNativeSync();
  if (!built) {
    ns::Log("the password change was not sent: it could not be built");
    return;
  }
  auto self = sharedAs<PXDChangePasswordViewController>();
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::nullopt, std::nullopt,
      [self, request](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        ns::DispatchQueue::main()->async(
            [self, request, outcome = PXDRequestOutcome{std::move(data), std::move(response), std::move(error)}] {
              // A refusal, also one under 200, goes to the change's check.
              TransferAnswers::read(PXDTransferAnswers::table().row(TransferAnswers::kPasswordChange), outcome,
                                    [&request](const RequestOutcome& failed) {
                                      request->checkDataException_withResponse_withError(failed.data, failed.response,
                                                                                         failed.error);
                                    });
              self->handleChangeOutcome(outcome);
            });
      });
}

void PXDChangePasswordViewController::handleChangeOutcome(const PXDRequestOutcome& outcome) {
  const bool hasBody = outcome.data && !outcome.data->empty();
  const TransferAnswers::Verdict verdict =
      TransferAnswers::judge(PXDTransferAnswers::table(), TransferAnswers::kPasswordChange, outcome);
  // A 200 without a body shows nothing.
  if (verdict == TransferAnswers::Verdict::Unproven) return;
  if (verdict == TransferAnswers::Verdict::Success) {
    std::weak_ptr<PXDChangePasswordViewController> weak = sharedAs<PXDChangePasswordViewController>();
    ChangePasswordForm::showSuccess([this](const std::string& key) { return localized(key); }, [weak] {
      if (auto self = weak.lock()) self->backOriginalController(nullptr);
    });
    return;
  }
  if (!hasBody) return;
  std::optional<ns::Dictionary> answer = RequestAnswer::dictionary(outcome.data);
  const std::int64_t errcode = answer ? answer->get("errcode").integerValue() : 0;
  if (errcode == 0) return;
  const ns::Value& detail = answer->get("detail");
  const bool asksForCode = detail.isDictionary() && detail["isShowStatus"].boolValue();
  const bool codeErrors = errcode == 401003 || errcode == 401037 || errcode == 401038 || errcode == 401039;
  if (asksForCode && codeErrors) {
    isShowVcode_ = true;
    setTxtFieldTextAndVcode();
  } else if (isShowVcode_) {
    setTxtFieldTextAndVcode();
  }
}

// ---- closing

void PXDChangePasswordViewController::backOriginalController(const std::shared_ptr<ui::Button>&) {
  std::shared_ptr<ui::ViewController> presented = navigationController();
  if (!presented) presented = sharedAs<ui::ViewController>();
  presented->dismissViewControllerAnimated_completion(true, nullptr);
}
