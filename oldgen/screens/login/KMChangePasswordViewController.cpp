#include "oldgen/screens/login/KMChangePasswordViewController.h"

#include "common/helpers/KeyboardNotices.h"
#include "common/views/PXDNavigationBar.h"
#include "common/helpers/PXDUtil.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/request/BaseRequestCore.h"
#include "common/transfer/JudgedReading.h"
#include "oldgen/requests/account/KMChangeLoginPasswordRequest.h"
#include "oldgen/store/KMData.h"
#include "oldgen/transfer/KMTransferAnswers.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"

namespace {

constexpr double kStandardBarHeight = 44;
constexpr double kFieldHeight = 40;
constexpr double kFieldGap = 30;
constexpr double kButtonHeight = 44;
constexpr double kButtonGap = 50;

const ui::Color kBackground = ui::Color::colorWithRed_green_blue_alpha(243 / 255.0, 249 / 255.0, 1, 1);

bool isPhone() { return ui::Device::currentDevice().userInterfaceIdiom() == ui::UserInterfaceIdiom::Phone; }

}  // namespace

std::shared_ptr<KMChangePasswordViewController> KMChangePasswordViewController::init() {
  return std::make_shared<KMChangePasswordViewController>();
}

std::string KMChangePasswordViewController::localized(const std::string& key) const {
  return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key);
}

std::shared_ptr<ui::Image> KMChangePasswordViewController::GetImageWithColor_andHeight(ui::Color color,
                                                                                       double height) const {
  return KMData::sharedInstance()->GetImageWithColor_andHeight(color, height);
}

// ---- life cycle

void KMChangePasswordViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  if (!addedObserver_) {
    observeKeyboardNotices(sharedAs<KMChangePasswordViewController>(), &KMChangePasswordViewController::KeyboardWillShow,
                           &KMChangePasswordViewController::KeyboardWillHide);
    addedObserver_ = true;
  }
  setBGColorAndNavBar();
  creatUI();
  layoutUI();
  setTxtFieldText();
}

void KMChangePasswordViewController::didReceiveMemoryWarning() { ui::ViewController::didReceiveMemoryWarning(); }

// ---- building

void KMChangePasswordViewController::setBGColorAndNavBar() {
  view()->setBackgroundColor(kBackground);
  auto navigation = navigationController();
  if (navigation) navigation->setNavigationBarHidden(true);
  navigationBar_ = KMNavigationBar::initWithWidth(ui::Screen::mainScreen().bounds().width());
  navigationBar_->setBackgroundColor(kBackground);
  view()->addSubview(navigationBar_);

  auto self = sharedAs<KMChangePasswordViewController>();
  auto back = KMData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      std::nullopt, bundleImageNamed("back"), true, self, &KMChangePasswordViewController::backOriginalController, 0,
      "backOriginalController:");
  navigationBar_->setLeftBarButtonItems({back});
  navigationBar_->setTitleView(KMUtil::customLabel_inNavigationBar(
      localized("修改密码"), navigation ? navigation->navigationBar() : nullptr));
}

