/*
 * Loads the given address in a web view and puts the no-result notice in its place when the
 * address is missing or a load fails. The base class's version of each load and failure callback
 * runs first, and the notice follows it. The address is fixed at construction.
 */
#include "common/screens/ExternalLinkPageScreen.h"

#include "platform/foundation/Log.h"
#include "platform/uikit/NavigationController.h"

std::optional<std::string> ExternalLinkPageScreen::pageAddress() const {
  // An empty URL counts as no address, just like a missing one.
  if (!webURL_ || webURL_->absoluteString().empty()) return std::nullopt;
  return webURL_->absoluteString();
}

void ExternalLinkPageScreen::viewDidLoad() {
  WebPageScreen::viewDidLoad();
  auto self = sharedAs<ExternalLinkPageScreen>();
  addPaneBar();
  view()->setBackgroundColor(ui::Color::whiteColor());
  makeWebView(pageFrame(), "Redirect");
  // Without an address the web view gets no delegates and is not added to the screen.
  if (!pageAddress()) {
    setNoSearchResultReplacementString(std::nullopt);
    return;
  }
  // The delegates are set before the load starts so that its failures reach this screen.
  webView_->setUIDelegate(std::weak_ptr<wk::UIDelegate>(self));
  webView_->setNavigationDelegate(std::weak_ptr<wk::NavigationDelegate>(self));
  webView_->loadRequest_timeoutInterval(webURL_->absoluteString(), kFirstLoadTimeout);
  view()->addSubview(webView_);
}

void ExternalLinkPageScreen::getScreenChangeCollapsed(bool collapsed) {
  PaneWebPageScreen::getScreenChangeCollapsed(collapsed);
  // The notice is put up again after the base has handled the new layout.
  if (!pageAddress()) setNoSearchResultReplacementString(std::nullopt);
}

void ExternalLinkPageScreen::backOriginalController(const std::shared_ptr<ui::Button>&) {
  if (auto stack = navigationController()) stack->popViewControllerAnimated(true);
}

void ExternalLinkPageScreen::webView_decidePolicyForNavigationAction_decisionHandler(
    wk::WebView&, const wk::NavigationAction&, std::function<void(wk::NavigationActionPolicy)> decisionHandler) {
  ns::Log("是否允许这个导航");
  // WebKit requires this handler to be called exactly once for each decision.
  decisionHandler(wk::NavigationActionPolicy::Allow);
}

void ExternalLinkPageScreen::webView_didFailProvisionalNavigation_withError(wk::WebView& webView,
                                                                           const wk::Navigation& navigation,
                                                                           const ns::Error& error) {
  WebPageScreen::webView_didFailProvisionalNavigation_withError(webView, navigation, error);
  setNoSearchResultReplacementString(std::nullopt);
}

void ExternalLinkPageScreen::webView_didFailNavigation_withError(wk::WebView& webView, const wk::Navigation& navigation,
                                                                const ns::Error& error) {
  WebPageScreen::webView_didFailNavigation_withError(webView, navigation, error);
  setNoSearchResultReplacementString(std::nullopt);
}

void ExternalLinkPageScreen::userContentController_didReceiveScriptMessage(wk::UserContentController&,
                                                                          const wk::ScriptMessage&) {}

std::optional<ns::URL> linkAddressOfTypedText(const std::string& text) {
  // With no blank or line break the whole text is used, since find_first_of gives npos: "abc def"
  // becomes "abc", "abc" stays.
  return ns::URL::URLWithString(text.substr(0, text.find_first_of(" \n")));
}
