// One document shown by the preview page of the application package: the
// page is loaded from the package and, after each finished load, handed the
// server, the session, the language, the theme colour and the document
// through its PreviewFile call. On a phone it sits in the list's stack; on a
// pad it fills the detail pane and follows the master column.
#pragma once

#include <memory>
#include <string>

#include "PXDController/PXDPaneWebPageScreen.h"

class DocRelation;

class PXDPreviewWebViewController : public PXDPaneWebPageScreen {
 public:
  // The package page the screen loads (type "html").
  static constexpr const char* kPageResource = "PXDWebComponents/html/PXDpreview";

  static std::shared_ptr<PXDPreviewWebViewController> initWithFile(std::shared_ptr<DocRelation> file);
  std::string className() const override { return "PXDPreviewWebViewController"; }
  std::shared_ptr<DocRelation> file() const { return docRelation_; }
  std::shared_ptr<DocRelation> docRelation() const { return docRelation_; }

  void viewDidLoad() override;
  void backOriginalController(const std::shared_ptr<ui::Button>& sender = nullptr) override;
  // The page is loaded again from the text read at set-up.
  void getScreenChangeCollapsed(bool collapsed) override;
  // The call the page gets now.
  std::string previewFileCall() const;
  // The locale of the language setting, else of the preferred localisation.
  static std::string pageLocale();

  void webView_decidePolicyForNavigationAction_decisionHandler(
      wk::WebView& webView, const wk::NavigationAction& action,
      std::function<void(wk::NavigationActionPolicy)> decisionHandler) override;
  void webView_didCommitNavigation(wk::WebView& webView, const wk::Navigation& navigation) override;
  void webView_didReceiveServerRedirectForProvisionalNavigation(wk::WebView& webView,
                                                                const wk::Navigation& navigation) override;
  void webView_didFinishNavigation(wk::WebView& webView, const wk::Navigation& navigation) override;
  // "Redirect" is accepted and ignored.
  void userContentController_didReceiveScriptMessage(wk::UserContentController& controller,
                                                     const wk::ScriptMessage& message) override;

 protected:
  std::string barTitle() const override;
  std::string placeholderText() const override { return {}; }
  std::optional<std::string> pageAddress() const override { return std::nullopt; }

 private:
  std::shared_ptr<DocRelation> docRelation_;
};