void KMChangePasswordViewController::creatUI() {
  auto self = sharedAs<KMChangePasswordViewController>();
  struct FieldSpec {
    const char* placeholder;
    const char* icon;
    bool secure;
    const char* identifier;
  };
  static constexpr std::array<FieldSpec, kFieldCount> specs{{
      {"请输入账号", "用户名", false, "account"},
      {"请输入旧密码", "密码", true, "oldPassword"},
      {"设置新密码", "new_password", true, "newPassword"},
      {"确认新密码", "makesure_password", true, "confirmPassword"},
  }};
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    auto field = ChangePasswordForm::makeField(localized(specs[i].placeholder), specs[i].icon, specs[i].secure);
    field->setDelegate(self);
    field->addTarget_action_forControlEvents(self, &KMChangePasswordViewController::textFieldChanged,
                                             ui::ControlEvents::EditingChanged, "textFieldChanged:");
    field->setAccessibilityIdentifier(specs[i].identifier);
    view()->addSubview(field);
    textFieldArr_[i] = field;
    lines_[i] = ChangePasswordForm::makeUnderline();
    view()->addSubview(lines_[i]);
  }
  accountTextField_ = textFieldArr_[kAccount];
  oldPasswordTextField_ = textFieldArr_[kOldPassword];
  newPasswordTextField_ = textFieldArr_[kNewPassword];
  confirmPasswordTextField_ = textFieldArr_[kConfirmPassword];
  accountLine_ = lines_[kAccount];
  oldPasswordLine_ = lines_[kOldPassword];
  newPasswordLine_ = lines_[kNewPassword];
  confirmPasswordLine_ = lines_[kConfirmPassword];
  accountTextField_->setEnabled(false);

  submitButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  submitButton_->setEnabled(false);
  submitButton_->setBackgroundImage_forState(GetImageWithColor_andHeight(PXDMainColor(), kButtonHeight),
                                             ui::ControlState::Normal);
  submitButton_->setTitle_forState(localized("确定"), ui::ControlState::Normal);
  submitButton_->setTitleColor_forState(ui::Color::whiteColor(), ui::ControlState::Normal);
  submitButton_->layer().cornerRadius = 5;
  submitButton_->layer().masksToBounds = true;
  submitButton_->addTarget_action_forControlEvents(self, &KMChangePasswordViewController::submitClick,
                                                   ui::ControlEvents::TouchUpInside, "submitClick:");
  submitButton_->setAccessibilityIdentifier("submit");
  view()->addSubview(submitButton_);

  form_.setFields({textFieldArr_.begin(), textFieldArr_.end()}, submitButton_);
}

void KMChangePasswordViewController::layoutUI() {
  const double W = ui::Screen::mainScreen().bounds().width();
  const bool phone = isPhone();
  const double fieldX = phone ? 20 : (W - 340) / 2 - 15;
  const double fieldWidth = phone ? W - 55 : 355;
  const double lineX = phone ? 30 : (W - 350) / 2;
  const double lineWidth = phone ? W - 60 : 350;

  double y = ui::Application::sharedApplication().statusBarFrame().height() + kStandardBarHeight + 40;
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    textFieldArr_[i]->setFrame(ui::RectMake(fieldX, y, fieldWidth, kFieldHeight));
    lines_[i]->setFrame(ui::RectMake(lineX, y + kFieldHeight, lineWidth, 1));
    y = lines_[i]->frame().maxY() + kFieldGap;
  }
  submitButton_->setFrame(
      ui::RectMake(lineX, confirmPasswordLine_->frame().maxY() + kButtonGap, lineWidth, kButtonHeight));
}

void KMChangePasswordViewController::setTxtFieldText() {
  auto store = KMData::sharedInstance();
  if (auto account = store->sAccount(); account && !account->empty()) accountTextField_->setText(*account);
  if (auto password = store->sPwd(); password && !password->empty()) oldPasswordTextField_->setText(*password);
}

// ---- the confirm button

void KMChangePasswordViewController::textFieldChanged(const std::shared_ptr<ui::TextField>& sender) {
  if (sender) form_.fieldChanged(*sender);
}

bool KMChangePasswordViewController::textField_shouldChangeCharactersInRange_replacementString(
    ui::TextField& textField, ui::Range range, const std::string& string) {
  return form_.shouldChange(textField, range, string);
}

bool KMChangePasswordViewController::textFieldShouldClear(ui::TextField&) {
  form_.fieldCleared();
  return true;
}

void KMChangePasswordViewController::touchesBegan_withEvent(const ui::TouchSet&, const ui::Event*) {
  form_.recheck();
  if (isKeyboardShowing_ && activeTextField_) hideKeyBoard();
  if (activeTextField_) activeTextField_->resignFirstResponder();
}

// The return key goes round the fields; it never submits.
bool KMChangePasswordViewController::textFieldShouldReturn(ui::TextField& textField) {
  const std::size_t index = form_.indexOf(textField);
  if (index >= kFieldCount) return false;
  textFieldArr_[(index + 1) % kFieldCount]->becomeFirstResponder();
  return false;
}

// ---- focus and keyboard

