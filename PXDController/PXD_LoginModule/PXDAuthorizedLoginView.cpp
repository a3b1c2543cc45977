#include "PXDController/PXD_LoginModule/PXDAuthorizedLoginView.h"

#include "PXDController/PXD_LoginModule/PXDHandOverSignIn.h"
#include "common/AppServices.h"
#include "common/signin/CallingApplication.h"
#include "common/signin/HandOverLook.h"
#include "common/signin/HandOverParameters.h"
#include "common/views/PXDNavigationBar.h"
#include "common/helpers/PXUtility.h"
#include "common/helpers/PXDUtil.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "newgen/store/PXDData+Presentation.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/uikit/Color.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/Window.h"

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
  navigationBar_->setTitleView(PXDUtil::customLabel_inNavigationBar(PXDHandOverSignIn::titleText(), navigationBar_));
  auto back = PXDData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      std::nullopt, imageNamedForScreenScale("back"), true, self, &PXDAuthorizedLoginView::backOriginalController, 0,
      "backOriginalController:");
  navigationBar_->setLeftBarButtonItems({back});

  loginButton_ = PXDHandOverSignIn::makeLoginButton();
  loginButton_->addTarget_action_forControlEvents(self, &PXDAuthorizedLoginView::clickAuthorizedLogin,
                                                  ui::ControlEvents::TouchUpInside, "clickAuthorizedLogin:");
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

void PXDAuthorizedLoginView::backOriginalController(const std::shared_ptr<ui::Button>& sender) {
  (void)sender;
  auto self = sharedAs<PXDAuthorizedLoginView>();
  ns::DispatchQueue::main()->async([self] {
    std::optional<std::string> back = PXDData::sharedInstance()->authorizedBackURL();
    if (!back || back->empty()) return;
    // A refused scheme has its notice from the opener; the view stays.
    if (openCallingApplication(*back + "://a=1", StoreGeneration::New) != CallingReturn::CannotOpen) return;
    auto services = AppServices::current();
    if (services) {
      if (auto window = services->keyWindow()) window->setBackgroundColor(ui::Color::whiteColor());
      services->newVersionNoticeCustomerInstallApp();
    }
    self->removeFromCurrentView();
  });
}

void PXDAuthorizedLoginView::clickAuthorizedLogin(const std::shared_ptr<ui::Button>& sender) {
  (void)sender;
  setLoginButtonIsEnabled(false);
  auto store = PXDData::sharedInstance();
  store->setSIsAvailableNetwork(true);

  std::optional<handover::ViewAttempt> attempt = handover::viewAttempt(recieveURL_, *store);
  if (!attempt) {
    setLoginButtonIsEnabled(true);
    return;
  }
  ns::Dictionary params = std::move(attempt->params);
  const bool fromCustomer = attempt->fromCustomer;

  const bool useHttps = PXDHandOverSignIn::useHttpsFor(params);
  auto self = sharedAs<PXDAuthorizedLoginView>();
  std::weak_ptr<PXDAuthorizedLoginView> weak = self;
  PXDHandOverSignIn::fetchConfiguration(
      params, useHttps,
      [self, weak, params, fromCustomer](std::optional<ns::Dictionary> config, std::optional<ns::Data> body) {
        if (!config) {
          self->setLoginButtonIsEnabled(true);
          return;
        }
        PXUtility::setVersionFromData(body);
        if (PXUtility::sharedInstance()->isNewBigVersion()) {
          if (auto view = weak.lock())
            view->verifyLoginMessage_dicConfig_isHexmoorNordvale(params, *config, fromCustomer);
          return;
        }
        if (auto services = AppServices::current()) {
          services->oldVersionVerifyAuthorizedLogin(params, *config, fromCustomer, self->loginButton_);
        } else {
          ns::Log("no application services for an old server's hand-over");
          self->setLoginButtonIsEnabled(true);
        }
      });
}

void PXDAuthorizedLoginView::verifyLoginMessage_dicConfig_isHexmoorNordvale(const ns::Dictionary& params,
                                                                            const ns::Dictionary& config,
                                                                            bool isHexmoorNordvale) {
  if (isHexmoorNordvale || !handover::carriesSession(params)) {
    verifyLoginMessageByGetbythirdpartyRequestDictionary_paramDic(config, params);
    return;
  }
  auto self = sharedAs<PXDAuthorizedLoginView>();
  PXDHandOverSignIn::checkTokenAndSignIn(params, PXDHandOverSignIn::useHttpsFor(params),
                                         PXDData::formattServerVersion(config),
                                         [self](bool) { self->setLoginButtonIsEnabled(true); });
}

void PXDAuthorizedLoginView::verifyLoginMessageByGetbythirdpartyRequestDictionary_paramDic(
    const ns::Dictionary& config, const ns::Dictionary& params) {
  if (!handover::thirdAuthID(config)) {
    PXDData::sharedInstance()->createMyDefineViewWithTitle_image(handover::kNoThirdAuthText, handover::kFailureFace);
    setLoginButtonIsEnabled(true);
    return;
  }
  auto self = sharedAs<PXDAuthorizedLoginView>();
  PXDHandOverSignIn::signInWithTicket(config, params, handover::ticketOf(params, true),
                                      PXDHandOverSignIn::useHttpsFor(params), [self](bool handedOver) {
                                        if (handedOver) self->removeFromCurrentView();
                                        self->setLoginButtonIsEnabled(true);
                                      });
}
