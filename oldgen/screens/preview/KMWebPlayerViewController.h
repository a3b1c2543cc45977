// The old generation's web player (common/preview/WebPlayerScreen.h): the old
// bar and the old store's back button, the presenting stack tinted in the
// edition's main colour; a failed load hides the activity indicator and
// closing shows the status bar again.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "common/views/PXDNavigationBar.h"
#include "common/preview/WebPlayerScreen.h"

class KMWebPlayerViewController : public WebPlayerScreen {
 public:
  static std::shared_ptr<KMWebPlayerViewController> initWithURL_withTitle(std::optional<ns::URL> url,
                                                                           std::string title) {
    return made<KMWebPlayerViewController>(std::move(url), std::move(title));
  }
  std::string className() const override { return "KMWebPlayerViewController"; }
  std::shared_ptr<KMNavigationBar> navigationBar() const { return std::static_pointer_cast<KMNavigationBar>(bar()); }

 protected:
  std::shared_ptr<NavigationBarCore> makeBar(double width) override { return KMNavigationBar::initWithWidth(width); }
  std::shared_ptr<ui::Button> makeBackButton() override;
  void styleStack(ui::NavigationController& stack) override;
  bool failureHidesActivityIndicator() const override { return true; }
  bool closingShowsStatusBar() const override { return true; }
};
