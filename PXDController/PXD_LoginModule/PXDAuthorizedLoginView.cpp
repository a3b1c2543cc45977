#include "PXDController/PXD_LoginModule/PXDAuthorizedLoginView.h"

#include "common/PXDNavigationBar.h"
#include "common/PXDUtil.h"
#include "common/ScreenPicturesAndColours.h"
#include "common/errors/TextPlaceholders.h"
#include "newgen/store/PXDData+Presentation.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/Color.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Screen.h"

namespace {

std::string localized(const std::string& key) {
  return PXDData::sharedInstance()->getLocalizableStringForKey_withTable(key);
}

}  // namespace

PXDAuthorizedLoginView::PXDAuthorizedLoginView(ui::Rect frame) : ui::View(frame) {}

std::shared_ptr<PXDAuthorizedLoginView> PXDAuthorizedLoginView::initWithAuthRecieveURL(const ns::URL& url) {
  ui::Rect screen = ui::Screen::mainScreen().bounds();
  auto view = std::make_shared<PXDAuthorizedLoginView>(ui::RectMake(0, 0, screen.width(), screen.height()));
  view->recieveURL_ = url;
  view->creatUI();
  return view;
}

void PXDAuthorizedLoginView::creatUI() {
  auto self = sharedAs<PXDAuthorizedLoginView>();
  double width = ui::Screen::mainScreen().bounds().width();
  setBackgroundColor(ui::Color::whiteColor());

  navigationBar_ = PXDNavigationBar::initWithWidth(width);
  addSubview(navigationBar_);
  std::string appName = ns::Bundle::mainBundle()->objectForInfoDictionaryKey("CFBundleName").stringValue();
  navigationBar_->setTitleView(
      PXDUtil::customLabel_inNavigationBar(fillTextPlaceholders(localized("%@登录"), {appName}), navigationBar_));
  auto back = PXDData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      std::nullopt, imageNamedForScreenScale("back"), true, self, &PXDAuthorizedLoginView::backOriginalController, 0,
      "backOriginalController:");
  navigationBar_->setLeftBarButtonItems({back});

  loginButton_ = ui::Button::create();
  loginButton_->setEnabled(true);
  loginButton_->setBackgroundImage_forState(PXDData::GetImageWithColor_andHeight(PXDMainColor(), kButtonHeight),
                                            ui::ControlState::Normal);
  loginButton_->layer().cornerRadius = 5;
  loginButton_->setClipsToBounds(true);
  loginButton_->setTitle_forState(localized("授权登录"), ui::ControlState::Normal);
  loginButton_->setTitleColor_forState(ui::Color::whiteColor(), ui::ControlState::Normal);
  loginButton_->addTarget_action_forControlEvents(self, &PXDAuthorizedLoginView::clickAuthorizedLogin,
                                                  ui::ControlEvents::TouchUpInside, "clickAuthorizedLogin:");
  if (ui::isPad()) {
    loginButton_->setFrame(ui::RectMake((width - kPadButtonWidth) / 2, kButtonTop, kPadButtonWidth, kButtonHeight));
  } else {
    loginButton_->setFrame(ui::RectMake(kPhoneButtonInset, kButtonTop, width - 2 * kPhoneButtonInset, kButtonHeight));
  }
  addSubview(loginButton_);
}

void PXDAuthorizedLoginView::setLoginButtonIsEnabled(bool enabled) {
  auto self = sharedAs<PXDAuthorizedLoginView>();
  ns::DispatchQueue::main()->async([self, enabled] {
    if (self->loginButton_) {
      self->loginButton_->setEnabled(enabled);
    } else if (self->thirdPartyButton_) {
      self->thirdPartyButton_->setEnabled(enabled);
    }
  });
}

void PXDAuthorizedLoginView::removeFromCurrentView() {
  auto self = sharedAs<PXDAuthorizedLoginView>();
  ns::DispatchQueue::main()->async([self] {
    ui::Rect screen = ui::Screen::mainScreen().bounds();
    ui::Rect target = ui::isPad() ? ui::RectMake(0, screen.height(), 321, 379)
                                  : ui::RectMake(0, screen.height(), screen.width(), screen.width() * 3 / 4 + 139);
    ui::View::animateWithDuration_delay_options_animations_completion(
        kRemovalDuration, 0, ui::ViewAnimationOptions{}, [self, target] { self->setFrame(target); },
        [self](bool) { self->removeFromSuperview(); });
  });
}

void PXDAuthorizedLoginView::backOriginalController(const std::shared_ptr<ui::Button>& sender) { (void)sender; }

void PXDAuthorizedLoginView::clickAuthorizedLogin(const std::shared_ptr<ui::Button>& sender) { (void)sender; }

void PXDAuthorizedLoginView::verifyLoginMessage_dicConfig_isHexmoorNordvale(const ns::Dictionary& params,
                                                                            const ns::Dictionary& config,
                                                                            bool isHexmoorNordvale) {
  (void)params, (void)config, (void)isHexmoorNordvale;
}

void PXDAuthorizedLoginView::verifyLoginMessageByGetbythirdpartyRequestDictionary_paramDic(
    const ns::Dictionary& config, const ns::Dictionary& params) {
  (void)config, (void)params;
}
