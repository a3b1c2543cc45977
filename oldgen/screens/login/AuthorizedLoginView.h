// The old generation's full-screen view that completes a sign-in another app
// hands over by opening this app with a URL: the application's name, a back
// button that returns to the calling app, and one "授权登录" button. A tap
// turns the URL into parameters, asks the named server for its
// configuration, lets the server's version choose the generation and signs
// in with the handed-over session (token) or through the server's
// outside-party sign-in (ticket). The named server serves that attempt
// only: nothing of it is stored before the old store's sign-in takes it.
//
// Made with the plain initializer it has no interface: the new generation's
// view gives it its button for an old server's attempt, which it enables
// again when the attempt ends.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/View.h"

class KMNavigationBar;

class AuthorizedLoginView : public ui::View {
 public:
  static constexpr double kRemovalDuration = 0.2;

  AuthorizedLoginView() = default;
  explicit AuthorizedLoginView(ui::Rect frame) : ui::View(frame) {}
  static std::shared_ptr<AuthorizedLoginView> init() { return std::make_shared<AuthorizedLoginView>(); }
  // The view over the main screen's bounds, keeping the URL, with its
  // interface built (creatUI).
  static std::shared_ptr<AuthorizedLoginView> initWithAuthRecieveURL(const ns::URL& url);
  std::string className() const override { return "AuthorizedLoginView"; }

  // ---- properties
  const std::optional<ns::URL>& recieveURL() const { return recieveURL_; }
  void setRecieveURL(std::optional<ns::URL> url) { recieveURL_ = std::move(url); }
  std::shared_ptr<KMNavigationBar> navigationBar() const { return navigationBar_; }
  void setNavigationBar(std::shared_ptr<KMNavigationBar> bar) { navigationBar_ = std::move(bar); }
  std::shared_ptr<ui::Button> loginButton() const { return loginButton_; }
  void setLoginButton(std::shared_ptr<ui::Button> button) { loginButton_ = std::move(button); }
  // Someone else's button, driven when this view has no button of its own.
  std::shared_ptr<ui::Button> thirdPartyButton() const { return thirdPartyButton_; }
  void setThirdPartyButton(std::shared_ptr<ui::Button> button) { thirdPartyButton_ = std::move(button); }
  std::shared_ptr<ui::View> loginMainView() const { return loginMainView_; }
  void setLoginMainView(std::shared_ptr<ui::View> view) { loginMainView_ = std::move(view); }

  // On the main queue: the own button, else the other one.
  void setLoginButtonIsEnabled(bool enabled);
  void creatUI();

  // ---- actions
  // Back to the calling app (only an allowed scheme); the view stays. When
  // the app cannot be opened: the install notice, and the view goes.
  void backOriginalController(const std::shared_ptr<ui::Button>& sender);
  // Slides the view off the bottom (main queue), then removes it.
  void removeFromCurrentView();
  // One sign-in attempt from the URL.
  void clickAuthorizedLogin(const std::shared_ptr<ui::Button>& sender);

  // ---- the two roads
  // The token road when the server came from the URL and the parameters
  // carry "userid" and "tokenid"; the ticket road otherwise, which needs
  // the server's "thirdauth" "id".
  void verifyLoginMessage_dicConfig_isHexmoorNordvale(const ns::Dictionary& params, const ns::Dictionary& config,
                                                      bool isHexmoorNordvale);
  void verifyLoginMessageByGetbythirdpartyRequestDictionary_paramDic(const ns::Dictionary& config,
                                                                     const ns::Dictionary& params);

 private:
  std::optional<ns::URL> recieveURL_;
  std::shared_ptr<KMNavigationBar> navigationBar_;
  std::shared_ptr<ui::Button> loginButton_;
  std::shared_ptr<ui::Button> thirdPartyButton_;
  std::shared_ptr<ui::View> loginMainView_;
};
