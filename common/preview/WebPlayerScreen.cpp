#include "common/preview/WebPlayerScreen.h"

#include "common/helpers/PXDUtil.h"
#include "common/views/PXDNavigationBar.h"
#include "common/request/SessionChallengeHandler.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URLRequest.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Color.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"

namespace {

std::string addressForLog(const std::string& method, const std::string& url) {
  return method + " " + ns::hostAndPathForLog(url);
}

void setActivityIndicator(bool shown) { ui::Application::sharedApplication().setNetworkActivityIndicatorVisible(shown); }

}  // namespace

double WebPlayerScreen::barBottom() {
  return ui::Application::sharedApplication().statusBarFrame().height() +
         std::make_shared<ui::NavigationController>()->navigationBar()->frame().height();
}

ui::Rect WebPlayerScreen::pageFrame() const {
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  const double top = barBottom();
  return ui::RectMake(0, top, screen.width(), screen.height() - top);
}

void WebPlayerScreen::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto self = sharedAs<WebPlayerScreen>();
  auto stack = navigationController();
  if (stack) {
    stack->setNavigationBarHidden(true);
    styleStack(*stack);
  }

  navigationBar_ = makeBar(ui::Screen::mainScreen().bounds().width());
  navigationBar_->setBackgroundColor(ui::Color::colorWithWhite_alpha(0.1, 0.7));
  if (auto line = navigationBar_->lineView()) line->setHidden(true);
  view()->addSubview(navigationBar_);

  titleLabel_ = UtilOperations::customLabel_inNavigationBar(fileName_, stack ? stack->navigationBar() : nullptr);
  titleLabel_->setTextColor(ui::Color::whiteColor());
  navigationBar_->setTitleView(titleLabel_);

  leftButton_ = makeBackButton();
  navigationBar_->setLeftBarButtonItems({leftButton_});

  wk::WebViewConfiguration configuration;
  configuration.allowsInlineMediaPlayback = true;
  configuration.userContentController = std::make_shared<wk::UserContentController>();
  configuration.preferMobileContentMode = true;
  webViewPlayer_ = wk::WebView::create(pageFrame(), std::move(configuration));
  webViewPlayer_->setAllowsBackForwardNavigationGestures(true);
  webViewPlayer_->setMultipleTouchEnabled(true);
  webViewPlayer_->setNavigationDelegate(std::weak_ptr<wk::NavigationDelegate>(self));
  webViewPlayer_->setUIDelegate(std::weak_ptr<wk::UIDelegate>(self));

  // The address goes out as given: it already names the session.
  if (URL_)
    webViewPlayer_->loadRequest(ns::URLRequest::requestWithURL_cachePolicy_timeoutInterval(
        URL_->absoluteString(), ns::NSURLRequestReturnCacheDataElseLoad, kLoadTimeout));
  view()->addSubview(webViewPlayer_);
  webViewPlayer_->reload();
}

void WebPlayerScreen::willAnimateRotationToInterfaceOrientation_duration(ui::InterfaceOrientation orientation,
                                                                         double duration) {
  ui::ViewController::willAnimateRotationToInterfaceOrientation_duration(orientation, duration);
  if (!isViewLoaded() || !navigationBar_) return;
  if (!ui::isPad()) {
    if (webViewPlayer_) webViewPlayer_->setFrame(pageFrame());
    ui::Rect bar = navigationBar_->frame();
    bar.size.width = ui::Screen::mainScreen().bounds().width();
    bar.size.height = barBottom();
    navigationBar_->setFrame(bar);
    navigationBar_->setTitleView(titleLabel_);
    navigationBar_->setLeftBarButtonItems({leftButton_});
  }
  view()->bringSubviewToFront(navigationBar_);
}

void WebPlayerScreen::backOriginalController(const std::shared_ptr<ui::Button>&) {
  if (auto stack = navigationController()) stack->dismissViewControllerAnimated_completion(true, nullptr);
  if (closingShowsStatusBar()) ui::Application::sharedApplication().setStatusBarHidden(false);
}

