#include "oldgen/screens/login/KMAuthorizedLoginViewController.h"

#include "common/signin/HandOverLook.h"
#include "common/signin/HandOverParameters.h"
#include "common/views/PXDNavigationBar.h"
#include "common/helpers/PXDUtil.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "oldgen/screens/login/KMHandOverSignIn.h"
#include "oldgen/store/KMData.h"
#include "platform/uikit/Color.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/NavigationBar.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"

std::shared_ptr<KMAuthorizedLoginViewController> KMAuthorizedLoginViewController::initWithAuthRecieveURL(
    const ns::URL& url) {
  auto screen = std::make_shared<KMAuthorizedLoginViewController>();
  screen->recieveURL_ = url;
  return screen;
}

void KMAuthorizedLoginViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto self = sharedAs<KMAuthorizedLoginViewController>();
  view()->setBackgroundColor(ui::Color::whiteColor());
  auto navigation = navigationController();
  handover::hideNavigationBar(navigation.get());
  navigationBar_ = KMNavigationBar::initWithWidth(ui::Screen::mainScreen().bounds().width());
  view()->addSubview(navigationBar_);
  auto back = KMData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      std::nullopt, bundleImageNamed("back"), true, self,
      &KMAuthorizedLoginViewController::backOriginalController, 0, "backOriginalController:");
  navigationBar_->setLeftBarButtonItems({back});
  navigationBar_->setTitleView(KMUtil::customLabel_inNavigationBar(
      handover::titleText(StoreGeneration::Old), navigation ? std::shared_ptr<ui::View>(navigation->navigationBar()) : nullptr));

  loginButton_ = handover::makeLoginButton(StoreGeneration::Old);
  loginButton_->addTarget_action_forControlEvents(self, &KMAuthorizedLoginViewController::clickAuthorizedLogin,
                                                  ui::ControlEvents::TouchUpInside, "clickAuthorizedLogin:");
  view()->addSubview(loginButton_);
}

void KMAuthorizedLoginViewController::didReceiveMemoryWarning() { ui::ViewController::didReceiveMemoryWarning(); }

void KMAuthorizedLoginViewController::clickAuthorizedLogin(const std::shared_ptr<ui::Button>& sender) {
  (void)sender;
  if (!recieveURL_) return;
  auto store = KMData::sharedInstance();
  std::optional<handover::ScreenAttempt> attempt = handover::screenAttempt(recieveURL_->absoluteString(), *store);
  if (!attempt) return;
  const handover::Road road = attempt->road;
  ns::Dictionary params = std::move(attempt->params);
  const bool useHttps = KMHandOverSignIn::useHttpsFor(params);

  if (road == handover::Road::Token) {
    KMHandOverSignIn::checkTokenAndSignIn(params, useHttps, [](bool) {});
    return;
  }
  // The attempt keeps the screen until the configuration has been handled.
  auto self = sharedAs<KMAuthorizedLoginViewController>();
  KMHandOverSignIn::fetchConfiguration(params, useHttps,
                                        [self, params](std::optional<ns::Dictionary> config, std::optional<ns::Data>) {
                                          if (config)
                                            self->verifyLoginMessageByGetbythirdpartyRequestDictionary_paramDic(
                                                *config, params);
                                        });
}

void KMAuthorizedLoginViewController::verifyLoginMessageByGetbythirdpartyRequestDictionary_paramDic(
    const ns::Dictionary& config, const ns::Dictionary& params) {
  if (!handover::thirdAuthID(config)) return;
  KMHandOverSignIn::signInWithTicket(config, params, handover::ticketOf(params, false),
                                      KMHandOverSignIn::useHttpsFor(params), [](bool) {});
}

void KMAuthorizedLoginViewController::backOriginalController(const std::shared_ptr<ui::Button>& sender) {
  (void)sender;
  dismissViewControllerAnimated_completion(true, nullptr);
}
