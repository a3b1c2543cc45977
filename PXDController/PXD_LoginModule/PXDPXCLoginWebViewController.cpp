#include "PXDController/PXD_LoginModule/PXDPXCLoginWebViewController.h"

#include "common/AppServices.h"
#include "common/CloudLoginPage.h"
#include "common/router/ModuleRouter.h"
#include "common/router/PXDTransferScreen.h"
#include "newgen/requests/account/PXDGetUserAccountMessageRequest.h"
#include "newgen/requests/account/PXDRefreshTokenRequest.h"
#include "newgen/store/PXDData.h"
#include "newgen/store/PXDGXLockPassword.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/uikit/Color.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/View.h"

namespace {

std::optional<std::string> nonEmptyTextOf(const ns::Dictionary& dic, std::string_view key) {
  const ns::Value* value = dic.find(key);
  if (!value || !value->isString() || value->string().empty()) return std::nullopt;
  return value->string();
}

// On the main queue: the session of the reported ids becomes the store's.
void storeSession(const std::string& uuid, const std::string& token) {
  auto store = PXDData::sharedInstance();
  if (store->sUserId() != uuid) {
    PXDGXLockPassword::saveLockPassword(std::nullopt);
    store->clearAllInfo();
    store->setSWifiOnly(true);
  }
  store->setSUserId(uuid);
  store->setSTokenId(token);
  std::make_shared<PXDRefreshTokenRequest>()->sendRequestNativeSync();
  store->saveDataToFile();
  if (auto services = AppServices::current())
    services->newVersionPresentMainViewController();
  else
    ns::Log("No application to show the main interface");
  store->setSFlagIsLogin(true);
  store->saveDataToFile();
  if (const std::string user = store->currentUser(); store->lastUser() != user) {
    store->setSPassCode(std::nullopt);
    store->setLastUser(user);
  }
}

}  // namespace

std::shared_ptr<PXDPXCLoginWebViewController> PXDPXCLoginWebViewController::init() {
  return std::make_shared<PXDPXCLoginWebViewController>();
}

void PXDPXCLoginWebViewController::viewDidLoad() {
  PXDWebPageScreen::viewDidLoad();
  view()->setBackgroundColor(ui::Color::whiteColor());
  setEdgesForExtendedLayout(ui::RectEdge::None);
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  const double top = cloudloginpage::kPageTop;
  auto web = makeWebView({0, top, screen.width(), screen.height() - top}, kMessageName);
  web->setBackgroundColor(ui::Color::whiteColor());
  web->setOpaque(false);
  auto self = sharedAs<PXDPXCLoginWebViewController>();
  web->setNavigationDelegate(self);
  web->setUIDelegate(self);
  loadPackagePage(kPageResource);
  view()->addSubview(web);
}

// ---------------------------------------------------------------- the script call

std::string PXDPXCLoginWebViewController::cloudHost() { return cloudloginpage::cloudHost(); }

std::string PXDPXCLoginWebViewController::loginWebCall() { return cloudloginpage::loginWebCall(); }

void PXDPXCLoginWebViewController::webView_didFinishNavigation(wk::WebView&, const wk::Navigation&) {
  evaluatePageCall(loginWebCall());
}

// ---------------------------------------------------------------- the sign-in

void PXDPXCLoginWebViewController::userContentController_didReceiveScriptMessage(wk::UserContentController&,
                                                                                 const wk::ScriptMessage& message) {
  const std::optional<cloudloginpage::SignInReport> report =
      cloudloginpage::signInReportOf(message, isFromLoadedPage(message));
  if (!report) return;
  const std::string& uuid = report->uuid;
  const std::string& token = report->token;
  loginWithUUID_AndToken(uuid, token);

  // The session is not stored yet: the record is asked for with its own ids.
  auto request = PXDGetUserAccountMessageRequest::initWithUserID_WithTokenID(uuid, token);
  request->setRequestFlag(std::string("userMessage"));
  if (auto record = request->sendRequestNativeSyncNew()) {
    auto store = PXDData::sharedInstance();
    store->setSPName(nonEmptyTextOf(*record, "name"));
    store->setSPAccount(nonEmptyTextOf(*record, "account"));
    store->setUserMessage(*record);
  }
}

void PXDPXCLoginWebViewController::loginWithUUID_AndToken(const std::string& uuid, const std::string& token) {
  ns::DispatchQueue::global(ns::QueuePriority::High)->async([uuid, token] {
    auto store = PXDData::sharedInstance();
    store->setSIsAvailableNetwork(true);
    store->setIsIPDisabled(false);
    store->setSFlagIsLogin(true);
    auto main = ns::DispatchQueue::main();
    main->async([uuid, token] { storeSession(uuid, token); });
    main->async([] { ModuleRouter::sharedInstance().PXDDownload_RefreshDataView(); });
    main->async([] { ModuleRouter::sharedInstance().PXDUpload_RefreshDataView(); });
    main->async([] {
      auto& router = ModuleRouter::sharedInstance();
      auto screen = router.PXDTransfer_SharedManager().objectAs<PXDTransferScreen>();
      if (screen && screen->uploadArrCount() > 0) PXDData::resumeUploadInFlight();
    });
  });
}

// ---------------------------------------------------------------- navigation

void PXDPXCLoginWebViewController::webView_decidePolicyForNavigationAction_decisionHandler(
    wk::WebView&, const wk::NavigationAction& action, std::function<void(wk::NavigationActionPolicy)> decisionHandler) {
  const bool allowed = cloudloginpage::mayGoTo(action.requestURL);
  if (!allowed) ns::Log("The sign-in page may go only to the package and the cloud server");
  decisionHandler(allowed ? wk::NavigationActionPolicy::Allow : wk::NavigationActionPolicy::Cancel);
}

void PXDPXCLoginWebViewController::webView_decidePolicyForNavigationResponse_decisionHandler(
    wk::WebView&, const wk::NavigationResponse&, std::function<void(wk::NavigationResponsePolicy)> decisionHandler) {
  decisionHandler(wk::NavigationResponsePolicy::Allow);
}
