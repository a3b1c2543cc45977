// The old web preview and web play screen: a page of the application
// package ("preview" or "play") is loaded and, once its own load has
// finished, handed the server, the session and the document through its
// PreviewFile call. The page may go only within the package and to the
// session's two services; "play" from it hands the document to the old
// browser's native play. On the pad it fills the detail pane; a "preview"
// screen follows the master column.
#pragma once

#include <memory>
#include <string>

#include "common/views/PXDNavigationBar.h"
#include "common/screens/PaneWebPageScreen.h"

class DocRelation;

class KMPreviewWebViewController : public PaneWebPageScreen {
 public:
  static constexpr const char* kPreviewPage = "OldWebComponents/html/preview";
  static constexpr const char* kPlayPage = "OldWebComponents/html/play";

  KMPreviewWebViewController() : PaneWebPageScreen(StoreGeneration::Old) {}
  static std::shared_ptr<KMPreviewWebViewController> initWithFile_handleType(std::shared_ptr<DocRelation> file,
                                                                             std::string handleType);
  std::string className() const override { return "KMPreviewWebViewController"; }
  const std::shared_ptr<DocRelation>& file() const { return docRelation_; }
  const std::shared_ptr<DocRelation>& docRelation() const { return docRelation_; }
  const std::string& handleType() const { return handleType_; }
  std::shared_ptr<KMNavigationBar> navigationBar() const {
    return std::static_pointer_cast<KMNavigationBar>(navigationBar_);
  }

  void viewDidLoad() override;
  void backOriginalController(const std::shared_ptr<ui::Button>& sender) override;
  // The page is loaded again from the text read at set-up.
  void getScreenChangeCollapsed(bool collapsed) override;
  // The pane is emptied and left white.
  void closeCurrentPreview() override;
  // The call the page gets now.
  std::string previewFileCall() const;
  static std::string pageLocale();

  void webView_decidePolicyForNavigationAction_decisionHandler(
      wk::WebView& webView, const wk::NavigationAction& action,
      std::function<void(wk::NavigationActionPolicy)> decisionHandler) override;
  void webView_didCommitNavigation(wk::WebView& webView, const wk::Navigation& navigation) override;
  void webView_didReceiveServerRedirectForProvisionalNavigation(wk::WebView& webView,
                                                                const wk::Navigation& navigation) override;
  void webView_didFinishNavigation(wk::WebView& webView, const wk::Navigation& navigation) override;
  void webView_didReceiveAuthenticationChallenge_completionHandler(
      wk::WebView& webView, const wk::AuthenticationChallenge& challenge,
      wk::AuthChallengeCompletionHandler completionHandler) override;
  // "play" from the package page's main frame hands the document back.
  void userContentController_didReceiveScriptMessage(wk::UserContentController& controller,
                                                     const wk::ScriptMessage& message) override;

 protected:
  std::string barTitle() const override;
  std::string placeholderText() const override { return {}; }
  std::optional<std::string> pageAddress() const override { return std::nullopt; }
  // "preview" only, and not inside the old browser's own stack.
  bool showsCollapseButton() const override;

 private:
  void loadPage();

  std::shared_ptr<DocRelation> docRelation_;
  std::string handleType_;
};
