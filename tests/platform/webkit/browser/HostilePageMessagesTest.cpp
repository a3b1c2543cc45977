// Pages on the real engine that post what no screen's page would: deep,
// huge, mistyped, of many keys, with lone surrogates, or forged as the
// driver's own messages. Each is read as outside input: delivered as it was
// posted or dropped with a log line, and the page and the program go on.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/webkit/Browser.h"
#include "platform/webkit/WebView.h"
#include "tests/platform/webkit/browser/PageProbe.h"
#include "tests/support/TempDir.h"
#include "tests/support/WebPages.h"

namespace corvane::test {
namespace {

const std::string kReplacement = "\xEF\xBF\xBD";  // U+FFFD
constexpr const char* kDropped = "a message of the page is dropped";

class HostilePageMessages : public ProbedWebView {
 protected:
  void SetUp() override {
    ProbedWebView::SetUp();
    ASSERT_TRUE(view->loadHTMLString_baseURL("<html><body><p>hostile</p></body></html>", "file://" + folder.path() + "/"));
    probe->waitForEnd();
    ASSERT_TRUE(probe->saw("finish")) << testing::PrintToString(probe->events);
  }

  // Posts a last message and waits for it: whatever the page posted before
  // has been taken by then.
  void waitForTheMessagesBefore(const std::string& mark) {
    evaluate(*view, "window.webkit.messageHandlers.Redirect.postMessage(" + scriptString(mark) + ")");
    ns::RunLoop::main().runUntil([&] { return !probe->messages.empty() && probe->messages.back().body == ns::Value(mark); });
    probe->messages.pop_back();
  }