// ---------------------------------------------------------------- navigation

void WebPlayerScreen::webView_didStartProvisionalNavigation(wk::WebView&, const wk::Navigation&) {
  setActivityIndicator(true);
  ns::Log("webView:didStartProvisionalNavigation:  开始请求  \n\n");
}

void WebPlayerScreen::webView_didCommitNavigation(wk::WebView&, const wk::Navigation&) {
  ns::Log("webView:didCommitNavigation:   响应的内容到达主页面的时候响应,刚准备开始渲染页面应用 \n\n");
}

void WebPlayerScreen::webView_didFinishNavigation(wk::WebView& webView, const wk::Navigation& navigation) {
  setActivityIndicator(false);
  ns::Log("webView:didFinishNavigation:  响应渲染完成后调用该方法   webView : " + addressForLog("GET", webView.URL()) +
          "  -- navigation : " + std::to_string(navigation.id) + "  \n\n");
}

void WebPlayerScreen::webView_didFailProvisionalNavigation_withError(wk::WebView&, const wk::Navigation&,
                                                                                const ns::Error&) {
  if (failureHidesActivityIndicator()) setActivityIndicator(false);
  ns::Log("webView:didFailProvisionalNavigation:withError: 启动时加载数据发生错误就会调用这个方法。  \n\n");
}

void WebPlayerScreen::webView_didFailNavigation_withError(wk::WebView&, const wk::Navigation&,
                                                                     const ns::Error&) {
  if (failureHidesActivityIndicator()) setActivityIndicator(false);
  ns::Log("webView:didFailNavigation: 当一个正在提交的页面在跳转过程中出现错误时调用这个方法。  \n\n");
}

void WebPlayerScreen::webView_didReceiveServerRedirectForProvisionalNavigation(wk::WebView&,
                                                                                        const wk::Navigation&) {
  ns::Log("webView:didReceiveServerRedirectForProvisionalNavigation: 重定向的时候就会调用  \n\n");
}

void WebPlayerScreen::webView_decidePolicyForNavigationAction_decisionHandler(
    wk::WebView&, const wk::NavigationAction& action, std::function<void(wk::NavigationActionPolicy)> decisionHandler) {
  ns::Log("请求前会先进入这个方法  webView:decidePolicyForNavigationActiondecisionHandler: " +
          addressForLog(action.httpMethod, action.requestURL) + "   \n\n  ");
  decisionHandler(wk::NavigationActionPolicy::Allow);
}

void WebPlayerScreen::webView_decidePolicyForNavigationResponse_decisionHandler(
    wk::WebView&, const wk::NavigationResponse& response,
    std::function<void(wk::NavigationResponsePolicy)> decisionHandler) {
  ns::Log("返回响应前先会调用这个方法  并且已经能接收到响应webView:decidePolicyForNavigationResponse:decisionHandler: "
          "Response?" + std::to_string(response.statusCode) + " " + ns::hostAndPathForLog(response.url) + "  \n\n");
  decisionHandler(wk::NavigationResponsePolicy::Allow);
}

void WebPlayerScreen::webViewWebContentProcessDidTerminate(wk::WebView&) {
  ns::Log("webViewWebContentProcessDidTerminate:  当Web视图的网页内容被终止时调用。");
}

void WebPlayerScreen::webView_didReceiveAuthenticationChallenge_completionHandler(
    wk::WebView&, const wk::AuthenticationChallenge& challenge, wk::AuthChallengeCompletionHandler completionHandler) {
  if (!completionHandler) return;
  if (!SessionChallengeHandler::isServerTrust(challenge.protectionSpace()) || challenge.previousFailureCount() > 0) {
    completionHandler(ns::NSURLSessionAuthChallengeCancelAuthenticationChallenge, nullptr);
    return;
  }
  SessionChallengeHandler::answerChallenge(challenge, completionHandler);
}
