// The old generation's outside-party sign-in page, so far as the old sign-in
// screen opens it: made with the page address, the outside service's kind,
// the service address, the address that carries the answer back and the
// server's version, which it keeps. The page itself joins it later.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/ViewController.h"

class KMOAuthViewController : public ui::ViewController {
 public:
  static std::shared_ptr<KMOAuthViewController> initWithAuthURL_authType_serviceURL_matchURL_serverVersion(
      std::optional<std::string> authURL, std::optional<std::string> authType, std::optional<std::string> serviceURL,
      std::optional<std::string> matchURL, std::optional<std::string> serverVersion);

  std::string className() const override { return "KMOAuthViewController"; }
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
