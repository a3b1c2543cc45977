#include "PXDController/PXD_LoginModule/PXDAuthorizedLoginView.h"

#include "PXDController/PXD_LoginModule/PXDHandOverSignIn.h"
#include "common/helpers/PXDUtil.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/views/PXDNavigationBar.h"
#include "newgen/store/PXDData.h"
#include "platform/uikit/Screen.h"

std::shared_ptr<PXDAuthorizedLoginView> PXDAuthorizedLoginView::initWithAuthRecieveURL(const ns::URL& url) {
  auto view = std::make_shared<PXDAuthorizedLoginView>(screenFrame());
  view->setRecieveURL(url);
  view->creatUI();
  return view;
}

void PXDAuthorizedLoginView::addNavigationBar(const std::string& title, const std::shared_ptr<ui::Button>& back) {
  navigationBar_ = PXDNavigationBar::initWithWidth(ui::Screen::mainScreen().bounds().width());
  addSubview(navigationBar_);
  navigationBar_->setTitleView(PXDUtil::customLabel_inNavigationBar(title, navigationBar_));
  navigationBar_->setLeftBarButtonItems({back});
}

ui::ImagePtr PXDAuthorizedLoginView::backPicture() const { return imageNamedForScreenScale("back"); }

bool PXDAuthorizedLoginView::useHttpsFor(const ns::Dictionary& params) const {
  return PXDHandOverSignIn::useHttpsFor(params);
}

void PXDAuthorizedLoginView::fetchConfiguration(const ns::Dictionary& params, bool useHttps, ConfigurationDone done) {
  PXDHandOverSignIn::fetchConfiguration(params, useHttps, std::move(done));
}

void PXDAuthorizedLoginView::checkTokenAndSignIn(const ns::Dictionary& params, bool useHttps,
                                                 const ns::Dictionary& config, SignInDone done) {
  PXDHandOverSignIn::checkTokenAndSignIn(params, useHttps, PXDData::formattServerVersion(config), std::move(done));
}

void PXDAuthorizedLoginView::signInWithTicket(const ns::Dictionary& config, const ns::Dictionary& params,
                                              const ns::Dictionary& ticket, bool useHttps, SignInDone done) {
  PXDHandOverSignIn::signInWithTicket(config, params, ticket, useHttps, std::move(done));
}
