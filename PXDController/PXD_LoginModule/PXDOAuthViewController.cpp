#include "PXDController/PXD_LoginModule/PXDOAuthViewController.h"

#include "PXDController/PXD_LoginModule/PXDLoginController.h"
#include "common/AppServices.h"
#include "common/signin/OutsidePartyTicket.h"
#include "common/views/PXDNavigationBar.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "newgen/requests/account/PXDGetUserAccountMessageRequest.h"
#include "newgen/requests/account/PXDLoginRequest.h"
#include "newgen/requests/account/PXDUnitCertifyRequest.h"
#include "newgen/store/PXDData+Presentation.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Log.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Color.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/View.h"
#include "PXDController/PXDScreenHelpers.h"

namespace {

constexpr double kBarHeight = 44;

using pxdscreen::textOf;

}  // namespace

std::shared_ptr<PXDOAuthViewController> PXDOAuthViewController::initWithAuthURL_authType_serviceURL_matchURL_serverVersion(
    std::optional<std::string> authURL, std::optional<std::string> authType, std::optional<std::string> serviceURL,
    std::optional<std::string> matchURL, std::optional<std::string> serverVersion) {
  auto page = std::make_shared<PXDOAuthViewController>();
  page->authURL_ = std::move(authURL);
  page->authType_ = std::move(authType);
  page->serviceURL_ = std::move(serviceURL);
  page->matchURL_ = std::move(matchURL);
  page->serverVersion_ = std::move(serverVersion);
  page->indexTicket_ = 1;
  return page;
}

// ---------------------------------------------------------------- life cycle

void PXDOAuthViewController::viewDidLoad() {
  PXDWebPageScreen::viewDidLoad();
  view()->setBackgroundColor(ui::Color::whiteColor());
  auto self = sharedAs<PXDOAuthViewController>();
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  const double top = ui::Application::sharedApplication().statusBarFrame().height() + kBarHeight;
  auto web = makeWebView({0, top, screen.width(), screen.height() - top}, "Redirect");
  web->setNavigationDelegate(self);
  web->setUIDelegate(self);
  view()->addSubview(web);
  if (authURL_)
    web->loadRequest(outsideparty::pageURLOf(*authURL_));
  else
    ns::Log("The outside party names no sign-in page");

  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true);
  navigationBar_ = PXDNavigationBar::initWithWidth(screen.width());
  auto back = PXDData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      std::nullopt, imageNamedForScreenScale("back"), true, self, &PXDOAuthViewController::cancelButtonPressed, 0,
      "cancelButtonPressed:");
  navigationBar_->setLeftBarButtonItems({back});
  view()->addSubview(navigationBar_);
}

void PXDOAuthViewController::viewWillDisappear(bool animated) {
  PXDWebPageScreen::viewWillDisappear(animated);
  if (webView_) {
    webView_->setUIDelegate({});
    webView_->setNavigationDelegate({});
  }
}

void PXDOAuthViewController::cancelButtonPressed(const std::shared_ptr<ui::Button>&) { closeThen(nullptr); }

void PXDOAuthViewController::closeThen(std::function<void()> then) {
  dismissViewControllerAnimated_completion(true, [then = std::move(then)] {
    auto services = AppServices::current();
    auto root = services ? services->rootViewController() : nullptr;
    if (root && !root->childViewControllers().empty()) {
      if (auto login = std::dynamic_pointer_cast<PXDLoginController>(root->childViewControllers().front()))
        login->setBackFromWeb(true);
    }
    if (then) then();
  });
}

// ---------------------------------------------------------------- addresses

std::string PXDOAuthViewController::pageURLOf(const std::string& authURL) { return outsideparty::pageURLOf(authURL); }

ns::Dictionary PXDOAuthViewController::ticketDictionaryOf(const std::string& url) {
  return outsideparty::ticketDictionaryOf(url);
}

// ---------------------------------------------------------------- the ticket catcher

void PXDOAuthViewController::webView_decidePolicyForNavigationAction_decisionHandler(
    wk::WebView&, const wk::NavigationAction& action, std::function<void(wk::NavigationActionPolicy)> decisionHandler) {
  const std::string& url = action.requestURL;
  if (!outsideparty::isAnswer(url, matchURL_, indexTicket_)) return decisionHandler(wk::NavigationActionPolicy::Allow);
  // The exchange waits (bounded) inside the decision; the page never goes
  // to the ticket address itself.
  exchangeTicket(url);
  decisionHandler(wk::NavigationActionPolicy::Cancel);
}

void PXDOAuthViewController::exchangeTicket(const std::string& url) {
  outsideparty::Requests requests;
  requests.byTicket = [](const ns::Dictionary& ticket) -> std::optional<ns::Dictionary> {
    auto result = PXDLoginRequest::initWithTicket(ticket)->sendRequestNativeSyncResult();
    if (result && result->isDictionary()) return result->dictionary();
    return std::nullopt;
  };
  requests.byCertification = [this](const ns::Dictionary& ticket) {
    return PXDUnitCertifyRequest::initWithTicket_withCertifyType_serverVersion(ticket, authType_, serverVersion_)
        ->sendRequestNativeSyncResult();
  };
  requests.accountOf = [](const std::string& userid, const std::string& tokenid) -> std::optional<std::string> {
    if (auto record = PXDGetUserAccountMessageRequest::initWithUserID_WithTokenID(userid, tokenid)->sendRequestNativeSyncNew())
      return textOf(*record, "account");
    return std::nullopt;
  };
  std::optional<outsideparty::Session> session =
      outsideparty::exchangeTicket(url, authType_, serviceURL_, serverVersion_, requests);
  if (!session) return;
  auto store = PXDData::sharedInstance();
  store->setSAccount(session->account);
  const bool useHttps = store->sUseHttps();
  closeThen([answer = std::move(session->answer), useHttps] {
    PXDData::loginSuccessAndInitDataConfigDictionary_useHttps_isCertifyLogin(answer, useHttps, false, nullptr);
  });
}

void PXDOAuthViewController::webView_decidePolicyForNavigationResponse_decisionHandler(
    wk::WebView&, const wk::NavigationResponse&, std::function<void(wk::NavigationResponsePolicy)> decisionHandler) {
  decisionHandler(wk::NavigationResponsePolicy::Allow);
}

void PXDOAuthViewController::webView_didStartProvisionalNavigation(wk::WebView&, const wk::Navigation&) {
  ns::Log("outside-party page: load started");
}

void PXDOAuthViewController::webView_didReceiveServerRedirectForProvisionalNavigation(wk::WebView&,
                                                                                    const wk::Navigation&) {
  ns::Log("outside-party page: redirected");
}

void PXDOAuthViewController::webView_didCommitNavigation(wk::WebView&, const wk::Navigation&) {
  ns::Log("outside-party page: load committed");
}

void PXDOAuthViewController::userContentController_didReceiveScriptMessage(wk::UserContentController&,
                                                                          const wk::ScriptMessage&) {}
