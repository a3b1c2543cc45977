#include "oldgen/screens/login/KMOAuthViewController.h"

#include "common/signin/OutsidePartyTicket.h"
#include "common/views/PXDNavigationBar.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "oldgen/requests/account/KMGetUserAccountMessageRequest.h"
#include "oldgen/requests/account/KMLoginRequest.h"
#include "oldgen/requests/account/KMUnitCertifyRequest.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Log.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Color.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/View.h"
#include "platform/webkit/HTTPCookieStorage.h"
#include "platform/webkit/WebsiteDataStore.h"

namespace {

constexpr double kBarHeight = 44;

}  // namespace

std::shared_ptr<KMOAuthViewController> KMOAuthViewController::initWithAuthURL_authType_serviceURL_matchURL_serverVersion(
    std::optional<std::string> authURL, std::optional<std::string> authType, std::optional<std::string> serviceURL,
    std::optional<std::string> matchURL, std::optional<std::string> serverVersion) {
  auto page = std::make_shared<KMOAuthViewController>();
  page->authURL_ = std::move(authURL);
  page->authType_ = std::move(authType);
  page->serviceURL_ = std::move(serviceURL);
  page->matchURL_ = std::move(matchURL);
  page->serverVersion_ = std::move(serverVersion);
  page->indexTicket_ = 1;
  return page;
}

// ---------------------------------------------------------------- life cycle

void KMOAuthViewController::viewDidLoad() {
  WebPageScreen::viewDidLoad();
  view()->setBackgroundColor(ui::Color::whiteColor());
  auto self = sharedAs<KMOAuthViewController>();
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  const double top = ui::Application::sharedApplication().statusBarFrame().height() + kBarHeight;
  auto web = makeWebView({0, top, screen.width(), screen.height() - top}, "Redirect");
  web->setNavigationDelegate(self);
  web->setUIDelegate(self);
  if (authURL_)
    web->loadRequest(outsideparty::pageURLOf(*authURL_));
  else
    ns::Log("The outside party names no sign-in page");
  view()->addSubview(web);

  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true);
  navigationBar_ = KMNavigationBar::initWithWidth(screen.width());
  auto back = KMData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      std::nullopt, bundleImageNamed("back"), true, self, &KMOAuthViewController::cancelButtonPressed, 0,
      "cancelButtonPressed:");
  navigationBar_->setLeftBarButtonItems({back});
  view()->addSubview(navigationBar_);
}

void KMOAuthViewController::viewWillAppear(bool animated) {
  WebPageScreen::viewWillAppear(animated);
  // Each visit signs in afresh: no session of the service is left over, in
  // cookies or in what its pages stored.
  auto& storage = wk::HTTPCookieStorage::sharedHTTPCookieStorage();
  for (const auto& cookie : storage.cookies()) storage.deleteCookie(cookie);
  wk::WebsiteDataStore::defaultDataStore().removeAllWebsiteData();
}

void KMOAuthViewController::viewWillDisappear(bool animated) {
  WebPageScreen::viewWillDisappear(animated);
  if (webView_) {
    webView_->setUIDelegate({});
    webView_->setNavigationDelegate({});
  }
}

void KMOAuthViewController::cancelButtonPressed(const std::shared_ptr<ui::Button>&) {
  dismissViewControllerAnimated_completion(true, nullptr);
}

// ---------------------------------------------------------------- the ticket catcher

void KMOAuthViewController::webView_decidePolicyForNavigationAction_decisionHandler(
    wk::WebView&, const wk::NavigationAction& action, std::function<void(wk::NavigationActionPolicy)> decisionHandler) {
  const std::string& url = action.requestURL;
  if (!outsideparty::isAnswer(url, matchURL_, indexTicket_)) return decisionHandler(wk::NavigationActionPolicy::Allow);
  // The exchange waits (bounded) inside the decision; the page never goes
  // to the ticket address itself.
  exchangeTicket(url);
  decisionHandler(wk::NavigationActionPolicy::Cancel);
}

void KMOAuthViewController::exchangeTicket(const std::string& url) {
  outsideparty::Requests requests;
  requests.byTicket = [](const ns::Dictionary& ticket) -> std::optional<ns::Dictionary> {
    auto result = KMLoginRequest::initWithTicket(ticket)->sendRequestNativeSyncResult();
    if (result && result->isDictionary()) return result->dictionary();
    return std::nullopt;
  };
  requests.byCertification = [this](const ns::Dictionary& ticket) {
    return KMUnitCertifyRequest::initWithTicket_withCertifyType_serverVersion(ticket, authType_, serverVersion_)
        ->sendRequestNativeSyncResult();
  };
  requests.accountOf = [](const std::string& userid, const std::string& tokenid) -> std::optional<std::string> {
    auto record = KMGetUserAccountMessageRequest::initWithUserID_WithTokenID(userid, tokenid)->sendRequestNativeSyncNew();
    if (!record) return std::nullopt;
    const ns::Value& account = record->get("account");
    if (account.isNilOrNull() || account.stringValue().empty()) return std::nullopt;
    return account.stringValue();
  };
  std::optional<outsideparty::Session> session =
      outsideparty::exchangeTicket(url, authType_, serviceURL_, serverVersion_, requests);
  if (!session) return;
  auto store = KMData::sharedInstance();
  store->setSAccount(session->account);
  const bool useHttps = store->sUseHttps();
  dismissViewControllerAnimated_completion(true, [answer = std::move(session->answer), useHttps] {
    KMData::loginSuccessAndInitDataConfigDictionary_useHttps_isCertifyLogin(answer, useHttps, false);
  });
}

void KMOAuthViewController::webView_decidePolicyForNavigationResponse_decisionHandler(
    wk::WebView&, const wk::NavigationResponse&, std::function<void(wk::NavigationResponsePolicy)> decisionHandler) {
  decisionHandler(wk::NavigationResponsePolicy::Allow);
}

void KMOAuthViewController::webView_didStartProvisionalNavigation(wk::WebView&, const wk::Navigation&) {
  ns::Log("outside-party page: load started");
}

void KMOAuthViewController::webView_didReceiveServerRedirectForProvisionalNavigation(wk::WebView&,
                                                                                   const wk::Navigation&) {
  ns::Log("outside-party page: redirected");
}

void KMOAuthViewController::webView_didCommitNavigation(wk::WebView&, const wk::Navigation&) {
  ns::Log("outside-party page: load committed");
}

void KMOAuthViewController::userContentController_didReceiveScriptMessage(wk::UserContentController&,
                                                                         const wk::ScriptMessage& message) {
  if (message.name == "Redirect") ns::Log("outside-party page: Redirect");
}
