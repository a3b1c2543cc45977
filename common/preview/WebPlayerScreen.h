// The other player of both generations' online player screens: the play
// address loaded, as given, in a web view under a dark translucent bar with a
// back button and the title. Back dismisses the stack the screen was
// presented in. A generation supplies its bar and its back button.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/URL.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ViewController.h"
#include "platform/webkit/WebView.h"

class NavigationBarCore;
namespace ui {
class NavigationController;
}

class WebPlayerScreen : public ui::ViewController, public wk::NavigationDelegate, public wk::UIDelegate {
 public:
  // The load's time-out, in seconds; cached data is taken when there is
  // any.
  static constexpr double kLoadTimeout = 30;

  const std::optional<ns::URL>& URL() const { return URL_; }
  const std::string& fileName() const { return fileName_; }
  void setFileName(std::string name) { fileName_ = std::move(name); }
  std::shared_ptr<wk::WebView> webViewPlayer() const { return webViewPlayer_; }
  std::shared_ptr<ui::Label> titleLabel() const { return titleLabel_; }
  std::shared_ptr<ui::Button> leftButton() const { return leftButton_; }

  void viewDidLoad() override;
  // The phone re-lays the bar and the page for the screen's new size; every
  // device brings the bar to the front.
  void willAnimateRotationToInterfaceOrientation_duration(ui::InterfaceOrientation orientation, double duration) override;
  void backOriginalController(const std::shared_ptr<ui::Button>& sender = nullptr);

  // ---- navigation: every step is logged, with an address only as its
  // method, host and path (the play address carries the session's token).
  void webView_didStartProvisionalNavigation(wk::WebView& webView, const wk::Navigation& navigation) override;
  void webView_didCommitNavigation(wk::WebView& webView, const wk::Navigation& navigation) override;
  void webView_didFinishNavigation(wk::WebView& webView, const wk::Navigation& navigation) override;
  void webView_didFailProvisionalNavigation_withError(wk::WebView& webView, const wk::Navigation& navigation,
                                                      const ns::Error& error) override;
  void webView_didFailNavigation_withError(wk::WebView& webView, const wk::Navigation& navigation,
                                           const ns::Error& error) override;
  void webView_didReceiveServerRedirectForProvisionalNavigation(wk::WebView& webView,
                                                                const wk::Navigation& navigation) override;
  void webView_decidePolicyForNavigationAction_decisionHandler(
      wk::WebView& webView, const wk::NavigationAction& action,
      std::function<void(wk::NavigationActionPolicy)> decisionHandler) override;
  void webView_decidePolicyForNavigationResponse_decisionHandler(
      wk::WebView& webView, const wk::NavigationResponse& response,
      std::function<void(wk::NavigationResponsePolicy)> decisionHandler) override;
  void webViewWebContentProcessDidTerminate(wk::WebView& webView) override;
  // A server's certificate that passes the standard evaluation is believed,
  // the first time it is asked; everything else is cancelled.
  void webView_didReceiveAuthenticationChallenge_completionHandler(
      wk::WebView& webView, const wk::AuthenticationChallenge& challenge,
      wk::AuthChallengeCompletionHandler completionHandler) override;

 protected:
  template <class Screen>
  static std::shared_ptr<Screen> made(std::optional<ns::URL> url, std::string title) {
    auto screen = std::make_shared<Screen>();
    screen->URL_ = std::move(url);
    screen->fileName_ = std::move(title);
    return screen;
  }
  // ---- what the generation supplies
  virtual std::shared_ptr<NavigationBarCore> makeBar(double width) = 0;
  // The back button, its action backOriginalController:.
  virtual std::shared_ptr<ui::Button> makeBackButton() = 0;
  // What the generation does to the stack it was presented in (its bar is
  // hidden already).
  virtual void styleStack(ui::NavigationController& stack) { (void)stack; }
  // Where the generations differ: whether a failed load hides the network
  // activity indicator its start showed, and whether closing shows the
  // status bar again.
  virtual bool failureHidesActivityIndicator() const { return false; }
  virtual bool closingShowsStatusBar() const { return false; }
  const std::shared_ptr<NavigationBarCore>& bar() const { return navigationBar_; }

 private:
  ui::Rect pageFrame() const;
  static double barBottom();

  std::optional<ns::URL> URL_;
  std::string fileName_;
  std::shared_ptr<wk::WebView> webViewPlayer_;
  std::shared_ptr<NavigationBarCore> navigationBar_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Button> leftButton_;
};