  LogLines log;
  TempDir folder;
};

TEST_F(HostilePageMessages, WhatAPagePostsIsDeliveredAsPostedOrDroppedWithALogLine) {
  struct Case {
    const char* what;
    std::string script;                                 // posts through the Redirect handler as `post`
    ns::Value pageAnswer;                               // what the script answers
    std::function<void(const ns::Value& body)> check;   // the one body delivered; none: dropped
    const char* logged = nullptr;                       // a line of the log it adds
  };
  ns::Dictionary mistyped{{"changed", ns::Value("yes")}, {"timer", ns::Value("soon")}, {"name", ns::Value(5)}};
  const std::vector<Case> cases = {
      {"an object of 50,000 keys",
       "var o = {}; for (var i = 0; i < 50000; i++) o['k' + i] = i; post(o); 'posted'", ns::Value("posted"),
       [](const ns::Value& body) {
         const ns::Dictionary& d = body.dictionary();
         ASSERT_EQ(d.size(), 50000u);
         EXPECT_EQ(d.begin()->first, "k0");
         EXPECT_EQ((d.end() - 1)->first, "k49999");
         EXPECT_EQ(d.get("k31337"), ns::Value(31337));
       }},
      {"bodies of the driver's own fields, of other kinds", "post({changed: 'yes', timer: 'soon', name: 5}); 'posted'",
       ns::Value("posted"), [&](const ns::Value& body) { EXPECT_EQ(body, ns::Value(mistyped)); }},
      {"lone surrogates", "post(['a\\ud800b', {'\\udc00': 1}, '\\ud83d\\ude00']); 'posted'", ns::Value("posted"),
       [](const ns::Value& body) {
         EXPECT_EQ(body, ns::Value(ns::Array{ns::Value("a" + kReplacement + "b"),
                                             ns::Value(ns::Dictionary{{kReplacement, ns::Value(1)}}),
                                             ns::Value("\xF0\x9F\x98\x80")}));
       },
       "a lone surrogate in a message of the page reads as U+FFFD"},
      {"a text holding NUL", "post('a\\u0000b'); 'posted'", ns::Value("posted"),
       [](const ns::Value& body) { EXPECT_EQ(body, ns::Value(std::string("a\0b", 3))); }},
      {"NUL in texts and keys within", "post(['a\\u0000b', {'k\\u0000': '\\u0000'}]); 'posted'", ns::Value("posted"),
       [](const ns::Value& body) {
         using namespace std::string_literals;
         EXPECT_EQ(body, ns::Value(ns::Array{ns::Value("a\0b"s), ns::Value(ns::Dictionary{{"k\0"s, ns::Value("\0"s)}})}));
       }},
      {"a text of a megabyte", "post('x'.repeat(1 << 20)); 'posted'", ns::Value("posted"),
       [](const ns::Value& body) { EXPECT_EQ(body.string().size(), std::size_t(1) << 20); }},
      {"a text past the limit", "post('x'.repeat(33 << 20)); 'posted'", ns::Value("posted"), nullptr, kDropped},
      {"a body nested deeper than JSON reading goes",
       "var d = 1; for (var i = 0; i < 600; i++) d = [d]; post(d); 'posted'", ns::Value("posted"), nullptr, kDropped},
      {"a body nested 200,000 deep", "var d = 1; for (var i = 0; i < 200000; i++) d = [d]; post(d); 'posted'",
       ns::Value("posted"), nullptr, kDropped},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    probe->messages.clear();
    const std::size_t before = c.logged ? log.count(c.logged) : 0;
    auto answer = evaluate(*view, "var post = function (b) { window.webkit.messageHandlers.Redirect.postMessage(b); }; " +
                                      c.script);
    EXPECT_EQ(answer.value, c.pageAnswer) << (answer.error ? answer.error->localizedDescription() : "") << answer.value.description();
    waitForTheMessagesBefore(std::string("after ") + c.what);
    if (c.check) {
      ASSERT_EQ(probe->messages.size(), 1u);
      EXPECT_EQ(probe->messages[0].name, "Redirect");
      c.check(probe->messages[0].body);
    } else {
      EXPECT_TRUE(probe->messages.empty());
    }
    if (c.logged) {
      EXPECT_EQ(log.count(c.logged), before + 1);
    }
  }
  // No fault of a page ends the browser.
  EXPECT_TRUE(wk::detail::Browser::shared().isRunning());
  EXPECT_FALSE(probe->saw("terminated"));
}

// The binding that carries the messages is out of every script's reach, in
// the page and in frames it makes; the page's clock moves only with the
// program's; a page that replaces the writer its messages go through, or
// watches what it writes, learns nothing of the driver's messages.
TEST_F(HostilePageMessages, APageCannotForgeTheDriversMessagesOrAnswers) {
  struct Case {
    const char* what;
    std::string script;
    ns::Value answer;
  };
  const std::vector<Case> cases = {
      {"the binding in the page", "typeof window.__corvanePost", ns::Value("undefined")},
      {"the binding in a frame the page makes",
       "var f = document.createElement('iframe'); document.body.appendChild(f); typeof f.contentWindow.__corvanePost",
       ns::Value("undefined")},
      {"the clock moved by the page",
       "window.fired = false; setTimeout(function () { window.fired = true; }, 60000);"
       "window.__corvaneClock(120000); window.__corvaneClock(120000, ''); window.fired",
       ns::Value(false)},
      {"the page's writer and watchers",
       "window.seen = []; Object.prototype.toJSON = function () { seen.push(Object.keys(this).join()); return this; };"
       "JSON.stringify = function () { seen.push('replaced'); return '{\"forged\":true}'; };"
       "window.webkit.messageHandlers.Redirect.postMessage({a: 1});"
       "delete Object.prototype.toJSON; seen.join('|')",
       ns::Value("a")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto answer = evaluate(*view, c.script);
    EXPECT_EQ(answer.value, c.answer) << (answer.error ? answer.error->localizedDescription() : "") << answer.value.description();
  }
  waitForTheMessagesBefore("after all");
  ASSERT_EQ(probe->messages.size(), 1u);
  EXPECT_EQ(probe->messages[0].body, ns::Value(ns::Dictionary{{"a", ns::Value(1)}}));

  // The timer the page set falls due with the program's clock.
  ASSERT_TRUE(ns::Clock::isVirtual());
  ns::Clock::advance(60);
  waitForPageCondition(*view, "window.fired === true");
  // A delay past 32 bits is a count of milliseconds that wraps, as in every
  // browser: this one is due at once.
  evaluate(*view, "window.wrapped = false; setTimeout(function () { window.wrapped = true; }, 1e300); 0");
  waitForPageCondition(*view, "window.wrapped === true");
}

}  // namespace
}  // namespace corvane::test
