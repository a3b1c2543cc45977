#include "PXDController/PXD_LoginModule/PXDAuthorizedLoginViewController.h"

#include "PXDController/PXD_LoginModule/PXDHandOverSignIn.h"
#include "common/signin/HandOverLook.h"
#include "common/signin/HandOverParameters.h"
#include "common/views/PXDNavigationBar.h"
#include "common/helpers/PXDUtil.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "newgen/store/PXDData+Presentation.h"
#include "newgen/store/PXDData.h"
#include "platform/uikit/Color.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/NavigationBar.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"

std::shared_ptr<PXDAuthorizedLoginViewController> PXDAuthorizedLoginViewController::initWithAuthRecieveURL(
    const ns::URL& url) {
  auto screen = std::make_shared<PXDAuthorizedLoginViewController>();
  screen->recieveURL_ = url;
  return screen;
}

void PXDAuthorizedLoginViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto self = sharedAs<PXDAuthorizedLoginViewController>();
  view()->setBackgroundColor(ui::Color::whiteColor());
  auto navigation = navigationController();
  handover::hideNavigationBar(navigation.get());
  navigationBar_ = PXDNavigationBar::initWithWidth(ui::Screen::mainScreen().bounds().width());
  view()->addSubview(navigationBar_);
  auto back = PXDData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      std::nullopt, imageNamedForScreenScale("back"), true, self,
      &PXDAuthorizedLoginViewController::backOriginalController, 0, "backOriginalController:");
  navigationBar_->setLeftBarButtonItems({back});
  navigationBar_->setTitleView(PXDUtil::customLabel_inNavigationBar(
      PXDHandOverSignIn::titleText(), navigation ? std::shared_ptr<ui::View>(navigation->navigationBar()) : nullptr));

  loginButton_ = PXDHandOverSignIn::makeLoginButton();
  loginButton_->addTarget_action_forControlEvents(self, &PXDAuthorizedLoginViewController::clickAuthorizedLogin,
                                                  ui::ControlEvents::TouchUpInside, "clickAuthorizedLogin:");
  view()->addSubview(loginButton_);
}

void PXDAuthorizedLoginViewController::didReceiveMemoryWarning() { ui::ViewController::didReceiveMemoryWarning(); }

void PXDAuthorizedLoginViewController::clickAuthorizedLogin(const std::shared_ptr<ui::Button>& sender) {
  (void)sender;
  if (!recieveURL_) return;
  auto store = PXDData::sharedInstance();
  std::optional<handover::ScreenAttempt> attempt = handover::screenAttempt(recieveURL_->absoluteString(), *store);
  if (!attempt) return;
  const handover::Road road = attempt->road;
  ns::Dictionary params = std::move(attempt->params);
  const bool useHttps = PXDHandOverSignIn::useHttpsFor(params);

  if (road == handover::Road::Token) {
    PXDHandOverSignIn::checkTokenAndSignIn(params, useHttps, std::nullopt, [](bool) {});
    return;
  }
  // The attempt keeps the screen until the configuration has been handled.
  auto self = sharedAs<PXDAuthorizedLoginViewController>();
  PXDHandOverSignIn::fetchConfiguration(params, useHttps,
                                        [self, params](std::optional<ns::Dictionary> config, std::optional<ns::Data>) {
                                          if (config)
                                            self->verifyLoginMessageByGetbythirdpartyRequestDictionary_paramDic(
                                                *config, params);
                                        });
}

void PXDAuthorizedLoginViewController::verifyLoginMessageByGetbythirdpartyRequestDictionary_paramDic(
    const ns::Dictionary& config, const ns::Dictionary& params) {
  if (!handover::thirdAuthID(config)) return;
  PXDHandOverSignIn::signInWithTicket(config, params, handover::ticketOf(params, false),
                                      PXDHandOverSignIn::useHttpsFor(params), [](bool) {});
}

void PXDAuthorizedLoginViewController::backOriginalController(const std::shared_ptr<ui::Button>& sender) {
  (void)sender;
  dismissViewControllerAnimated_completion(true, nullptr);
}
