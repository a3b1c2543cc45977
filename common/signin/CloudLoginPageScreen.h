// The cloud edition's sign-in page as both generations show it: the
// package's page in a web view under the top margin, handed the language,
// the cloud server and the device facts by one script call after each
// finished load. A "LoginSuccess" from the page's own frame with both ids
// stores the session in the generation's store, fetches the user's record,
// brings up the main interface and picks up an upload that was in flight.
// The page may go only to the package and the cloud server. Each generation
// hands in its store, requests and screens.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/screens/WebPageScreen.h"
#include "platform/foundation/Value.h"

class CloudLoginPageScreen : public WebPageScreen {
 public:
  // What the generation does at each step of a sign-in.
  struct Session {
    std::shared_ptr<DataStoreCore> store;
    // Another user signs in: the lock pattern (and biometric unlock) and the
    // local data of the one before go.
    std::function<void()> forgetPreviousUser;
    // Sent without waiting.
    std::function<void()> refreshToken;
    std::function<void()> presentMainViewController;
    std::function<void()> refreshDownloads;
    std::function<void()> refreshUploads;
    // Takes the upload in flight up again when the upload list holds any.
    std::function<void()> resumeUploadIfListed;
    // The user's record for the ids, waited for; nothing after a failure
    // its request has reported.
    std::function<std::optional<ns::Dictionary>(const std::string& uuid, const std::string& token)> userRecord;
  };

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

 protected:
  // `pageResource`: the package page without its ".html".
  CloudLoginPageScreen(StoreGeneration generation, std::string pageResource)
      : WebPageScreen(generation), pageResource_(std::move(pageResource)) {}
  virtual Session session() const = 0;

 private:
  std::string pageResource_;
};
