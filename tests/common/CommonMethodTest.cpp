// The cloud-account helpers: form requests against the local server, the
// error key of a failed request, the input checks and the bottom toast.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "common/signin/CommonMethod.h"
#include "common/helpers/UIUTils.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TextLayout.h"
#include "platform/uikit/Window.h"
#include "tests/common/PackageFixture.h"
#include "tests/support/TestServer.h"

namespace {

using corvane::test::ServerRequest;
using corvane::test::ServerResponse;
using corvane::test::TestServer;

// Drives the account helpers from request to message. send fires a form request at a local
// TestServer and runs the main loop until a callback has filled an Outcome; the error in it then
// goes to getErrorCodde. The CloudAccount fixture provides the strings and the network state that
// those results depend on. The toast tests need a key window, and move ns::Clock by hand and drain
// the main loop to let timed removals run.
struct Outcome {
  int successes = 0, failures = 0;
  ns::Value answer;
  ns::ErrorPtr error;
  bool done() const { return successes + failures > 0; }
};

// Sends one request and waits for its callback.
std::shared_ptr<Outcome> send(const std::string& method, const std::string& url, const ns::Dictionary& params,
                              bool wait = true) {
  // Shared with both callbacks, so one that arrives after this function has returned still writes
  // to a living object.
  auto o = std::make_shared<Outcome>();
  CommonMethod::sendRequestByMethod_Url_Parameters_Progress_success_failure(
      method, url, params, nullptr,
      [o](const ns::URLSessionDataTaskPtr&, const ns::Value& answer) {
        ++o->successes;
        o->answer = answer;
      },
      [o](const ns::URLSessionDataTaskPtr&, const ns::ErrorPtr& error) {
        ++o->failures;
        o->error = error;
      });
  // The wait ends only when a callback comes, so a request expected to call nothing has to pass
  // wait as false.
  if (wait) ns::RunLoop::main().runUntil([o] { return o->done(); });
  // Runs what is still queued after the first callback, so that a second one would show up in the
  // counters.
  ns::RunLoop::main().drain();
  return o;
}

class CloudAccount : public PackageFixture {
 protected:
  void SetUp() override {
    PackageFixture::SetUp();
    // Of the codes the tests send, only 400123 has an entry here. It is expected back as the key,
    // while 400999, which has none, falls back to 100001. The other entries translate the texts
    // for failures without a usable answer.
    writePackageFile("Localizable.strings",
                     "\"400123\" = \"The code was wrong\";\n"
                     "\"网络连接失败\" = \"No network\";\n"
                     "\"您的请求已超时\" = \"Timed out\";\n"
                     "\"无法连接服务器\" = \"Server unreachable\";\n");
    // Fixes the network state, since getErrorCodde reads it and the result would otherwise depend
    // on the machine that runs the tests.
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
  }
  void TearDown() override {
    // The state is global, so it is handed back to the machine's own before other tests run.
    kit::Reachability::useMachineNetwork();
    PackageFixture::TearDown();
  }
  TestServer server;
};

TEST_F(CloudAccount, FormRequestsAndTheirAnswers) {
  // Echoes what arrived, reading the phone from the query for GET and from the form body for POST,
  // so one handler shows that each method puts its parameters in the right place.
  server.on("/register", "", [](const ServerRequest& r, ServerResponse& a) {
    a.json(ns::Dictionary{{"method", r.httpMethod}, {"phone", r.httpMethod == "GET" ? r.queryValue("phone") : r.formValue("phone")}});
  });
  server.on("/html", "", [](const ServerRequest&, ServerResponse& a) { a.text("<html>ok</html>", "text/html"); });
  server.on("/png", "", [](const ServerRequest&, ServerResponse& a) { a.bytes("\x89PNG", "image/png"); });
  // The space, "&" and "=" break the request unless they are escaped: unescaped, the server would
  // read a phone of "138 0000" and a second key x.
  ns::Dictionary params{{"phone", "138 0000&x=1"}};

  auto post = send("POST", server.url("/register"), params);
  ASSERT_EQ(post->successes, 1);
  EXPECT_EQ(post->failures, 0);
  EXPECT_EQ(post->answer["method"].stringValue(), "POST");
  EXPECT_EQ(post->answer["phone"].stringValue(), "138 0000&x=1");  // one value, not two keys
  EXPECT_EQ(server.lastRequest()->header("Content-Type"), "application/x-www-form-urlencoded");

  auto get = send("GET", server.url("/register"), params);
  ASSERT_EQ(get->successes, 1);
  EXPECT_EQ(get->answer["method"].stringValue(), "GET");
  EXPECT_EQ(get->answer["phone"].stringValue(), "138 0000&x=1");

  // An accepted answer that is not JSON: success with nothing.
  auto html = send("POST", server.url("/html"), {});
  // text/html is among the accepted types, so a page that cannot be parsed still counts as
  // success; callers have to expect a nil answer there.
  ASSERT_EQ(html->successes, 1);
  EXPECT_TRUE(html->answer.isNil());

  // A content type outside the list is a failure.
  auto png = send("GET", server.url("/png"), {});
  EXPECT_EQ(png->successes, 0);
  EXPECT_EQ(png->failures, 1);
}

TEST_F(CloudAccount, AnotherMethodSendsNothingAndCallsNothing) {
  server.answerJSON("/register", "", ns::Dictionary{});
  // The comparison is exact, so lower-case "post" is not POST. Neither callback runs, which means
  // that a caller waiting for one would wait forever.
  for (const char* method : {"PUT", "post", "DELETE", ""}) {
    SCOPED_TRACE(method);
    auto o = send(method, server.url("/register"), {}, false);
    EXPECT_FALSE(o->done());
  }
  EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(CloudAccount, ErrorKeysOfFailedRequests) {
  server.answerJSON("/known", "", ns::Dictionary{{"errorCode", "400123"}}, 400);
  server.answerJSON("/known-number", "", ns::Dictionary{{"errorCode", 400123}}, 403);
  server.answerJSON("/unknown", "", ns::Dictionary{{"errorCode", 400999}}, 400);
  server.answerJSON("/no-code", "", ns::Dictionary{{"message", "bad"}}, 500);
  server.on("/not-json", "", [](const ServerRequest&, ServerResponse& a) { a.text("<html>500</html>", "text/html", 500); });
  // The result is of two kinds. A JSON answer gives a code, whether the server sent it as text or
  // as a number, with 100001 for an unlisted or missing one. An answer that is not JSON gives a
  // translated sentence instead.
  struct Case {
    const char* resource;
    const char* key;
  } cases[] = {
      {"/known", "400123"},
      {"/known-number", "400123"},
      {"/unknown", "100001"},
      {"/no-code", "100001"},
      {"/not-json", "Server unreachable"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.resource);
    auto o = send("POST", server.url(c.resource), {});
    ASSERT_EQ(o->failures, 1);
    EXPECT_EQ(CommonMethod::getErrorCodde(o->error), c.key);
  }
}

TEST_F(CloudAccount, ErrorKeysWithoutAnAnswer) {
  // Nobody listens any more.
  std::string closed;
  {
    // The server lives only in this block; once it is gone its address refuses connections, which
    // gives a real failure without any answer.
    TestServer gone;
    closed = gone.url("/register");
  }
  auto refused = send("POST", closed, {});
  ASSERT_EQ(refused->failures, 1);
  EXPECT_EQ(CommonMethod::getErrorCodde(refused->error), "Server unreachable");

  // A time-out while the network is there.
  server.answerJSON("/slow", "", ns::Dictionary{});
  // Keeps the answer back, so the clock alone can end this request.
  auto hold = server.hold("/slow");
  auto o = std::make_shared<Outcome>();
  // When the failure came, on the clock: exactly ten seconds are allowed,
  // not a moment more.
  const double sent = ns::Clock::now();
  auto failedAt = std::make_shared<double>(0);
  CommonMethod::sendRequestByMethod_Url_Parameters_Progress_success_failure(
      "GET", server.url("/slow"), {}, nullptr, [o](auto&, auto&) { ++o->successes; },
      [o, failedAt](const ns::URLSessionDataTaskPtr&, const ns::ErrorPtr& e) {
        ++o->failures;
        o->error = e;
        *failedAt = ns::Clock::now();
      });
  // The request must have reached the server before the clock moves; otherwise the time would pass
  // before the request is in flight.
  ASSERT_TRUE(hold.waitUntilHeld(1));
  // Brackets the limit from both sides: at 9.9 seconds nothing may have failed, and 0.2 seconds
  // later, at 10.1, the failure must be there. The drain between them would let a failure that
  // came too early show itself.
  ns::Clock::advance(9.9);
  ns::RunLoop::main().drain();
  EXPECT_FALSE(o->done());
  ns::Clock::advance(0.2);
  ns::RunLoop::main().runUntil([o] { return o->done(); });
  ASSERT_EQ(o->failures, 1);
  EXPECT_LE(*failedAt - sent, 10.1 + 1e-6) << "the time-out is longer than ten seconds";
  EXPECT_EQ(o->error->code(), ns::NSURLErrorTimedOut);
  EXPECT_EQ(CommonMethod::getErrorCodde(o->error), "Timed out");

  // Without a network every such failure reads as no network.
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  // The same two errors now read differently: the network state is looked up when the key is asked
  // for, not when the request failed. A null error is accepted too.
  EXPECT_EQ(CommonMethod::getErrorCodde(o->error), "No network");
  EXPECT_EQ(CommonMethod::getErrorCodde(refused->error), "No network");
  EXPECT_EQ(CommonMethod::getErrorCodde(nullptr), "No network");
}

TEST(CommonMethod, InputChecks) {
  // The rule is a 1, then one of 3, 4, 5, 7, 8 or a comma, then nine digits, over the whole text:
  // ten or twelve digits fail, and so does a leading space.
  struct Mobile {
    const char* text;
    bool ok;
  } mobiles[] = {
      {"13812345678", true}, {"14812345678", true}, {"15812345678", true}, {"17812345678", true},
      {"18812345678", true}, {"1,812345678", true},  // the comma is in the bracket
      {"12812345678", false}, {"16812345678", false}, {"1381234567", false}, {"138123456789", false},
      {"23812345678", false}, {" 13812345678", false}, {"", false},
  };
  for (const auto& c : mobiles) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CommonMethod::checkMobileStringAreNumber(c.text), c.ok);
  }
  // The part after the last dot may have two or three letters, so ".cn" and ".com" pass while ".c"
  // and ".info" fail.
  struct Mail {
    const char* text;
    bool ok;
  } mails[] = {
      {"a.b@example.com", true}, {"x_y+z%1@mail.example.cn", true}, {"a@b.io", true},
      {"a@example.info", false},  // four letters after the dot
      {"a@examplecom", false}, {"@example.com", false}, {"a@example.c", false}, {"a b@example.com", false},
      {"", false},
  };
  for (const auto& c : mails) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CommonMethod::isStringMatchEmailAddress(c.text), c.ok);
  }
  // A missing text counts as blank, and so does the wide space U+3000 used in Chinese text. Both
  // helpers run on the same rows because their results have to agree.
  struct Blank {
    std::optional<std::string> text;
    bool blank;
  } blanks[] = {
      {std::nullopt, true}, {"", true}, {" \n\t \r\n", true}, {" a ", false}, {"\u3000", true},
  };
  for (const auto& c : blanks) {
    SCOPED_TRACE(c.text.value_or("<nil>"));
    EXPECT_EQ(CommonMethod::isBlankString(c.text), c.blank);
    EXPECT_EQ(UIUTils::isBlankString(c.text), c.blank);
  }
}

