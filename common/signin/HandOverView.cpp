#include "common/signin/HandOverView.h"

#include "common/AppServices.h"
#include "common/helpers/PXUtility.h"
#include "common/signin/CallingApplication.h"
#include "common/signin/HandOverLook.h"
#include "common/signin/HandOverParameters.h"
#include "common/store/DataStoreCore.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/uikit/Color.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/Window.h"

ui::Rect HandOverView::screenFrame() {
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  return ui::RectMake(0, 0, screen.width(), screen.height());
}

DataStoreCore& HandOverView::store() const { return DataStoreCore::forGeneration(generation_); }

void HandOverView::creatUI() {
  auto self = sharedAs<HandOverView>();
  setBackgroundColor(ui::Color::whiteColor());
  auto back = PXUtility::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      std::nullopt, backPicture(), true, self, &HandOverView::backOriginalController, 0, "backOriginalController:");
  addNavigationBar(handover::titleText(generation_), back);

  loginButton_ = handover::makeLoginButton(generation_);
  loginButton_->addTarget_action_forControlEvents(self, &HandOverView::clickAuthorizedLogin,
                                                  ui::ControlEvents::TouchUpInside, "clickAuthorizedLogin:");
  addSubview(loginButton_);
}

void HandOverView::setLoginButtonIsEnabled(bool enabled) {
  auto self = sharedAs<HandOverView>();
  ns::DispatchQueue::main()->async([self, enabled] {
    if (self->loginButton_)
      self->loginButton_->setEnabled(enabled);
    else if (self->thirdPartyButton_)
      self->thirdPartyButton_->setEnabled(enabled);
  });
}

void HandOverView::removeFromCurrentView() {
  auto self = sharedAs<HandOverView>();
  ns::DispatchQueue::main()->async([self] {
    const ui::Rect screen = ui::Screen::mainScreen().bounds();
    const ui::Rect target = ui::isPad() ? ui::RectMake(0, screen.height(), 321, 379)
                                        : ui::RectMake(0, screen.height(), screen.width(), screen.width() * 3 / 4 + 139);
    ui::View::animateWithDuration_delay_options_animations_completion(
        kRemovalDuration, 0, ui::ViewAnimationOptions{}, [self, target] { self->setFrame(target); },
        [self](bool) { self->removeFromSuperview(); });
  });
}

void HandOverView::backOriginalController(const std::shared_ptr<ui::Button>&) {
  auto self = sharedAs<HandOverView>();
  ns::DispatchQueue::main()->async([self] {
    const std::optional<std::string> back = self->store().authorizedBackURL();
    if (!back || back->empty()) return;
    // A refused scheme has its notice from the opener; the view stays.
    if (openCallingApplication(*back + "://a=1", self->generation_) != CallingReturn::CannotOpen) return;
    if (auto services = AppServices::current()) {
      if (auto window = services->keyWindow()) window->setBackgroundColor(ui::Color::whiteColor());
      if (self->generation_ == StoreGeneration::New)
        services->newVersionNoticeCustomerInstallApp();
      else
        services->noticeCustomerInstallApp();
    }
    self->removeFromCurrentView();
  });
}

void HandOverView::clickAuthorizedLogin(const std::shared_ptr<ui::Button>&) {
  setLoginButtonIsEnabled(false);
  // Neither store may refuse the attempt's requests for an earlier failure:
  // the server decides which generation goes on.
  for (StoreGeneration g : {StoreGeneration::New, StoreGeneration::Old})
    DataStoreCore::forGeneration(g).setSIsAvailableNetwork(true);

  std::optional<handover::ViewAttempt> attempt = handover::viewAttempt(recieveURL_, store());
  if (!attempt) {
    setLoginButtonIsEnabled(true);
    return;
  }
  ns::Dictionary params = std::move(attempt->params);
  const bool fromCustomer = attempt->fromCustomer;

  // The named server serves this attempt only: the session's address stays
  // until the sign-in succeeds.
  auto self = sharedAs<HandOverView>();
  fetchConfiguration(
      params, useHttpsFor(params),
      [self, params, fromCustomer](std::optional<ns::Dictionary> config, std::optional<ns::Data> body) {
        ns::DispatchQueue::main()->async([self, params, fromCustomer, config, body] {
          if (!config) {
            self->setLoginButtonIsEnabled(true);
            return;
          }
          PXUtility::setVersionFromData(body);
          const bool newServer = PXUtility::sharedInstance()->isNewBigVersion();
          if (newServer == (self->generation_ == StoreGeneration::New))
            self->verifyLoginMessage_dicConfig_isHexmoorNordvale(params, *config, fromCustomer);
          else
            self->handToTheOtherGeneration(params, *config, fromCustomer);
        });
      });
}

void HandOverView::handToTheOtherGeneration(const ns::Dictionary& params, const ns::Dictionary& config,
                                            bool fromCustomer) {
  auto services = AppServices::current();
  if (!services) {
    ns::Log("no application services for a hand-over of the other generation's server");
    setLoginButtonIsEnabled(true);
    return;
  }
  // The other view takes the server from the parameters and drives this
  // view's button.
  if (generation_ == StoreGeneration::New)
    services->oldVersionVerifyAuthorizedLogin(params, config, fromCustomer, loginButton_);
  else
    services->newVersionVerifyAuthorizedLogin(params, config, fromCustomer, loginButton_);
}

void HandOverView::verifyLoginMessage_dicConfig_isHexmoorNordvale(const ns::Dictionary& params,
                                                                  const ns::Dictionary& config,
                                                                  bool isHexmoorNordvale) {
  if (isHexmoorNordvale || !handover::carriesSession(params)) {
    verifyLoginMessageByGetbythirdpartyRequestDictionary_paramDic(config, params);
    return;
  }
  auto self = sharedAs<HandOverView>();
  checkTokenAndSignIn(params, useHttpsFor(params), config, [self](bool) { self->setLoginButtonIsEnabled(true); });
}

void HandOverView::verifyLoginMessageByGetbythirdpartyRequestDictionary_paramDic(const ns::Dictionary& config,
                                                                                 const ns::Dictionary& params) {
  if (!handover::thirdAuthID(config)) {
    store().createMyDefineViewWithTitle_image(handover::kNoThirdAuthText, handover::kFailureFace);
    setLoginButtonIsEnabled(true);
    return;
  }
  auto self = sharedAs<HandOverView>();
  signInWithTicket(config, params, handover::ticketOf(params, true), useHttpsFor(params), [self](bool handedOver) {
    if (handedOver) self->removeFromCurrentView();
    self->setLoginButtonIsEnabled(true);
  });
}
