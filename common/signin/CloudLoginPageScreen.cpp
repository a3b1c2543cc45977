/*
 * Shows the cloud sign-in page and turns an accepted report from it into a stored session. A
 * finished load triggers the script call, the page answers with a message, and
 * loginWithUUID_AndToken queues the storing while the message handler asks for the user's record.
 * What differs between generations comes in through session().
 */
#include "common/signin/CloudLoginPageScreen.h"

#include "common/signin/CloudLoginPage.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/uikit/Color.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/View.h"

void CloudLoginPageScreen::viewDidLoad() {
  WebPageScreen::viewDidLoad();
  view()->setBackgroundColor(ui::Color::whiteColor());
  setEdgesForExtendedLayout(ui::RectEdge::None);
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  const double top = cloudloginpage::kPageTop;
  auto web = makeWebView({0, top, screen.width(), screen.height() - top}, cloudloginpage::kMessageName);
  web->setBackgroundColor(ui::Color::whiteColor());
  web->setOpaque(false);
  auto self = sharedAs<CloudLoginPageScreen>();
  web->setNavigationDelegate(self);
  web->setUIDelegate(self);
  // The load starts after the delegates are set, so the first page already passes the navigation
  // check and its finish leads to the script call.
  loadPackagePage(pageResource_);
  view()->addSubview(web);
}

// ---------------------------------------------------------------- the script call

std::string CloudLoginPageScreen::cloudHost() { return cloudloginpage::cloudHost(); }

std::string CloudLoginPageScreen::loginWebCall() { return cloudloginpage::loginWebCall(); }

void CloudLoginPageScreen::webView_didFinishNavigation(wk::WebView&, const wk::Navigation&) {
  evaluatePageCall(loginWebCall());
}

// ---------------------------------------------------------------- the sign-in

void CloudLoginPageScreen::userContentController_didReceiveScriptMessage(wk::UserContentController&,
                                                                         const wk::ScriptMessage& message) {
  const std::optional<cloudloginpage::SignInReport> report =
      cloudloginpage::signInReportOf(message, isFromLoadedPage(message));
  if (!report) return;
  loginWithUUID_AndToken(report->uuid, report->token);

  // The session is not stored yet: the record is asked for with its own ids.
  const Session steps = session();
  // Without a record, the name, account and user message in the store stay as they were, and the
  // sign-in goes on.
  if (auto record = steps.userRecord(report->uuid, report->token)) {
    // A record without a usable name passes on nothing instead of an empty text; the account is
    // treated the same way.
    steps.store->setSPName(cloudloginpage::nonEmptyTextOf(*record, "name"));
    steps.store->setSPAccount(cloudloginpage::nonEmptyTextOf(*record, "account"));
    steps.store->setUserMessage(*record);
  }
}

namespace {

// On the main queue: the session of the reported ids becomes the store's.
void storeSession(const std::string& uuid, const std::string& token, const CloudLoginPageScreen::Session& steps) {
  DataStoreCore& store = *steps.store;
  // This comparison has to come before setSUserId, after which the ids would be equal and the
  // previous user's data would not be cleared.
  if (store.sUserId() != uuid) {
    steps.forgetPreviousUser();
    store.setSWifiOnly(true);
  }
  store.setSUserId(uuid);
  store.setSTokenId(token);
  steps.refreshToken();
  // The ids are written out before the main interface comes up; the save after it follows the
  // setting of the login flag.
  store.saveDataToFile();
  steps.presentMainViewController();
  store.setSFlagIsLogin(true);
  store.saveDataToFile();
  // The same user signing in again keeps the pass code. It is dropped only when the user differs
  // from lastUser, which then moves on so that the next sign-in compares with this one.
  if (const std::string user = store.currentUser(); store.lastUser() != user) {
    store.setSPassCode(std::nullopt);
    store.setLastUser(user);
  }
}

}  // namespace

void CloudLoginPageScreen::loginWithUUID_AndToken(const std::string& uuid, const std::string& token) {
  // session() is called on the caller's thread and its result is captured by value, so the block
  // does not itself use the screen's members.
  ns::DispatchQueue::global(ns::QueuePriority::High)->async([uuid, token, steps = session()] {
    steps.store->setSIsAvailableNetwork(true);
    steps.store->setIsIPDisabled(false);
    steps.store->setSFlagIsLogin(true);
    auto main = ns::DispatchQueue::main();
    // The main queue runs blocks in the order they were added, so the session is stored before the
    // transfer lists are refreshed and the upload is resumed.
    main->async([uuid, token, steps] { storeSession(uuid, token, steps); });
    main->async(steps.refreshDownloads);
    main->async(steps.refreshUploads);
    main->async(steps.resumeUploadIfListed);
  });
}

// ---------------------------------------------------------------- navigation

void CloudLoginPageScreen::webView_decidePolicyForNavigationAction_decisionHandler(
    wk::WebView&, const wk::NavigationAction& action, std::function<void(wk::NavigationActionPolicy)> decisionHandler) {
  const bool allowed = cloudloginpage::mayGoTo(action.requestURL);
  if (!allowed) ns::Log("The sign-in page may go only to the package and the cloud server");
  // WebKit expects the decision handler to be called exactly once, so a refused address is
  // answered with Cancel and not left without a reply.
  decisionHandler(allowed ? wk::NavigationActionPolicy::Allow : wk::NavigationActionPolicy::Cancel);
}

void CloudLoginPageScreen::webView_decidePolicyForNavigationResponse_decisionHandler(
    wk::WebView&, const wk::NavigationResponse&, std::function<void(wk::NavigationResponsePolicy)> decisionHandler) {
  // Addresses are judged when a navigation is requested; the response itself is not examined.
  decisionHandler(wk::NavigationResponsePolicy::Allow);
}
