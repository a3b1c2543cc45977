// What a page does to its host: script messages, evaluated scripts, dialogs
// and authentication challenges.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/webkit/WebView.h"

namespace {

// Plays the page's part by calling the view directly, then checks what its host side was given.
// The fixture makes a fresh controller, handler and loaded view for each test, and small recorders
// keep whatever reaches them so it can be compared after the call returns. Messages, dialogs and
// challenges are checked straight after the call that causes them, while script answers arrive
// once the main run loop is drained. The tests hold their recorders themselves, because
// registering a handler or setting a navigation delegate does not keep it alive.
class Handler : public wk::ScriptMessageHandler {
 public:
  std::vector<wk::ScriptMessage> messages;
  // Used only to check identity; the fixture's `content` keeps the controller alive.
  wk::UserContentController* controller = nullptr;
  void userContentController_didReceiveScriptMessage(wk::UserContentController& c,
                                                     const wk::ScriptMessage& message) override {
    controller = &c;
    messages.push_back(message);
  }
};

class WebViewPageTest : public testing::Test {
 protected:
  void SetUp() override {
    content = std::make_shared<wk::UserContentController>();
    handler = std::make_shared<Handler>();
    // The fixture's `handler` member is what keeps this registration working: the controller holds
    // it weakly, so a handler local to SetUp would be gone before the first message.
    content->addScriptMessageHandler_name(handler, "LoginSuccess");
    webView = wk::WebView::create({0, 30, 320, 450}, wk::WebViewConfiguration{content, true});
    ASSERT_TRUE(webView->loadHTMLString_baseURL("<html></html>", "file:///pkg/"));
    ASSERT_TRUE(webView->finishLoading());
  }
  std::shared_ptr<wk::UserContentController> content;
  std::shared_ptr<Handler> handler;
  std::shared_ptr<wk::WebView> webView;
};

TEST_F(WebViewPageTest, ConfigurationKeepsItsControllerOrGetsOne) {
  // Compares shared pointers, so the view must hold the very controller it was given, not an equal
  // one.
  EXPECT_EQ(webView->configuration().userContentController, content);
  EXPECT_TRUE(webView->configuration().preferMobileContentMode);
  EXPECT_EQ(webView->frame().origin.y, 30);
  auto plain = wk::WebView::create();
  // A view created without a configuration still gets a controller. This is an ASSERT because the
  // next line dereferences it.
  ASSERT_TRUE(plain->configuration().userContentController);
  EXPECT_TRUE(plain->configuration().userContentController->handlerNames().empty());
}

TEST_F(WebViewPageTest, MessagesReachTheHandlerOfTheirNameWithTheFrame) {
  ns::Dictionary body{{"uuid", ns::Value("u-1")}, {"token", ns::Value("t-1")}};
  // No frame is passed, so the view fills in its main frame from the loaded page.
  EXPECT_TRUE(webView->postMessage("LoginSuccess", ns::Value(body)));
  ASSERT_EQ(handler->messages.size(), 1u);
  const auto& m = handler->messages[0];
  EXPECT_EQ(m.name, "LoginSuccess");
  EXPECT_EQ(m.body.dictionary().get("uuid").stringValue(), "u-1");
  EXPECT_TRUE(m.frameInfo.isMainFrame);
  EXPECT_EQ(m.frameInfo.url, "file:///pkg/");
  EXPECT_EQ(m.frameInfo.origin, "file://");
  EXPECT_EQ(m.webView.lock(), webView);
  EXPECT_EQ(handler->controller, content.get());

  // From a frame inside the page: the frame travels as given.
  const wk::FrameInfo inner{false, "https://127.0.0.2/x", "https://127.0.0.2"};
  EXPECT_TRUE(webView->postMessage("LoginSuccess", ns::Value("text"), inner));
  ASSERT_EQ(handler->messages.size(), 2u);
  EXPECT_FALSE(handler->messages[1].frameInfo.isMainFrame);
  EXPECT_EQ(handler->messages[1].frameInfo.origin, "https://127.0.0.2");
  EXPECT_EQ(handler->messages[1].body.stringValue(), "text");
}

TEST_F(WebViewPageTest, MessagesWithoutALiveHandlerAreDropped) {
  // SetUp registered only "LoginSuccess", so no handler has this name, and the false result is how
  // the caller learns that nothing was delivered.
  EXPECT_FALSE(webView->postMessage("Redirect", ns::Value("x")));

  // Registered again under the same name: the new handler replaces the old.
  auto other = std::make_shared<Handler>();
  content->addScriptMessageHandler_name(other, "LoginSuccess");
  EXPECT_EQ(content->handlerNames(), (std::vector<std::string>{"LoginSuccess"}));
  EXPECT_TRUE(webView->postMessage("LoginSuccess", ns::Value("y")));
  EXPECT_TRUE(handler->messages.empty());
  EXPECT_EQ(other->messages.size(), 1u);

  // Kept weakly: a handler that has gone gets nothing.
  std::weak_ptr<Handler> watch = other;
  // `other` is the last strong reference, so the handler dies here unless the controller secretly
  // holds one.
  other.reset();
  EXPECT_TRUE(watch.expired()) << "the controller must not keep its handler alive";
  EXPECT_FALSE(webView->postMessage("LoginSuccess", ns::Value("z")));

  // One handler may stand under several names, and removing one name leaves the other registration
  // in place.
  content->addScriptMessageHandler_name(handler, "LoginSuccess");
  content->addScriptMessageHandler_name(handler, "Redirect");
  content->removeScriptMessageHandlerForName("LoginSuccess");
  EXPECT_EQ(content->handlerNames(), (std::vector<std::string>{"Redirect"}));
  EXPECT_FALSE(webView->postMessage("LoginSuccess", ns::Value("z")));
  EXPECT_TRUE(webView->postMessage("Redirect", ns::Value("z")));
  content->removeAllScriptMessageHandlers();
  EXPECT_FALSE(webView->postMessage("Redirect", ns::Value("z")));
}

TEST_F(WebViewPageTest, ScriptsAreRecordedAndAnsweredOnALaterTurn) {
  std::vector<std::string> answers;
  webView->evaluateJavaScript_completionHandler("first()");
  // Asked before any responder is set, and answered nil although one is set before the drain: the
  // result is settled when the script is evaluated, and only its delivery waits. Were it worked
  // out at delivery, this would read "second value".
  webView->evaluateJavaScript_completionHandler(
      "second()", [&](const ns::Value& value, const std::optional<ns::Error>& error) {
        answers.push_back("second " + std::string(value.isNil() ? "nil" : "value") + (error ? " error" : ""));
      });
  webView->setScriptResponder([](const std::string& script) {
    // "broken(" is also 7 characters long, so without this branch it would be answered with 7,
    // just like "third()".
    if (script == "broken(") return wk::ScriptResult{{}, ns::Error("WebErrorDomain", 4)};
    return wk::ScriptResult{ns::Value(static_cast<long long>(script.size())), std::nullopt};
  });
  webView->evaluateJavaScript_completionHandler("third()", [&](const ns::Value& value, const auto& error) {
    answers.push_back("third " + std::to_string(value.integerValue()) + (error ? " error" : ""));
  });
  webView->evaluateJavaScript_completionHandler("broken(", [&](const ns::Value&, const auto& error) {
    answers.push_back("broken " + (error ? std::to_string(error->code()) : std::string("none")));
  });
  // Scripts are recorded at the call itself, including the one with no completion handler and the
  // one that fails.
  EXPECT_EQ(webView->evaluatedScripts(), (std::vector<std::string>{"first()", "second()", "third()", "broken("}));
  EXPECT_TRUE(answers.empty()) << "answers come on a later turn of the main queue";
  // The completion handlers hold `answers` by reference, so they must run before this test
  // returns.
  ns::RunLoop::main().drain();
  EXPECT_EQ(answers, (std::vector<std::string>{"second nil", "third 7", "broken 4"}));
}

// Keeps each completion instead of calling it, so a test can decide when a dialog is answered, and
// how often.
class Panels : public wk::UIDelegate {
 public:
  std::vector<std::string> shown;
  std::function<void()> alertDone;
  std::function<void(bool)> confirmDone;
  std::function<void(std::optional<std::string>)> inputDone;
  void webView_runJavaScriptAlertPanelWithMessage_initiatedByFrame_completionHandler(
      wk::WebView&, const std::string& message, const wk::FrameInfo& frame, std::function<void()> done) override {
    shown.push_back("alert " + message + " " + frame.origin);
    alertDone = std::move(done);
  }
  void webView_runJavaScriptConfirmPanelWithMessage_initiatedByFrame_completionHandler(
      wk::WebView&, const std::string& message, const wk::FrameInfo&, std::function<void(bool)> done) override {
    shown.push_back("confirm " + message);
    confirmDone = std::move(done);
  }
  void webView_runJavaScriptTextInputPanelWithPrompt_defaultText_initiatedByFrame_completionHandler(
      wk::WebView&, const std::string& prompt, const std::optional<std::string>& defaultText, const wk::FrameInfo&,
      std::function<void(std::optional<std::string>)> done) override {
    shown.push_back("input " + prompt + " " + defaultText.value_or("<none>"));
    inputDone = std::move(done);
  }
};

TEST_F(WebViewPageTest, DialogsGoThroughTheUIDelegateAndAnswerOnce) {
  auto panels = std::make_shared<Panels>();
  webView->setUIDelegate(panels);
  int alerts = 0;
  std::vector<bool> confirms;
  std::vector<std::optional<std::string>> inputs;
  webView->runAlert("hello", std::nullopt, [&] { ++alerts; });
  webView->runConfirm("sure?", std::nullopt, [&](bool ok) { confirms.push_back(ok); });
  webView->runTextInput("name", std::string("Ann"), std::nullopt,
                        [&](std::optional<std::string> text) { inputs.push_back(std::move(text)); });
  EXPECT_EQ(panels->shown, (std::vector<std::string>{"alert hello file://", "confirm sure?", "input name Ann"}));
  EXPECT_EQ(alerts, 0) << "the page waits until the panel answers";
  panels->alertDone();
  panels->alertDone();
  // The repeated answers differ on purpose: if the second got through, `confirms` would hold true
  // and then false, and `inputs` would gain an empty entry.
  panels->confirmDone(true);
  panels->confirmDone(false);
  panels->inputDone(std::string("Bob"));
  panels->inputDone(std::nullopt);
  EXPECT_EQ(alerts, 1);
  EXPECT_EQ(confirms, (std::vector<bool>{true}));
  EXPECT_EQ(inputs, (std::vector<std::optional<std::string>>{std::string("Bob")}));
}

TEST_F(WebViewPageTest, WithoutAUIDelegateDialogsAnswerAsDismissed) {
  int alerts = 0;
  std::optional<bool> confirmed;
  bool inputAnswered = false;
  // Starts with a text so that the nullopt found at the end must have come from the callback. The
  // offered default "Ann" is not taken as the answer.
  std::optional<std::string> input = "unset";
  webView->runAlert("hello", std::nullopt, [&] { ++alerts; });
  webView->runConfirm("sure?", std::nullopt, [&](bool ok) { confirmed = ok; });
  webView->runTextInput("name", std::string("Ann"), std::nullopt, [&](std::optional<std::string> text) {
    inputAnswered = true;
    input = std::move(text);
  });
  // Nothing is drained before these checks, so with no delegate the answers come within the calls
  // themselves.
  EXPECT_EQ(alerts, 1);
  EXPECT_EQ(confirmed, false);
  EXPECT_TRUE(inputAnswered);
  EXPECT_EQ(input, std::nullopt);
}

// Answers every challenge twice with different dispositions, so a test can see that only the first
// counts.
class Challenges : public wk::NavigationDelegate {
 public:
  std::vector<std::string> hosts;
  void webView_didReceiveAuthenticationChallenge_completionHandler(
      wk::WebView&, const wk::AuthenticationChallenge& challenge, wk::AuthChallengeCompletionHandler done) override {
    hosts.push_back(challenge.protectionSpace().host());
    done(ns::NSURLSessionAuthChallengeCancelAuthenticationChallenge, nullptr);
    done(ns::NSURLSessionAuthChallengeUseCredential, nullptr);
  }
};

TEST_F(WebViewPageTest, ChallengesGoToTheDelegateOrDefaultHandling) {
  auto space = std::make_shared<ns::URLProtectionSpace>("127.0.0.1", 9443, "https", "",
                                                        ns::NSURLAuthenticationMethodServerTrust);
  const ns::URLAuthenticationChallenge challenge(space, 0, nullptr);
  std::vector<long> answers;
  auto record = [&](wk::AuthChallengeDisposition d, ns::URLCredentialPtr) { answers.push_back(d); };

  webView->receiveAuthenticationChallenge(challenge, record);
  // The temporary pointer is the sole owner, so the delegate is destroyed as this statement ends
  // and the next challenge finds none.
  webView->setNavigationDelegate(std::make_shared<wk::NavigationDelegate>());  // gone at once
  webView->receiveAuthenticationChallenge(challenge, record);
  // A live delegate that overrides nothing: the base class itself answers with default handling.
  auto plainDelegate = std::make_shared<wk::NavigationDelegate>();
  webView->setNavigationDelegate(plainDelegate);
  webView->receiveAuthenticationChallenge(challenge, record);
  auto delegate = std::make_shared<Challenges>();
  webView->setNavigationDelegate(delegate);
  webView->receiveAuthenticationChallenge(challenge, record);

  // Four challenges give four answers: no delegate, one already gone, one with the base behaviour,
  // then the cancelling one. A second answer let through would add a fifth entry.
  EXPECT_EQ(answers, (std::vector<long>{ns::NSURLSessionAuthChallengePerformDefaultHandling,
                                        ns::NSURLSessionAuthChallengePerformDefaultHandling,
                                        ns::NSURLSessionAuthChallengePerformDefaultHandling,
                                        ns::NSURLSessionAuthChallengeCancelAuthenticationChallenge}));
  EXPECT_EQ(delegate->hosts, (std::vector<std::string>{"127.0.0.1"}));
}

}  // namespace
