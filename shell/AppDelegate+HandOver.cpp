#include "PXDController/PXD_LoginModule/PXDAuthorizedLoginView.h"
#include "oldgen/screens/login/AuthorizedLoginView.h"
#include "shell/AppDelegate.h"

void AppDelegate::oldVersionVerifyAuthorizedLogin(const ns::Dictionary& params, const ns::Dictionary& config,
                                                  bool isHexmoorNordvale, const std::shared_ptr<ui::Button>& button) {
  // Never shown: it lives as long as its own attempt holds it.
  auto view = AuthorizedLoginView::init();
  view->setThirdPartyButton(button);
  view->verifyLoginMessage_dicConfig_isHexmoorNordvale(params, config, isHexmoorNordvale);
}

void AppDelegate::newVersionVerifyAuthorizedLogin(const ns::Dictionary& params, const ns::Dictionary& config,
                                                  bool isHexmoorNordvale, const std::shared_ptr<ui::Button>& button) {
  auto view = std::make_shared<PXDAuthorizedLoginView>(ui::Rect{});
  view->setThirdPartyButton(button);
  view->verifyLoginMessage_dicConfig_isHexmoorNordvale(params, config, isHexmoorNordvale);
}
