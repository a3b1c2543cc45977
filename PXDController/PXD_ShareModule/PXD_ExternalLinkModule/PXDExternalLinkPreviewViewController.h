// An external link's address opened in the application: a web view under
// the application's own bar, and "该HTTPLink无法访问" when there is no
// address, the load fails or the page ends blank.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "common/screens/ExternalLinkPageScreen.h"
#include "common/views/PXDNavigationBar.h"
#include "platform/foundation/URL.h"

class PXDExternalLinkPreviewViewController : public ExternalLinkPageScreen {
 public:
  explicit PXDExternalLinkPreviewViewController(std::optional<ns::URL> file)
      : ExternalLinkPageScreen(StoreGeneration::New, std::move(file)) {}
  static std::shared_ptr<PXDExternalLinkPreviewViewController> initWithFile(std::optional<ns::URL> file);

  std::shared_ptr<PXDNavigationBar> navigationBar() const {
    return std::static_pointer_cast<PXDNavigationBar>(navigationBar_);
  }
  void webView_didFinishNavigation(wk::WebView& webView, const wk::Navigation& navigation) override;

 protected:
  std::string placeholderText() const override;
};
