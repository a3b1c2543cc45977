#include "oldgen/screens/preview/KMPreviewWebViewController.h"

#include "common/AppServices.h"
#include "common/helpers/ServerURLOpening.h"
#include "common/model/FolderStructEntities.h"
#include "common/preview/ConvertedPreviewPDF.h"
#include "common/preview/PackagePages.h"
#include "common/request/FileServiceCall.h"
#include "common/transfer/DownloadSteps.h"
#include "oldgen/request/KMBaseRequest.h"
#include "oldgen/request/KMRequestManager.h"
#include "oldgen/screens/browser/KMTableViewController.h"
#include "oldgen/store/KMData.h"
#include "oldgen/store/KMRecentFileManager.h"
#include "oldgen/transfer/KMTransferAnswers.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/File.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URL.h"
#include "platform/uikit/Color.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/NavigationController.h"

namespace {

std::string kmWebNameOf(const std::shared_ptr<DocRelation>& relation) {
  auto detail = relation ? relation->docDetail() : nullptr;
  return detail ? detail->docName().value_or("") : std::string();
}

// The documents tab's list under the screen, if any: the last screen of that
// tab's stack, or the one below this screen when it was pushed there.
std::shared_ptr<KMTableViewController> kmWebDocumentBrowser() {
  auto services = AppServices::current();
  auto main = services ? services->main() : nullptr;
  if (!main || main->childViewControllers().empty()) return nullptr;
  auto tabs = main->childViewControllers().front();
  if (!tabs || tabs->childViewControllers().empty()) return nullptr;
  auto stack = std::dynamic_pointer_cast<ui::NavigationController>(tabs->childViewControllers().front());
  if (!stack || stack->viewControllers().empty()) return nullptr;
  const auto& screens = stack->viewControllers();
  auto last = screens.back();
  if (auto browser = std::dynamic_pointer_cast<KMTableViewController>(last)) return browser;
  if (std::dynamic_pointer_cast<KMPreviewWebViewController>(last) && screens.size() >= 2)
    return std::dynamic_pointer_cast<KMTableViewController>(screens[screens.size() - 2]);
  return nullptr;
}

}  // namespace

std::shared_ptr<KMPreviewWebViewController> KMPreviewWebViewController::initWithFile_handleType(
    std::shared_ptr<DocRelation> file, std::string handleType) {
  auto screen = std::make_shared<KMPreviewWebViewController>();
  screen->docRelation_ = std::move(file);
  screen->handleType_ = std::move(handleType);
  return screen;
}

std::string KMPreviewWebViewController::barTitle() const { return kmWebNameOf(docRelation_); }

bool KMPreviewWebViewController::showsCollapseButton() const {
  if (handleType_ != "preview") return false;
  auto stack = navigationController();
  return !stack || stack->className() != "yvCategoryNavigationController";
}

void KMPreviewWebViewController::viewDidLoad() {
  WebPageScreen::viewDidLoad();
  setEdgesForExtendedLayout(ui::RectEdge::None);
  addPaneBar();
  auto self = sharedAs<KMPreviewWebViewController>();
  // Office documents reach the preview page as PDF copies made here.
  SchemeHandlers handlers;
  std::shared_ptr<ConvertedPreviewPDF> converted;
  if (handleType_ == "preview") {
    ConvertedPreviewPDF::Shown shown{docRelation_ ? docRelation_->docID().value_or("") : "", kmWebNameOf(docRelation_)};
    const TransferAnswers::Table& answers = KMTransferAnswers::table();
    converted = ConvertedPreviewPDF::forGeneration(StoreGeneration::Old, answers, std::move(shown), [] {
      auto manager = KMRequestManager::sharedManager();
      auto builder = std::make_shared<KMBaseRequest>();
      return FileServiceCall::urlString(
          *manager,
          [builder](std::string_view path, std::int64_t port, const ns::Dictionary& query) {
            return builder->requestStringWithRequestMethod_port_params(path, port, query);
          },
          DownloadSteps::kTicketResource, DownloadSteps::kTicketMethod, manager->sPortVLSPFORMAT());
    });
    handlers.emplace_back(ConvertedPreviewPDF::kScheme, converted);
  }
  makeWebView(pageFrame(), "Redirect", handlers);
  // The copy is on its way while the page loads (where a page runs to ask).
  if (converted && webView_->runsInBrowser()) converted->begin();
  // The delegates first: the page's own load is decided like any other.
  webView_->setNavigationDelegate(std::weak_ptr<wk::NavigationDelegate>(self));
  webView_->setUIDelegate(std::weak_ptr<wk::UIDelegate>(self));
  loadPage();
  view()->addSubview(webView_);
}

void KMPreviewWebViewController::loadPage() {
  const char* resource = nullptr;
  if (handleType_ == "preview") {
    view()->setBackgroundColor(ui::Color::whiteColor());
    resource = kPreviewPage;
  } else if (handleType_ == "play") {
    resource = kPlayPage;
    webView_->setBackgroundColor(ui::Color::blackColor());
  }
  auto bundle = ns::Bundle::mainBundle();
  std::string base = ns::URL::fileURLWithPath(bundle->resourcePath()).absoluteString();
  if (base.empty() || base.back() != '/') base += '/';
  baseURL_ = base;
  previewString_.clear();
  if (resource) {
    if (auto path = bundle->pathForResource_ofType(resource, "html"))
      if (auto text = ns::File::readText(*path)) previewString_ = std::move(*text);
  }
  // A missing page is an empty one: the call still follows its load.
  webView_->loadHTMLString_baseURL(previewString_, baseURL_);
}

