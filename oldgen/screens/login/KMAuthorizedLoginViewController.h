// The old generation's screen form of a sign-in another app hands over,
// for a caller that presents it in a navigation controller: one "授权登录"
// button under its own bar. It reads the URL as written and picks its road
// by the key names the text holds: a handed-over session (token), or an
// outside party's ticket for the server the URL names or for the customer's
// certified server. Its back button only closes it; the button is never
// disabled, so each tap is an attempt of its own.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/ViewController.h"

class KMNavigationBar;

class KMAuthorizedLoginViewController : public ui::ViewController {
 public:
  static std::shared_ptr<KMAuthorizedLoginViewController> initWithAuthRecieveURL(const ns::URL& url);
  std::string className() const override { return "KMAuthorizedLoginViewController"; }

  const std::optional<ns::URL>& recieveURL() const { return recieveURL_; }
  void setRecieveURL(std::optional<ns::URL> url) { recieveURL_ = std::move(url); }
  std::shared_ptr<KMNavigationBar> navigationBar() const { return navigationBar_; }
  void setNavigationBar(std::shared_ptr<KMNavigationBar> bar) { navigationBar_ = std::move(bar); }
  // The "授权登录" button, once the view has loaded.
  std::shared_ptr<ui::Button> loginButton() const { return loginButton_; }

  void viewDidLoad() override;
  void didReceiveMemoryWarning() override;

  void clickAuthorizedLogin(const std::shared_ptr<ui::Button>& sender);
  // The ticket roads' second step, after the configuration has answered.
  void verifyLoginMessageByGetbythirdpartyRequestDictionary_paramDic(const ns::Dictionary& config,
                                                                     const ns::Dictionary& params);
  void backOriginalController(const std::shared_ptr<ui::Button>& sender);

 private:
  std::optional<ns::URL> recieveURL_;
  std::shared_ptr<KMNavigationBar> navigationBar_;
  std::shared_ptr<ui::Button> loginButton_;
};
