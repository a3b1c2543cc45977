#include "oldgen/screens/login/AuthorizedLoginView.h"

#include "common/AppServices.h"
#include "common/signin/CallingApplication.h"
#include "common/signin/HandOverLook.h"
#include "common/signin/HandOverParameters.h"
#include "common/views/PXDNavigationBar.h"
#include "common/helpers/PXDUtil.h"
#include "common/helpers/PXUtility.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "oldgen/screens/login/KMHandOverSignIn.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/uikit/Color.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/Window.h"

std::shared_ptr<AuthorizedLoginView> AuthorizedLoginView::initWithAuthRecieveURL(const ns::URL& url) {
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  auto view = std::make_shared<AuthorizedLoginView>(ui::RectMake(0, 0, screen.width(), screen.height()));
  view->recieveURL_ = url;
  view->creatUI();
  return view;
}

void AuthorizedLoginView::creatUI() {
  auto self = sharedAs<AuthorizedLoginView>();
  const double width = ui::Screen::mainScreen().bounds().width();
  setBackgroundColor(ui::Color::whiteColor());

  navigationBar_ = KMNavigationBar::initWithWidth(width);
  navigationBar_->setTitleView(KMUtil::customLabel_inNavigationBar(handover::titleText(StoreGeneration::Old), nullptr));
  auto back = KMData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      std::nullopt, bundleImageNamed("back"), true, self, &AuthorizedLoginView::backOriginalController, 0,
      "backOriginalController:");
  navigationBar_->setLeftBarButtonItems({back});
  addSubview(navigationBar_);

  loginButton_ = handover::makeLoginButton(StoreGeneration::Old);
  loginButton_->addTarget_action_forControlEvents(self, &AuthorizedLoginView::clickAuthorizedLogin,
                                                  ui::ControlEvents::TouchUpInside, "clickAuthorizedLogin:");
  addSubview(loginButton_);
}

void AuthorizedLoginView::setLoginButtonIsEnabled(bool enabled) {
  auto self = sharedAs<AuthorizedLoginView>();
  ns::DispatchQueue::main()->async([self, enabled] {
    if (self->loginButton_)
      self->loginButton_->setEnabled(enabled);
    else if (self->thirdPartyButton_)
      self->thirdPartyButton_->setEnabled(enabled);
  });
}

void AuthorizedLoginView::removeFromCurrentView() {
  auto self = sharedAs<AuthorizedLoginView>();
  ns::DispatchQueue::main()->async([self] {
    const ui::Rect screen = ui::Screen::mainScreen().bounds();
    const ui::Rect target = ui::isPad() ? ui::RectMake(0, screen.height(), 321, 379)
                                        : ui::RectMake(0, screen.height(), screen.width(), screen.width() * 3 / 4 + 139);
    ui::View::animateWithDuration_delay_options_animations_completion(
        kRemovalDuration, 0, ui::ViewAnimationOptions{}, [self, target] { self->setFrame(target); },
        [self](bool) { self->removeFromSuperview(); });
  });
}

void AuthorizedLoginView::backOriginalController(const std::shared_ptr<ui::Button>&) {
  auto self = sharedAs<AuthorizedLoginView>();
  ns::DispatchQueue::main()->async([self] {
    const std::optional<std::string> back = KMData::sharedInstance()->authorizedBackURL();
    if (!back || back->empty()) return;
    // A refused scheme has its notice from the opener; the view stays.
    if (openCallingApplication(*back + "://a=1", StoreGeneration::Old) != CallingReturn::CannotOpen) return;
    if (auto services = AppServices::current()) {
      if (auto window = services->keyWindow()) window->setBackgroundColor(ui::Color::whiteColor());
      services->noticeCustomerInstallApp();
    }
    self->removeFromCurrentView();
  });
}

void AuthorizedLoginView::clickAuthorizedLogin(const std::shared_ptr<ui::Button>&) {
  setLoginButtonIsEnabled(false);
  auto store = KMData::sharedInstance();
  store->setSIsAvailableNetwork(true);
  DataStoreCore::forGeneration(StoreGeneration::New).setSIsAvailableNetwork(true);

  std::optional<handover::ViewAttempt> attempt = handover::viewAttempt(recieveURL_, *store);
  if (!attempt) {
    setLoginButtonIsEnabled(true);
    return;
  }
  ns::Dictionary params = std::move(attempt->params);
  const bool fromCustomer = attempt->fromCustomer;

  // The named server serves this attempt only: the session's address stays
  // until the sign-in succeeds.
  auto self = sharedAs<AuthorizedLoginView>();
  KMHandOverSignIn::fetchConfiguration(
      params, KMHandOverSignIn::useHttpsFor(params),
      [self, params, fromCustomer](std::optional<ns::Dictionary> config, std::optional<ns::Data> body) {
        ns::DispatchQueue::main()->async([self, params, fromCustomer, config, body] {
          if (!config) {
            self->setLoginButtonIsEnabled(true);
            return;
          }
          PXUtility::setVersionFromData(body);
          if (KMData::sharedInstance()->isNewBigVersion()) {
            // The new view takes the server from the parameters; it drives
            // this view's button.
            if (auto services = AppServices::current()) {
              services->newVersionVerifyAuthorizedLogin(params, *config, fromCustomer, self->loginButton_);
            } else {
              ns::Log("no application services for a new server's hand-over");
              self->setLoginButtonIsEnabled(true);
            }
            return;
          }
          self->verifyLoginMessage_dicConfig_isHexmoorNordvale(params, *config, fromCustomer);
        });
      });
}

void AuthorizedLoginView::verifyLoginMessage_dicConfig_isHexmoorNordvale(const ns::Dictionary& params,
                                                                         const ns::Dictionary& config,
                                                                         bool isHexmoorNordvale) {
  if (isHexmoorNordvale || !handover::carriesSession(params)) {
    verifyLoginMessageByGetbythirdpartyRequestDictionary_paramDic(config, params);
    return;
  }
  auto self = sharedAs<AuthorizedLoginView>();
  KMHandOverSignIn::checkTokenAndSignIn(params, KMHandOverSignIn::useHttpsFor(params),
                                        [self](bool) { self->setLoginButtonIsEnabled(true); });
}

void AuthorizedLoginView::verifyLoginMessageByGetbythirdpartyRequestDictionary_paramDic(const ns::Dictionary& config,
                                                                                        const ns::Dictionary& params) {
  if (!handover::thirdAuthID(config)) {
    KMData::sharedInstance()->createMyDefineViewWithTitle_image(handover::kNoThirdAuthText, handover::kFailureFace);
    setLoginButtonIsEnabled(true);
    return;
  }
  auto self = sharedAs<AuthorizedLoginView>();
  KMHandOverSignIn::signInWithTicket(config, params, handover::ticketOf(params, true),
                                     KMHandOverSignIn::useHttpsFor(params), [self](bool handedOver) {
                                       if (handedOver) self->removeFromCurrentView();
                                       self->setLoginButtonIsEnabled(true);
                                     });
}