void KMPreviewWebViewController::backOriginalController(const std::shared_ptr<ui::Button>&) {
  if (auto stack = navigationController()) stack->popViewControllerAnimated(true);
}

void KMPreviewWebViewController::getScreenChangeCollapsed(bool collapsed) {
  PaneWebPageScreen::getScreenChangeCollapsed(collapsed);
  if (webView_) webView_->loadHTMLString_baseURL(previewString_, baseURL_);
}

void KMPreviewWebViewController::closeCurrentPreview() {
  PaneWebPageScreen::closeCurrentPreview();
  std::weak_ptr<KMPreviewWebViewController> weak = sharedAs<KMPreviewWebViewController>();
  ns::DispatchQueue::main()->async([weak] {
    auto self = weak.lock();
    if (!self) return;
    self->view()->setBackgroundColor(ui::Color::whiteColor());
    if (!self->webView_) return;
    self->webView_->setBackgroundColor(ui::Color::whiteColor());
    // A closed screen hears its page no more.
    if (auto scripts = self->webView_->configuration().userContentController)
      scripts->removeScriptMessageHandlerForName("Redirect");
  });
}

std::string KMPreviewWebViewController::pageLocale() {
  return packagePageLocale(KMData::sharedInstance()->languageType(), KMData::getPreferredLanguage());
}

std::string KMPreviewWebViewController::previewFileCall() const {
  auto detail = docRelation_ ? docRelation_->docDetail() : nullptr;
  // The old pages take no theme; old servers always take the user id.
  return ::previewFileCall(*KMRequestManager::sharedManager(), /*withUserID=*/true, pageLocale(), std::nullopt,
                           detail ? detail->docName() : std::nullopt,
                           docRelation_ ? docRelation_->docID() : std::nullopt);
}

// ---------------------------------------------------------------- navigation

void KMPreviewWebViewController::webView_decidePolicyForNavigationAction_decisionHandler(
    wk::WebView&, const wk::NavigationAction& action, std::function<void(wk::NavigationActionPolicy)> decisionHandler) {
  ns::Log("是否允许这个导航");
  // The page holds the session: it stays in the package or on the server.
  switch (packagePageRoute(action.requestURL, *KMRequestManager::sharedManager())) {
    case PackagePageRoute::Allow:
      decisionHandler(wk::NavigationActionPolicy::Allow);
      return;
    case PackagePageRoute::OpenOutside:
      openServerURL(action.requestURL, StoreGeneration::Old);
      break;
    case PackagePageRoute::Refuse:
      ns::Log("The preview page may not go to an address of that kind");
      break;
  }
  decisionHandler(wk::NavigationActionPolicy::Cancel);
}

void KMPreviewWebViewController::webView_didCommitNavigation(wk::WebView&, const wk::Navigation&) {
  ns::Log("webView:didCommitNavigation:");
}

void KMPreviewWebViewController::webView_didReceiveServerRedirectForProvisionalNavigation(wk::WebView&,
                                                                                        const wk::Navigation&) {
  ns::Log("webView:didReceiveServerRedirectForProvisionalNavigation:");
}

void KMPreviewWebViewController::webView_didFinishNavigation(wk::WebView& webView, const wk::Navigation&) {
  // The call carries the session: only the package page gets it.
  if (!isInsidePackage(webView.URL())) return;
  std::string call = previewFileCall();
  KMRecentFileManager::sharedInstance()->willOpenFile(docRelation_);
  evaluatePageCall(std::move(call));
}

void KMPreviewWebViewController::webView_didReceiveAuthenticationChallenge_completionHandler(
    wk::WebView& webView, const wk::AuthenticationChallenge& challenge,
    wk::AuthChallengeCompletionHandler completionHandler) {
  ns::Log("webView:didReceiveAuthenticationChallenge:completionHandler:");
  PaneWebPageScreen::webView_didReceiveAuthenticationChallenge_completionHandler(webView, challenge,
                                                                                std::move(completionHandler));
}

void KMPreviewWebViewController::userContentController_didReceiveScriptMessage(wk::UserContentController&,
                                                                               const wk::ScriptMessage& message) {
  if (!isFromLoadedPage(message)) {
    ns::Log("A script message from another page was ignored");
    return;
  }
  if (!message.body.isString() || message.body.string() != "play") {
    ns::Log("Redirect: " + (message.body.isString() ? message.body.string() : std::string("(not a text)")));
    return;
  }
  if (auto browser = kmWebDocumentBrowser())
    browser->playFileDocRelation_withType(docRelation_, KMData::getFileTypeFromName(kmWebNameOf(docRelation_)));
  if (ui::isPad()) {
    closeCurrentPreview();
    return;
  }
  std::weak_ptr<KMPreviewWebViewController> weak = sharedAs<KMPreviewWebViewController>();
  ns::DispatchQueue::main()->after(1.0, [weak] {
    if (auto self = weak.lock())
      if (auto stack = self->navigationController()) stack->popViewControllerAnimated(false);
  });
}
