/*
 * Adapts the common link page screen: it supplies the text shown in place of a page and checks the
 * address when a navigation finishes.
 */
#include "PXDController/PXD_ShareModule/PXD_ExternalLinkModule/PXDExternalLinkPreviewViewController.h"

#include "PXDController/PXDScreenHelpers.h"

std::shared_ptr<PXDExternalLinkPreviewViewController> PXDExternalLinkPreviewViewController::initWithFile(
    std::optional<ns::URL> file) {
  return std::make_shared<PXDExternalLinkPreviewViewController>(std::move(file));
}

std::string PXDExternalLinkPreviewViewController::placeholderText() const {
  return pxdscreen::localized("该HTTPLink无法访问");
}

void PXDExternalLinkPreviewViewController::webView_didFinishNavigation(wk::WebView& webView,
                                                                       const wk::Navigation& navigation) {
  (void)navigation;
  auto url = ns::URL::URLWithString(webView.URL());
  // For "about:blank" the part after the scheme is "blank", so an empty page counts as a failed
  // link. An address that does not parse is left alone.
  if (url && url->resourceSpecifier() == "blank") setNoSearchResultReplacementString(std::nullopt);
}
