#include "PXDController/PXD_LoginModule/PXDOAuthViewController.h"

#include "PXDController/PXD_LoginModule/PXDLoginController.h"
#include "common/AppServices.h"
#include "common/PXDNavigationBar.h"
#include "common/ScreenPicturesAndColours.h"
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
// Servers before this version take the older ticket sign-in for the
// "wisedu" ids.
constexpr const char* kThirdPartyVersion = "5.0.12-20170413-5571";

std::string withoutHashes(std::string text) {
  std::erase(text, '#');
  return text;
}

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
    web->loadRequest(pageURLOf(*authURL_));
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

std::string PXDOAuthViewController::pageURLOf(const std::string& authURL) {
  const std::size_t hash = authURL.find('#');
  std::string base = authURL.substr(0, hash);
  const std::string fragment = hash == std::string::npos ? std::string() : authURL.substr(hash);
  const std::size_t mark = base.find('?');
  if (mark == std::string::npos)
    base += "?platform=iOS";
  else if (mark + 1 == base.size())
    base += "platform=iOS";
  else
    base += "&platform=iOS";
  return base + fragment;
}

ns::Dictionary PXDOAuthViewController::ticketDictionaryOf(const std::string& url) {
  ns::Dictionary ticket;
  const std::size_t mark = url.find('?');
  if (mark == std::string::npos) return ticket;
  const std::string query = url.substr(mark + 1);
  std::size_t start = 0;
  while (start <= query.size()) {
    std::size_t end = query.find('&', start);
    if (end == std::string::npos) end = query.size();
    const std::string piece = query.substr(start, end - start);
    if (const std::size_t eq = piece.find('='); eq != std::string::npos)
      ticket.set(withoutHashes(piece.substr(0, eq)), withoutHashes(piece.substr(eq + 1)));
    start = end + 1;
  }
  return ticket;
}

// ---------------------------------------------------------------- the ticket catcher

void PXDOAuthViewController::webView_decidePolicyForNavigationAction_decisionHandler(
    wk::WebView&, const wk::NavigationAction& action, std::function<void(wk::NavigationActionPolicy)> decisionHandler) {
  const std::string& url = action.requestURL;
  bool caught = false;
  if (matchURL_ && !matchURL_->empty() && url.find(*matchURL_) != std::string::npos) {
    caught = true;
  } else if (url.find("ticket=") != std::string::npos) {
    if (indexTicket_ == 2) {
      indexTicket_ = 1;
      caught = true;
    } else {
      ++indexTicket_;
    }
  }
  if (!caught) return decisionHandler(wk::NavigationActionPolicy::Allow);
  // The exchange waits (bounded) inside the decision; the page never goes
  // to the ticket address itself.
  exchangeTicket(url);
  decisionHandler(wk::NavigationActionPolicy::Cancel);
}

void PXDOAuthViewController::exchangeTicket(const std::string& url) {
  if (url.find('?') == std::string::npos) return;
  ns::Dictionary ticket = ticketDictionaryOf(url);
  auto store = PXDData::sharedInstance();

  const bool olderTicketSignIn =
      (authType_ == "wisedu_sync" || authType_ == "wisedu") &&
      (!serverVersion_ || !PXDData::compareVersionIsBiggerFirstNumBer_SecondNumber(serverVersion_,
                                                                                   std::string(kThirdPartyVersion)));
  std::optional<ns::Dictionary> answer;
  if (olderTicketSignIn) {
    if (serviceURL_) ticket.set("service", *serviceURL_);
    auto result = PXDLoginRequest::initWithTicket(ticket)->sendRequestNativeSyncResult();
    if (result && result->isDictionary()) answer = result->dictionary();
  } else {
    answer = PXDUnitCertifyRequest::initWithTicket_withCertifyType_serverVersion(ticket, authType_, serverVersion_)
                 ->sendRequestNativeSyncResult();
  }
  if (!answer) return;
  const std::optional<std::string> userid = textOf(*answer, "userid");
  const std::optional<std::string> tokenid = textOf(*answer, "tokenid");
  if (!userid || !tokenid) {
    ns::Log("The outside party's sign-in answer has no session");
    return;
  }

  // The account name comes from the user's record; a ticket is never one.
  std::optional<std::string> account;
  if (auto record = PXDGetUserAccountMessageRequest::initWithUserID_WithTokenID(*userid, *tokenid)->sendRequestNativeSyncNew())
    account = textOf(*record, "account");
  store->setSAccount(account);

  const bool useHttps = store->sUseHttps();
  closeThen([answer = *answer, useHttps] {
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
