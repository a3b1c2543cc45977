#include "oldgen/screens/login/KMOAuthViewController.h"

#include "platform/uikit/Color.h"
#include "platform/uikit/View.h"

std::shared_ptr<KMOAuthViewController> KMOAuthViewController::initWithAuthURL_authType_serviceURL_matchURL_serverVersion(
    std::optional<std::string> authURL, std::optional<std::string> authType, std::optional<std::string> serviceURL,
    std::optional<std::string> matchURL, std::optional<std::string> serverVersion) {
  auto page = std::make_shared<KMOAuthViewController>();
  page->authURL_ = std::move(authURL);
  page->authType_ = std::move(authType);
  page->serviceURL_ = std::move(serviceURL);
  page->matchURL_ = std::move(matchURL);
  page->serverVersion_ = std::move(serverVersion);
  return page;
}

void KMOAuthViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::whiteColor());
}