class Toast : public testing::Test {
 protected:
  void SetUp() override {
    // The toast is added to the key window, so one has to be shown before each of these tests.
    window = ui::Window::create();
    window->makeKeyAndVisible();
  }
  void TearDown() override { window->setHidden(true); }
  std::shared_ptr<ui::Window> window;
};

TEST_F(Toast, AShortTextSitsEightyPointsAboveTheBottomAndFadesInThreeSeconds) {
  ui::Size screen = ui::Screen::mainScreen().bounds().size;
  auto label = CommonMethod::creatToastView("已发送");
  ASSERT_TRUE(label);
  EXPECT_EQ(label->superview().get(), window.get());
  EXPECT_EQ(label->frame().size, (ui::Size{screen.width / 2, 40}));
  // The 80 points are measured to the centre: with a height of 40 the label lies between 100 and
  // 60 points above the bottom edge.
  EXPECT_EQ(label->center(), (ui::Point{screen.width / 2, screen.height - 80}));
  EXPECT_EQ(label->backgroundColor(), ui::Color(92.0 / 255, 92.0 / 255, 92.0 / 255, 1));
  EXPECT_EQ(label->textColor(), ui::Color::whiteColor());
  EXPECT_EQ(label->layer().cornerRadius, 8);
  EXPECT_TRUE(label->clipsToBounds());

  // The label must still be there at 2.9 seconds and be gone at 3.1.
  ns::Clock::advance(2.9);
  ns::RunLoop::main().drain();
  EXPECT_TRUE(label->superview());
  ns::Clock::advance(0.2);
  ns::RunLoop::main().drain();
  EXPECT_FALSE(label->superview());
}

