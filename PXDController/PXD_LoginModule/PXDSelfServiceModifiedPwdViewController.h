// The self-service page for a forgotten password: the package's page in a web
// view, handed the server, its two ports, the interface language and the
// product colour by one script call after each finished load. The page's
// "Redirect" reports become messages, sign-outs or the offer to change the
// password; "返回登录" closes the screen. The page may not leave the package.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "PXDController/PXD_LoginModule/PXDWebPageScreen.h"

struct ErrorTable;

class PXDSelfServiceModifiedPwdViewController : public PXDWebPageScreen {
 public:
  static constexpr const char* kPageResource = "PXDWebComponents/html/PXDSelfServiceModPwd";
  static constexpr const char* kMessageName = "Redirect";

  static std::shared_ptr<PXDSelfServiceModifiedPwdViewController> init();

  std::string className() const override { return "PXDSelfServiceModifiedPwdViewController"; }
  void viewDidLoad() override;

  // One error report of the page: the message, sign-out or password offer
  // its code calls for; afterwards the store's authvcodeDic holds "" under
  // "sendinterval".
  void checkErrorInfo_strongPasswordLength(std::int64_t errorCode, std::int64_t strongPasswordLength);
  // The code table for whether the sign-in screen is the one shown.
  static std::shared_ptr<const ErrorTable> errorTable(bool isLoginPage);

  // "zh-cn", "zh-tw" or "en-us": the chosen language, else the preferred one.
  static std::string pageLocale();
  // ForgetPassword({locale,host,KORPPort,VLSPPort,theme}) for the server the
  // request manager points at; texts are string literals.
  static std::string forgetPasswordCall();

  // ---- web view
  void userContentController_didReceiveScriptMessage(wk::UserContentController& controller,
                                                     const wk::ScriptMessage& message) override;
  // Only pages of the package.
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
  void webView_didFinishNavigation(wk::WebView& webView, const wk::Navigation& navigation) override;
};
