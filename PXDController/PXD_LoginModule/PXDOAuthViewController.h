// The outside party's sign-in page: the authentication server's page in a web
// view under a bar with a back button. The page may go anywhere (sign-in
// services redirect across hosts); the navigation that carries the ticket
// back is caught, the ticket exchanged with the document server for a
// session, and the session handed to the data store once the screen has
// closed. The account name is the one of the user's record, never the ticket.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "PXDController/PXD_LoginModule/PXDWebPageScreen.h"
#include "platform/foundation/Value.h"
#include "platform/uikit/Button.h"

class PXDNavigationBar;

class PXDOAuthViewController : public PXDWebPageScreen {
 public:
  static std::shared_ptr<PXDOAuthViewController> initWithAuthURL_authType_serviceURL_matchURL_serverVersion(
      std::optional<std::string> authURL, std::optional<std::string> authType, std::optional<std::string> serviceURL,
      std::optional<std::string> matchURL, std::optional<std::string> serverVersion);

  std::string className() const override { return "PXDOAuthViewController"; }
  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;

  const std::optional<std::string>& authURL() const { return authURL_; }
  const std::optional<std::string>& authType() const { return authType_; }
  const std::optional<std::string>& serviceURL() const { return serviceURL_; }
  const std::optional<std::string>& matchURL() const { return matchURL_; }
  const std::optional<std::string>& serverVersion() const { return serverVersion_; }
  std::shared_ptr<PXDNavigationBar> navigationBar() const { return navigationBar_; }
  // Counts the ticket addresses seen: the first passes, the second is caught.
  std::int64_t indexTicket() const { return indexTicket_; }

  // The back button: the screen closes and the sign-in screen under it
  // remembers that the user came back from the web.
  void cancelButtonPressed(const std::shared_ptr<ui::Button>& sender = nullptr);

  // authURL with "platform=iOS" added to its query.
  static std::string pageURLOf(const std::string& authURL);
  // The query items after the first "?" split at "&": key before the first
  // "=", value after it, "#" removed from both; pieces without "=" skipped.
  static ns::Dictionary ticketDictionaryOf(const std::string& url);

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
  // "Redirect" is accepted and ignored.
  void userContentController_didReceiveScriptMessage(wk::UserContentController& controller,
                                                     const wk::ScriptMessage& message) override;

 private:
  // Exchanges the ticket of a caught address for a session (waits, bounded,
  // for the answers); on success the screen closes and the session is
  // handed over.
  void exchangeTicket(const std::string& url);
  // Closes the screen; afterwards the sign-in screen hears that the user came
  // back from the web, then `then` runs.
  void closeThen(std::function<void()> then);

  std::optional<std::string> authURL_;
  std::optional<std::string> authType_;
  std::optional<std::string> serviceURL_;
  std::optional<std::string> matchURL_;
  std::optional<std::string> serverVersion_;
  std::shared_ptr<PXDNavigationBar> navigationBar_;
  std::int64_t indexTicket_ = 1;
};
