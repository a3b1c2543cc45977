/*
 * Shows one document in a web view that runs a page from the application package. viewDidLoad sets
 * up the converted-PDF source and the web view, sets the delegates and only then loads the page.
 * Each finished load reports the document to the recent files and runs the PreviewFile call in the
 * page. In between, the navigation delegate decides for each address whether the page may go
 * there, whether it opens outside or whether it is dropped.
 */
#include "PXDController/PXD_WebPreviewModule/PXDPreviewWebViewController.h"

#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/helpers/ServerURLOpening.h"
#include "common/model/FolderStructEntities.h"
#include "common/preview/ConvertedPreviewPDF.h"
#include "common/preview/PackagePages.h"
#include "common/transfer/DownloadSteps.h"
#include "newgen/request/PXDBaseRequest.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDFileServiceCall.h"
#include "newgen/store/PXDData.h"
#include "newgen/store/PXDRecentFileManager.h"
#include "newgen/transfer/PXDTransferAnswers.h"
#include "platform/foundation/Log.h"
#include "platform/uikit/Color.h"
#include "platform/uikit/NavigationController.h"

std::shared_ptr<PXDPreviewWebViewController> PXDPreviewWebViewController::initWithFile(std::shared_ptr<DocRelation> file) {
  auto screen = std::make_shared<PXDPreviewWebViewController>();
  screen->docRelation_ = std::move(file);
  return screen;
}

std::string PXDPreviewWebViewController::barTitle() const {
  // The relation, its detail and the name may each be missing; the title is then empty.
  auto detail = docRelation_ ? docRelation_->docDetail() : nullptr;
  return detail ? detail->docName().value_or("") : std::string();
}

void PXDPreviewWebViewController::viewDidLoad() {
  WebPageScreen::viewDidLoad();
  setEdgesForExtendedLayout(ui::RectEdge::None);
  view()->setBackgroundColor(ui::Color::whiteColor());
  addPaneBar();
  auto self = sharedAs<PXDPreviewWebViewController>();
  // Office documents reach the page as PDF copies made here.
  ConvertedPreviewPDF::Shown shown{docRelation_ ? docRelation_->docID().value_or("") : "", barTitle()};
  // The new generation's answer table and ticket address are passed in. The lambda builds the
  // address when it is called, not while the screen is being set up.
  auto converted =
      ConvertedPreviewPDF::forGeneration(StoreGeneration::New, PXDTransferAnswers::table(), std::move(shown), [] {
        auto builder = std::make_shared<PXDBaseRequest>();
        return PXDFileServiceCall::urlString(*builder, DownloadSteps::kTicketResource, DownloadSteps::kTicketMethod);
      });
  // The scheme handler goes in while the web view is being made, since WebKit takes such handlers
  // only through the configuration a view is created with.
  makeWebView(pageFrame(), "Redirect", {{ConvertedPreviewPDF::kScheme, converted}});
  // The copy is on its way while the page loads (where a page runs to ask).
  if (webView_->runsInBrowser()) converted->begin();
  // The delegates first: the page's own load is decided like any other.
  webView_->setNavigationDelegate(std::weak_ptr<wk::NavigationDelegate>(self));
  webView_->setUIDelegate(std::weak_ptr<wk::UIDelegate>(self));
  loadPackagePage(kPageResource);
  view()->addSubview(webView_);
}

void PXDPreviewWebViewController::backOriginalController(const std::shared_ptr<ui::Button>&) {
  if (auto stack = navigationController()) stack->popViewControllerAnimated(true);
}

void PXDPreviewWebViewController::getScreenChangeCollapsed(bool collapsed) {
  PXDPaneWebPageScreen::getScreenChangeCollapsed(collapsed);
  // Before set-up there is no web view or text, so nothing is loaded. The same base URL keeps the
  // page's relative links working, and the end of this load brings webView_didFinishNavigation
  // again, which hands the fresh page its document.
  if (webView_ && !previewString_.empty()) webView_->loadHTMLString_baseURL(previewString_, baseURL_);
}

std::string PXDPreviewWebViewController::pageLocale() {
  return packagePageLocale(PXDData::sharedInstance()->languageType(), PXDData::getPreferredLanguage());
}

std::string PXDPreviewWebViewController::previewFileCall() const {
  auto detail = docRelation_ ? docRelation_->docDetail() : nullptr;
  // The page's requests follow the request layer's rule for the user id.
  return ::previewFileCall(*PXDRequestManager::sharedManager(), !PXDBaseRequest::serverLeavesOutUserID(), pageLocale(),
                           colourHexDigits(PXDMainColor()),
                           detail ? detail->docName() : std::nullopt,
                           docRelation_ ? docRelation_->docID() : std::nullopt);
}

// ---------------------------------------------------------------- navigation

void PXDPreviewWebViewController::webView_decidePolicyForNavigationAction_decisionHandler(
    wk::WebView&, const wk::NavigationAction& action, std::function<void(wk::NavigationActionPolicy)> decisionHandler) {
  ns::Log("是否允许这个导航");
  // The page holds the session: it stays in the package or on the server.
  switch (packagePageRoute(action.requestURL, *PXDRequestManager::sharedManager())) {
    // WebKit wants the decision handler called exactly once. Allow answers and returns; the other
    // two routes break out to the single Cancel below, so an address opened outside does not load
    // in this view as well.
    case PackagePageRoute::Allow:
      decisionHandler(wk::NavigationActionPolicy::Allow);
      return;
    case PackagePageRoute::OpenOutside:
      openServerURL(action.requestURL, StoreGeneration::New);
      break;
    case PackagePageRoute::Refuse:
      ns::Log("The preview page may not go to an address of that kind");
      break;
  }
  decisionHandler(wk::NavigationActionPolicy::Cancel);
}

void PXDPreviewWebViewController::webView_didCommitNavigation(wk::WebView&, const wk::Navigation&) {
  ns::Log("webView:didCommitNavigation:");
}

void PXDPreviewWebViewController::webView_didReceiveServerRedirectForProvisionalNavigation(wk::WebView&,
                                                                                         const wk::Navigation&) {
  ns::Log("webView:didReceiveServerRedirectForProvisionalNavigation:");
}

void PXDPreviewWebViewController::webView_didFinishNavigation(wk::WebView&, const wk::Navigation&) {
  // Built before willOpenFile runs, so nothing done there to the record can alter the text of the
  // call. It waits for the finished load because the page's script must be there to be called.
  std::string call = previewFileCall();
  PXDRecentFileManager::sharedInstance()->willOpenFile(docRelation_);
  evaluatePageCall(std::move(call));
}

void PXDPreviewWebViewController::userContentController_didReceiveScriptMessage(wk::UserContentController&,
                                                                               const wk::ScriptMessage&) {}
