// A view's load asks for its page with a cache policy: the policy that takes
// kept data is answered from what an earlier such load of the address kept,
// and the server is asked nothing; every other policy asks the server. The
// page reads its own address from the kept answer too, in parts as a
// media's player asks. What the site data's removal takes is asked again.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URLRequest.h"
#include "platform/webkit/HTTPCookieStorage.h"
#include "platform/webkit/WebView.h"
#include "platform/webkit/WebsiteDataStore.h"
#include "tests/platform/webkit/browser/PageProbe.h"
#include "tests/support/TestServer.h"
#include "tests/support/WebPages.h"

namespace corvane::test {
namespace {

class KeptAnswers : public ProbedWebView {
 protected:
  void SetUp() override {
    ProbedWebView::SetUp();
    for (const char* path : {"/protocol", "/reload", "/kept", "/forbidden", "/removed", "/only-kept", "/cookie"})
      server.onPath(path, "", [this, path](const ServerRequest&, ServerResponse& r) {
        r.text("<html><body>page " + std::string(path) + " answer " + std::to_string(++answers) + "</body></html>",
               "text/html");
        if (std::string(path) == "/forbidden") r.headers.emplace_back("Cache-Control", "no-store");
        if (std::string(path) == "/cookie") r.headers.emplace_back("Set-Cookie", "visit=" + std::to_string(answers.load()));
      });
  }
  // Loads the address with the policy; the events of the load.
  std::vector<std::string> load(const std::string& path, ns::URLRequestCachePolicy policy) {
    probe->events.clear();
    EXPECT_TRUE(view->loadRequest(ns::URLRequest::requestWithURL_cachePolicy_timeoutInterval(server.urlForPath(path),
                                                                                             policy, 30)));
    probe->waitForEnd();
    return probe->events;
  }
  std::size_t asked(const std::string& path) const { return server.requestsFor(path).size(); }

  TestServer server;
  std::atomic<int> answers{0};
};

TEST_F(KeptAnswers, OnlyTheLoadThatTakesKeptDataIsAnsweredFromWhatAnEarlierOneKept) {
  struct Case {
    const char* path;
    ns::URLRequestCachePolicy policy;
    bool secondAsks;
  };
  for (const Case c : {Case{"/protocol", ns::NSURLRequestUseProtocolCachePolicy, true},
                       Case{"/reload", ns::NSURLRequestReloadIgnoringLocalCacheData, true},
                       Case{"/kept", ns::NSURLRequestReturnCacheDataElseLoad, false},
                       Case{"/forbidden", ns::NSURLRequestReturnCacheDataElseLoad, true}}) {
    SCOPED_TRACE(c.path);
    const auto first = load(c.path, c.policy);
    ASSERT_NE(std::find(first.begin(), first.end(), "finish"), first.end()) << testing::PrintToString(first);
    const std::string firstText = evaluate(*view, "document.body.textContent").value.stringValue();
    EXPECT_EQ(asked(c.path), 1u);
    const auto second = load(c.path, c.policy);
    ASSERT_NE(std::find(second.begin(), second.end(), "finish"), second.end()) << testing::PrintToString(second);
    EXPECT_EQ(asked(c.path), c.secondAsks ? 2u : 1u);
    const std::string secondText = evaluate(*view, "document.body.textContent").value.stringValue();
    if (c.secondAsks)
      EXPECT_NE(secondText, firstText);
    else
      EXPECT_EQ(secondText, firstText) << "the kept answer is the page";
  }
  // The page made of the kept answer reads its own address from it, in
  // parts, asking the server nothing.
  load("/kept", ns::NSURLRequestReturnCacheDataElseLoad);
  const std::string read = "fetch(location.href, {headers: {Range: 'bytes=0-5'}}).then(function (r) {"
                           "  return r.text().then(function (t) { window.told = r.status + ' ' + t; }); });"
                           "window.told = null; 0";
  ASSERT_FALSE(evaluate(*view, read).error);
  waitForPageCondition(*view, "window.told !== null");
  EXPECT_EQ(evaluate(*view, "window.told").value.stringValue(), "206 <html>");
  EXPECT_EQ(asked("/kept"), 1u);
  // A load that only takes kept data finds none at first, and fails asking
  // nothing; once kept, it shows it.
  const auto none = load("/only-kept", ns::NSURLRequestReturnCacheDataDontLoad);
  EXPECT_EQ(asked("/only-kept"), 0u);
  ASSERT_TRUE(probe->lastError);
  EXPECT_EQ(probe->lastError->code(), ns::NSURLErrorResourceUnavailable) << testing::PrintToString(none);
  load("/only-kept", ns::NSURLRequestReturnCacheDataElseLoad);
  const auto kept = load("/only-kept", ns::NSURLRequestReturnCacheDataDontLoad);
  EXPECT_NE(std::find(kept.begin(), kept.end(), "finish"), kept.end()) << testing::PrintToString(kept);
  EXPECT_EQ(asked("/only-kept"), 1u);
}

// The cookie an answer set came with it once: a cookie the program removed
// since is not set again by the kept answer.
TEST_F(KeptAnswers, AKeptAnswerSetsNoCookieAgain) {
  auto& storage = wk::HTTPCookieStorage::sharedHTTPCookieStorage();
  const auto visits = [&] {
    std::vector<wk::HTTPCookie> found;
    for (const auto& c : storage.cookies())
      if (c.name == "visit") found.push_back(c);
    return found;
  };
  load("/cookie", ns::NSURLRequestReturnCacheDataElseLoad);
  ASSERT_EQ(visits().size(), 1u);
  storage.deleteCookie(visits().front());
  const auto again = load("/cookie", ns::NSURLRequestReturnCacheDataElseLoad);
  EXPECT_NE(std::find(again.begin(), again.end(), "finish"), again.end()) << testing::PrintToString(again);
  EXPECT_EQ(asked("/cookie"), 1u);
  EXPECT_TRUE(visits().empty());
}

TEST_F(KeptAnswers, WhatTheSiteDataRemovalTookIsAskedAgain) {
  load("/removed", ns::NSURLRequestReturnCacheDataElseLoad);
  load("/removed", ns::NSURLRequestReturnCacheDataElseLoad);
  ASSERT_EQ(asked("/removed"), 1u);
  bool removed = false;
  wk::WebsiteDataStore::defaultDataStore().removeAllWebsiteData([&] { removed = true; });
  ns::RunLoop::main().runUntil([&] { return removed; });
  const auto again = load("/removed", ns::NSURLRequestReturnCacheDataElseLoad);
  EXPECT_NE(std::find(again.begin(), again.end(), "finish"), again.end()) << testing::PrintToString(again);
  EXPECT_EQ(asked("/removed"), 2u);
}

}  // namespace
}  // namespace corvane::test
