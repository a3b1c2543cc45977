// The cloud edition's sign-in: the package's sign-in page in a web view,
// handed the language, the cloud server and the device facts by one script
// call after each finished load. When the page reports "LoginSuccess" with
// the new session's ids, the screen stores the session itself, fetches the
// user's record, brings up the main interface and picks up an upload that was
// in flight. The page may go only to the package and the cloud server.
#pragma once

#include <memory>
#include <string>

#include "PXDController/PXD_LoginModule/PXDWebPageScreen.h"

class PXDPXCLoginWebViewController : public PXDWebPageScreen {
 public:
  static constexpr const char* kPageResource = "PXD_PXCLogin/html/PXDPXCindexLogin";
  static constexpr const char* kMessageName = "LoginSuccess";

  static std::shared_ptr<PXDPXCLoginWebViewController> init();

  std::string className() const override { return "PXDPXCLoginWebViewController"; }
  void viewDidLoad() override;

  // Marks the store signed in at once (on a background queue), then on the
  // main queue stores the session, shows the main interface, refreshes the
  // transfer lists and resumes the upload in flight. Returns at once.
  void loginWithUUID_AndToken(const std::string& uuid, const std::string& token);

  // PXCLoginWeb({locale,host},{devicetype,name,ostype,udid,version}) with a
  // new udid; texts are string literals.
  static std::string loginWebCall();
  // "https://" and the edition's cloud server address.
  static std::string cloudHost();

  // ---- web view
  void userContentController_didReceiveScriptMessage(wk::UserContentController& controller,
                                                     const wk::ScriptMessage& message) override;
  // Only pages of the package and the cloud server.
  void webView_decidePolicyForNavigationAction_decisionHandler(
      wk::WebView& webView, const wk::NavigationAction& action,
      std::function<void(wk::NavigationActionPolicy)> decisionHandler) override;
  void webView_decidePolicyForNavigationResponse_decisionHandler(
      wk::WebView& webView, const wk::NavigationResponse& response,
      std::function<void(wk::NavigationResponsePolicy)> decisionHandler) override;
  void webView_didFinishNavigation(wk::WebView& webView, const wk::Navigation& navigation) override;
};
