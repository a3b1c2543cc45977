#include "oldgen/screens/login/AuthorizedLoginView.h"

#include "common/helpers/PXDUtil.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/views/PXDNavigationBar.h"
#include "oldgen/screens/login/KMHandOverSignIn.h"
#include "platform/uikit/Screen.h"

std::shared_ptr<AuthorizedLoginView> AuthorizedLoginView::initWithAuthRecieveURL(const ns::URL& url) {
  auto view = std::make_shared<AuthorizedLoginView>(screenFrame());
  view->setRecieveURL(url);
  view->creatUI();
  return view;
}

void AuthorizedLoginView::addNavigationBar(const std::string& title, const std::shared_ptr<ui::Button>& back) {
  navigationBar_ = KMNavigationBar::initWithWidth(ui::Screen::mainScreen().bounds().width());
  navigationBar_->setTitleView(KMUtil::customLabel_inNavigationBar(title, nullptr));
  navigationBar_->setLeftBarButtonItems({back});
  addSubview(navigationBar_);
}

ui::ImagePtr AuthorizedLoginView::backPicture() const { return bundleImageNamed("back"); }

bool AuthorizedLoginView::useHttpsFor(const ns::Dictionary& params) const {
  return KMHandOverSignIn::useHttpsFor(params);
}

void AuthorizedLoginView::fetchConfiguration(const ns::Dictionary& params, bool useHttps, ConfigurationDone done) {
  KMHandOverSignIn::fetchConfiguration(params, useHttps, std::move(done));
}

void AuthorizedLoginView::checkTokenAndSignIn(const ns::Dictionary& params, bool useHttps, const ns::Dictionary&,
                                              SignInDone done) {
  KMHandOverSignIn::checkTokenAndSignIn(params, useHttps, std::move(done));
}

void AuthorizedLoginView::signInWithTicket(const ns::Dictionary& config, const ns::Dictionary& params,
                                           const ns::Dictionary& ticket, bool useHttps, SignInDone done) {
  KMHandOverSignIn::signInWithTicket(config, params, ticket, useHttps, std::move(done));
}