void KMChangePasswordViewController::setUnderlineColours(std::size_t highlighted) {
  for (std::size_t i = 0; i < kFieldCount; ++i)
    lines_[i]->setBackgroundColor(i == highlighted ? PXDMainColor() : ChangePasswordForm::lineGrey());
}

void KMChangePasswordViewController::textFieldDidBeginEditing(ui::TextField& textField) {
  activeTextField_ = textField.sharedAs<ui::TextField>();
  setUnderlineColours(form_.indexOf(textField));
  if (invokeDelegateNow_) autoAdjustTextFieldHeight(textField);
}

void KMChangePasswordViewController::KeyboardWillShow(const ns::Notification& notification) {
  isKeyboardShowing_ = true;
  // Without a size the last known height stays: a guessed one would lift
  // the fields by the wrong amount.
  if (auto height = ChangePasswordForm::keyboardHeightOf(notification)) keyboardHeight_ = static_cast<float>(*height);
  invokeDelegateNow_ = true;
  if (activeTextField_) textFieldDidBeginEditing(*activeTextField_);
}

void KMChangePasswordViewController::autoAdjustTextFieldHeight(ui::TextField& textField) {
  ChangePasswordForm::slideForField(view(), textField, keyboardHeight_);
}

void KMChangePasswordViewController::hideKeyBoard() { ChangePasswordForm::slideBack(view()); }

void KMChangePasswordViewController::KeyboardWillHide(const ns::Notification&) {
  isKeyboardShowing_ = false;
  hideKeyBoard();
  setUnderlineColours(kFieldCount);
}

// ---- confirming

void KMChangePasswordViewController::submitClick(const std::shared_ptr<ui::Button>&) {
  const auto localize = [this](const std::string& key) { return localized(key); };
  if (auto refusal = ChangePasswordForm::refusalOf(oldPasswordTextField_->text(), newPasswordTextField_->text(),
                                                   confirmPasswordTextField_->text())) {
    ChangePasswordForm::showPrompt(localize, *refusal);
    return;
  }
  auto request = KMChangeLoginPasswordRequest::initWithAccountMessage(
      ns::Dictionary{{"account", accountTextField_->text()},
                     {"oldpwd", oldPasswordTextField_->text()},
                     {"newpwd", newPasswordTextField_->text()}});
  auto built = request->sendRequestNativeSync();
  if (!built) {
    ns::Log("the password change was not sent: it could not be built");
    return;
  }
  auto self = sharedAs<KMChangePasswordViewController>();
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::nullopt, std::nullopt,
      [self, request](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        RequestOutcome outcome{std::move(data), std::move(response), std::move(error)};
        // The request's own mapping reports the failure, on this queue: a
        // refusal also under 200, and a 200 without a body.
        const TransferAnswers::Reading reading = TransferAnswers::read(
            KMTransferAnswers::table().row(TransferAnswers::kPasswordChange), outcome,
            [&request](const RequestOutcome& failed) {
              request->checkDataException_withResponse_withError(failed.data, failed.response, failed.error);
            });
        if (!reading.succeeded()) return;
        ns::DispatchQueue::main()->async([self, outcome] { self->handleChangeOutcome(outcome); });
      });
}

void KMChangePasswordViewController::handleChangeOutcome(const RequestOutcome& outcome) {
  if (!outcome.data || outcome.data->empty()) return;
  std::weak_ptr<KMChangePasswordViewController> weak = sharedAs<KMChangePasswordViewController>();
  ChangePasswordForm::showSuccess([this](const std::string& key) { return localized(key); }, [weak] {
    if (auto self = weak.lock()) self->backOriginalController(nullptr);
  });
}

// ---- closing

void KMChangePasswordViewController::backOriginalController(const std::shared_ptr<ui::Button>&) {
  // The presenting screen dismisses what it presented: the navigation
  // controller this screen is the root of.
  std::shared_ptr<ui::ViewController> presented = navigationController();
  if (!presented) presented = sharedAs<ui::ViewController>();
  presented->dismissViewControllerAnimated_completion(true, nullptr);
}
