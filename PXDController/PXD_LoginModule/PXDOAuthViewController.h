// The outside party's sign-in page. So far it keeps what the sign-in screen
// hands it (where the page is, the kind of outside party, the service to come
// back to, the address that marks the way back, the server's version) and
// shows an empty page under a navigation bar.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/ViewController.h"

class PXDOAuthViewController : public ui::ViewController {
 public:
  static std::shared_ptr<PXDOAuthViewController> initWithAuthURL_authType_serviceURL_matchURL_serverVersion(
      std::optional<std::string> authURL, std::optional<std::string> authType, std::optional<std::string> serviceURL,
      std::optional<std::string> matchURL, std::optional<std::string> serverVersion);

  std::string className() const override { return "PXDOAuthViewController"; }
  void viewDidLoad() override;

  const std::optional<std::string>& authURL() const { return authURL_; }
  const std::optional<std::string>& authType() const { return authType_; }
  const std::optional<std::string>& serviceURL() const { return serviceURL_; }
  const std::optional<std::string>& matchURL() const { return matchURL_; }
  const std::optional<std::string>& serverVersion() const { return serverVersion_; }

 private:
  std::optional<std::string> authURL_;
  std::optional<std::string> authType_;
  std::optional<std::string> serviceURL_;
  std::optional<std::string> matchURL_;
  std::optional<std::string> serverVersion_;
};
