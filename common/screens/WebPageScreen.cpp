#include "common/screens/WebPageScreen.h"

#include "common/preview/PackagePages.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/File.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URL.h"
#include "platform/uikit/AlertController.h"
#include "platform/uikit/TextField.h"

// ---------------------------------------------------------------- page dialogs

std::string WebPageScreen::looked(std::string_view key) const {
  return DataStoreCore::forGeneration(generation_).getLocalizableStringForKey_withTable(key);
}

void WebPageScreen::presentDialog(const std::shared_ptr<ui::ViewController>& alert, std::function<void()> notShown) {
  presentViewController_animated_completion(alert, true, nullptr);
  // The platform refuses a second presentation; the page still needs its answer.
  if (alert->presentingViewController() == nullptr) {
    ns::Log("A page dialog could not be shown; it answers as dismissed");
    notShown();
  }
}

void WebPageScreen::webView_runJavaScriptAlertPanelWithMessage_initiatedByFrame_completionHandler(
    wk::WebView&, const std::string& message, const wk::FrameInfo&, std::function<void()> completionHandler) {
  auto answer = std::make_shared<std::function<void()>>(std::move(completionHandler));
  auto alert = ui::AlertController::alertControllerWithTitle_message_preferredStyle(looked("提示"), message,
                                                                                    ui::AlertControllerStyle::Alert);
  alert->addAction(ui::AlertAction::actionWithTitle_style_handler(looked("确认"), ui::AlertActionStyle::Default,
                                                                  [answer](const auto&) {
                                                                    if (*answer) (*answer)();
                                                                  }));
  presentDialog(alert, [answer] {
    if (*answer) (*answer)();
  });
}

void WebPageScreen::webView_runJavaScriptConfirmPanelWithMessage_initiatedByFrame_completionHandler(
    wk::WebView&, const std::string& message, const wk::FrameInfo&, std::function<void(bool)> completionHandler) {
  auto answer = std::make_shared<std::function<void(bool)>>(std::move(completionHandler));
  auto reply = [answer](bool yes) {
    if (*answer) (*answer)(yes);
  };
  auto alert = ui::AlertController::alertControllerWithTitle_message_preferredStyle("提示", message,
                                                                                    ui::AlertControllerStyle::Alert);
  alert->addAction(ui::AlertAction::actionWithTitle_style_handler("取消", ui::AlertActionStyle::Cancel,
                                                                  [reply](const auto&) { reply(false); }));
  alert->addAction(ui::AlertAction::actionWithTitle_style_handler("确认", ui::AlertActionStyle::Default,
                                                                  [reply](const auto&) { reply(true); }));
  presentDialog(alert, [reply] { reply(false); });
}

void WebPageScreen::webView_runJavaScriptTextInputPanelWithPrompt_defaultText_initiatedByFrame_completionHandler(
    wk::WebView&, const std::string& prompt, const std::optional<std::string>& defaultText, const wk::FrameInfo&,
    std::function<void(std::optional<std::string>)> completionHandler) {
  auto answer = std::make_shared<std::function<void(std::optional<std::string>)>>(std::move(completionHandler));
  auto alert = ui::AlertController::alertControllerWithTitle_message_preferredStyle(prompt, std::string(),
                                                                                    ui::AlertControllerStyle::Alert);
  alert->addTextFieldWithConfigurationHandler(
      [defaultText](const std::shared_ptr<ui::TextField>& field) { field->setText(defaultText.value_or("")); });
  std::weak_ptr<ui::AlertController> weakAlert = alert;
  alert->addAction(ui::AlertAction::actionWithTitle_style_handler(
      "完成", ui::AlertActionStyle::Default, [answer, weakAlert](const auto&) {
        std::string text;
        if (auto shown = weakAlert.lock(); shown && !shown->textFields().empty())
          text = shown->textFields().front()->text();
        if (*answer) (*answer)(text);
      }));
  presentDialog(alert, [answer] {
    if (*answer) (*answer)(std::nullopt);
  });
}

// ---------------------------------------------------------------- navigation

void WebPageScreen::webView_didFailProvisionalNavigation_withError(wk::WebView&, const wk::Navigation&,
                                                                   const ns::Error&) {
  ns::Log("网页由于某些原因加载失败");
}

void WebPageScreen::webView_didFailNavigation_withError(wk::WebView&, const wk::Navigation&, const ns::Error& error) {
  ns::Log("加载失败,失败原因:" + error.localizedDescription());
}

void WebPageScreen::webViewWebContentProcessDidTerminate(wk::WebView&) { ns::Log("网页加载内容进程终止"); }

void WebPageScreen::webView_didReceiveAuthenticationChallenge_completionHandler(
    wk::WebView&, const wk::AuthenticationChallenge&, wk::AuthChallengeCompletionHandler completionHandler) {
  if (completionHandler) completionHandler(ns::NSURLSessionAuthChallengePerformDefaultHandling, nullptr);
}

// ---------------------------------------------------------------- helpers

std::string WebPageScreen::localeForPreferredLanguage(const std::string& language) {
  return ::localeForPreferredLanguage(language);
}

std::string WebPageScreen::scriptStringLiteral(const std::string& text) { return ::scriptStringLiteral(text); }

std::shared_ptr<wk::WebView> WebPageScreen::makeWebView(ui::Rect frame, const std::string& messageName,
                                                        const SchemeHandlers& schemeHandlers) {
  wk::WebViewConfiguration configuration;
  configuration.userContentController = std::make_shared<wk::UserContentController>();
  configuration.userContentController->addScriptMessageHandler_name(sharedAs<WebPageScreen>(), messageName);
  for (const auto& [scheme, handler] : schemeHandlers) configuration.setURLSchemeHandler_forURLScheme(handler, scheme);
  configuration.preferMobileContentMode = true;
  webView_ = wk::WebView::create(frame, std::move(configuration));
  return webView_;
}

void WebPageScreen::loadPackagePage(const std::string& resource) {
  auto bundle = ns::Bundle::mainBundle();
  previewString_.clear();
  if (auto path = bundle->pathForResource_ofType(resource, "html")) {
    if (auto text = ns::File::readText(*path)) previewString_ = std::move(*text);
  }
  std::string base = ns::URL::fileURLWithPath(bundle->resourcePath()).absoluteString();
  if (base.empty() || base.back() != '/') base += '/';
  baseURL_ = base;
  if (previewString_.empty()) {
    ns::Log("The page " + resource + " is not in the package");
    return;
  }
  webView_->loadHTMLString_baseURL(previewString_, baseURL_);
}

bool WebPageScreen::isInsidePackage(const std::string& url) const { return isPackageFileURL(url); }

bool WebPageScreen::isFromLoadedPage(const wk::ScriptMessage& message) const {
  return message.frameInfo.isMainFrame && message.frameInfo.origin == "file://" &&
         isInsidePackage(message.frameInfo.url);
}

void WebPageScreen::evaluatePageCall(std::string script) {
  JSString_ = std::move(script);
  if (webView_) webView_->evaluateJavaScript_completionHandler(JSString_, nullptr);
}
