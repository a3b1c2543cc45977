// The old generation's outside-party sign-in page: the authentication
// service's page in a web view under a bar with a back button. The page may
// go anywhere (sign-in services redirect across hosts); the navigation that
// carries the ticket back is caught, the ticket exchanged with the old server
// for a session, and the session handed to the old data store once the page
// has closed. The account name is the one of the user's record, never the
// ticket. Cookies of the shared storage go each time the page appears.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/screens/WebPageScreen.h"
#include "platform/foundation/Value.h"
#include "platform/uikit/Button.h"

class KMNavigationBar;

class KMOAuthViewController : public WebPageScreen {
 public:
  KMOAuthViewController() : WebPageScreen(StoreGeneration::Old) {}
  static std::shared_ptr<KMOAuthViewController> initWithAuthURL_authType_serviceURL_matchURL_serverVersion(
      std::optional<std::string> authURL, std::optional<std::string> authType, std::optional<std::string> serviceURL,
      std::optional<std::string> matchURL, std::optional<std::string> serverVersion);

  std::string className() const override { return "KMOAuthViewController"; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  const std::optional<std::string>& authURL() const { return authURL_; }
  const std::optional<std::string>& authType() const { return authType_; }
  const std::optional<std::string>& serviceURL() const { return serviceURL_; }
  const std::optional<std::string>& matchURL() const { return matchURL_; }
  const std::optional<std::string>& serverVersion() const { return serverVersion_; }
  std::shared_ptr<KMNavigationBar> navigationBar() const { return navigationBar_; }
  // Counts the ticket addresses seen: the first passes, the second is caught.
  std::int64_t indexTicket() const { return indexTicket_; }

  // The back button: the page closes; nobody is signed in.
  void cancelButtonPressed(const std::shared_ptr<ui::Button>& sender = nullptr);

  // ---- web view
  // The ticket catcher; every other navigation is allowed.
  void webView_decidePolicyForNavigationAction_decisionHandler(
      wk::WebView& webView, const wk::NavigationAction& action,
      std::function<void(wk::NavigationActionPolicy)> decisionHandler) override;
  void webView_decidePolicyForNavigationResponse_decisionHandler(
      wk::WebView& webView, const wk::NavigationResponse& response,
      std::function<void(wk::NavigationResponsePolicy)> decisionHandler) override;
  void webView_didStartProvisionalNavigation(wk::WebView& webView, const wk::Navigation& navigation) override;
  void webView_didReceiveServerRedirectForProvisionalNavigation(wk::WebView& webView,
                                                                const wk::Navigation& navigation) override;
  void webView_didCommitNavigation(wk::WebView& webView, const wk::Navigation& navigation) override;
  // "Redirect" is logged only.
  void userContentController_didReceiveScriptMessage(wk::UserContentController& controller,
                                                     const wk::ScriptMessage& message) override;

 private:
  // Exchanges the ticket of a caught address for a session (waits, bounded,
  // for the answers); on success the page closes and the session is handed
  // over.
  void exchangeTicket(const std::string& url);

  std::optional<std::string> authURL_;
  std::optional<std::string> authType_;
  std::optional<std::string> serviceURL_;
  std::optional<std::string> matchURL_;
  std::optional<std::string> serverVersion_;
  std::shared_ptr<KMNavigationBar> navigationBar_;
  std::int64_t indexTicket_ = 1;
};
