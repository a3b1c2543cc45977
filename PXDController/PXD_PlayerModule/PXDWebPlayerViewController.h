// The new generation's web player (common/preview/WebPlayerScreen.h): the new
// bar and the new store's back button.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "common/views/PXDNavigationBar.h"
#include "common/preview/WebPlayerScreen.h"

// Plugs this generation's bar and back button into the shared web player by overriding the methods
// that make them.
class PXDWebPlayerViewController : public WebPlayerScreen {
 public:
  static std::shared_ptr<PXDWebPlayerViewController> initWithURL_withTitle(std::optional<ns::URL> url,
                                                                            std::string title) {
    return made<PXDWebPlayerViewController>(std::move(url), std::move(title));
  }
  std::string className() const override { return "PXDWebPlayerViewController"; }
  // The cast is unchecked: it relies on bar() holding a PXDNavigationBar, the type makeBar
  // creates, so the two have to change together.
  std::shared_ptr<PXDNavigationBar> navigationBar() const { return std::static_pointer_cast<PXDNavigationBar>(bar()); }

 protected:
  std::shared_ptr<NavigationBarCore> makeBar(double width) override { return PXDNavigationBar::initWithWidth(width); }
  std::shared_ptr<ui::Button> makeBackButton() override;
};