TEST_F(Toast, ALongTextGrowsUpwards) {
  ui::Size screen = ui::Screen::mainScreen().bounds().size;
  std::string text;
  for (int i = 0; i < 12; ++i) text += "验证码已发送到您的手机，请注意查收。";
  auto label = CommonMethod::creatToastView(text);
  ASSERT_TRUE(label);
  ui::TextStyle style;
  style.font = label->font();
  // Measures the text on its own with the label's font and width; the height of 10000 leaves room
  // for all lines.
  double h = ui::TextLayout(text, style, ui::Size{screen.width / 2, 10000}).boundingSize().height;
  // Makes sure the text is tall enough for the growing layout; a short one gets the fixed height
  // of 40 instead.
  ASSERT_GE(h, 40);
  EXPECT_EQ(label->frame().size.height, h + 20);
  // For h = 100 the label is 120 high and its centre is 140 above the bottom, so it covers 200 to
  // 80 points above the edge.
  EXPECT_EQ(label->center().y, screen.height - h - 40);
  // Two toasts are two labels.
  auto second = CommonMethod::creatToastView("again");
  EXPECT_NE(second, label);
  EXPECT_EQ(second->superview().get(), window.get());
}

TEST_F(Toast, TipsStayOneLineHighAndFadeInTwoSeconds) {
  // With this frame the expected numbers are easy to follow: 160 is half the width, and 400 is 80
  // above the bottom. The 400 letters would need several lines, yet the height stays at 40.
  window->setFrame(ui::RectMake(0, 0, 320, 480));
  std::string text(400, 'w');
  UIUTils::creatTipsView(text);
  ASSERT_FALSE(window->subviews().empty());
  // The label is picked up as the window's last subview, the one added most recently.
  auto label = window->subviews().back();
  EXPECT_EQ(label->frame().size, (ui::Size{160, 40}));
  EXPECT_EQ(label->center(), (ui::Point{160, 400}));
  ns::Clock::advance(2);
  ns::RunLoop::main().drain();
  EXPECT_FALSE(label->superview());
}

TEST(CommonMethod, AlertWithADefaultThenACancelAction) {
  std::vector<std::string> ran;
  auto alert = CommonMethod::creatAlertControllerByControllerTitle_Message_ControllerStyle_OKTitle_OKHandler_CancelTitle_CancelHandler(
      "提示", "注册成功", ui::AlertControllerStyle::Alert, "确定", [&](const ui::AlertActionPtr&) { ran.push_back("ok"); },
      "取消", [&](const ui::AlertActionPtr&) { ran.push_back("cancel"); });
  EXPECT_EQ(alert->title(), "提示");
  EXPECT_EQ(alert->message(), std::optional<std::string>("注册成功"));
  EXPECT_EQ(alert->preferredStyle(), ui::AlertControllerStyle::Alert);
  ASSERT_EQ(alert->actions().size(), 2u);
  EXPECT_EQ(alert->actions()[0]->title(), "确定");
  EXPECT_EQ(alert->actions()[0]->style(), ui::AlertActionStyle::Default);
  EXPECT_EQ(alert->actions()[1]->title(), "取消");
  EXPECT_EQ(alert->actions()[1]->style(), ui::AlertActionStyle::Cancel);
  // Run by hand and in reverse order, so the recorded list proves that each handler belongs to its
  // own action and was not swapped with the other.
  alert->actions()[1]->handler()(alert->actions()[1]);
  alert->actions()[0]->handler()(alert->actions()[0]);
  EXPECT_EQ(ran, (std::vector<std::string>{"cancel", "ok"}));
}

// Needs a state without a key window, so a test that shows one has to put it away again. Callers
// must be ready for a null label.
TEST(CommonMethod, NoKeyWindowNoToast) { EXPECT_EQ(CommonMethod::creatToastView("x"), nullptr); }

}  // namespace
