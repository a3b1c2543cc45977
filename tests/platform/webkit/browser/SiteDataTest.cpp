// What pages stored in the browser beside cookies (local and session
// storage, databases, caches) goes when the site data is removed: a new
// view on the same origin, and a page still shown, find none of it, and
// pages load again once it has gone. A page that cannot answer holds
// neither the removal nor the next view.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/RunLoop.h"
#include "platform/webkit/Browser.h"
#include "platform/webkit/PageDriverParts.h"
#include "platform/webkit/WebView.h"
#include "platform/webkit/WebsiteDataStore.h"
#include "tests/platform/webkit/browser/PageProbe.h"
#include "tests/support/LogLines.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestServer.h"
#include "tests/support/WebPages.h"

namespace corvane::test {
namespace {

// Stores a value in each kind of site data, and tells what it finds:
// "local|session|database|cache", each the value or "-".
constexpr const char* kStore =
    "new Promise(function (done) {"
    "  localStorage.setItem('k', 'local'); sessionStorage.setItem('k', 'session');"
    "  var open = indexedDB.open('d', 1);"
    "  open.onupgradeneeded = function () { open.result.createObjectStore('s'); };"
    "  open.onsuccess = function () { var t = open.result.transaction('s', 'readwrite');"
    "    t.objectStore('s').put('database', 'k'); t.oncomplete = function () { open.result.close();"
    "      caches.open('c').then(function (c) { return c.put('/kept', new Response('cache')); }).then(done, done); }; };"
    "}).then(function () { return 'stored'; })";
constexpr const char* kFind =
    "new Promise(function (done) {"
    "  var found = [localStorage.getItem('k') || '-', sessionStorage.getItem('k') || '-'];"
    "  indexedDB.databases().then(function (list) {"
    "    if (!list.some(function (d) { return d.name === 'd'; })) return '-';"
    "    return new Promise(function (got) { var open = indexedDB.open('d', 1);"
    "      open.onupgradeneeded = function () { open.result.createObjectStore('s'); };"
    "      open.onsuccess = function () { var r = open.result.transaction('s').objectStore('s').get('k');"
    "        r.onsuccess = function () { got(r.result || '-'); open.result.close(); }; }; });"
    "  }).then(function (database) { found.push(database); return caches.has('c'); })"
    "  .then(function (has) { return has ? caches.open('c').then(function (c) { return c.match('/kept'); }) : null; })"
    "  .then(function (r) { return r ? r.text() : '-'; }).then(function (cache) { found.push(cache); done(found.join('|')); });"
    "})";

class SiteData : public ProbedWebView {
 protected:
  void SetUp() override {
    ProbedWebView::SetUp();
    server.onPath("/page", "", [](const ServerRequest&, ServerResponse& r) {
      r.text("<html><body>the page</body></html>", "text/html");
    });
  }
  void load(wk::WebView& on, PageProbe& its) {
    its.events.clear();
    ASSERT_TRUE(on.loadRequest(server.urlForPath("/page")));
    its.waitForEnd();
    ASSERT_TRUE(its.saw("finish")) << testing::PrintToString(its.events);
  }
  std::string run(wk::WebView& on, const std::string& script) {
    auto answer = evaluate(on, "window.told = null; (" + script + ").then(function (v) { window.told = v; }); 0");
    EXPECT_FALSE(answer.error) << answer.error->localizedDescription();
    waitForPageCondition(on, "window.told !== null");
    return evaluate(on, "window.told").value.stringValue();
  }

  TestServer server;
};

TEST_F(SiteData, WhatPagesStoredGoesForANewViewAndForAPageStillShown) {
  load(*view, *probe);
  ASSERT_EQ(run(*view, kStore), "stored");
  ASSERT_EQ(run(*view, kFind), "local|session|database|cache");
  // Another view of the same origin finds what the first stored, but the
  // session's storage, which is its page's own.
  auto otherProbe = std::make_shared<PageProbe>();
  auto other = wk::WebView::create({0, 0, 320, 480}, wk::WebViewConfiguration{nullptr, true});
  other->setNavigationDelegate(otherProbe);
  load(*other, *otherProbe);
  ASSERT_EQ(run(*other, kFind), "local|-|database|cache");

  bool removed = false;
  wk::WebsiteDataStore::defaultDataStore().removeAllWebsiteData([&] { removed = true; });
  EXPECT_FALSE(removed) << "the completion runs on a later turn";
  ns::RunLoop::main().runUntil([&] { return removed; });

  EXPECT_EQ(run(*view, kFind), "-|-|-|-") << "the page still shown";
  auto fresh = wk::WebView::create({0, 0, 320, 480}, wk::WebViewConfiguration{nullptr, true});
  auto freshProbe = std::make_shared<PageProbe>();
  fresh->setNavigationDelegate(freshProbe);
  load(*fresh, *freshProbe);
  EXPECT_EQ(run(*fresh, kFind), "-|-|-|-") << "a new view";

  // Removing again while a load begins: the load waits for it, then runs.
  ASSERT_EQ(run(*fresh, kStore), "stored");
  removed = false;
  wk::WebsiteDataStore::defaultDataStore().removeAllWebsiteData([&] { removed = true; });
  load(*other, *otherProbe);
  EXPECT_TRUE(removed);
  EXPECT_EQ(run(*other, kFind), "-|-|-|-");

  // With no page shown, the data goes before the next page loads anything.
  ASSERT_EQ(run(*other, kStore), "stored");
  view.reset();
  other.reset();
  fresh.reset();
  ns::RunLoop::main().drain();
  removed = false;
  wk::WebsiteDataStore::defaultDataStore().removeAllWebsiteData([&] { removed = true; });
  ns::RunLoop::main().drain();
  auto next = wk::WebView::create({0, 0, 320, 480}, wk::WebViewConfiguration{nullptr, true});
  auto nextProbe = std::make_shared<PageProbe>();
  next->setNavigationDelegate(nextProbe);
  load(*next, *nextProbe);
  EXPECT_TRUE(removed);
  EXPECT_EQ(run(*next, kFind), "-|-|-|-");
}

// A page whose script holds its thread (here a synchronous request the
// server holds) answers nothing until it lets go: the removal ends without
// it, the next view loads meanwhile, and the held page's session storage
// goes as soon as its script lets it, before anything it is asked later.
TEST_F(SiteData, APageHeldByItsScriptHoldsNeitherTheRemovalNorTheNextView) {
  server.onPath("/held", "", [](const ServerRequest&, ServerResponse& r) { r.text("freed", "text/plain"); });
  auto hold = server.hold("/held");
  load(*view, *probe);
  ASSERT_EQ(run(*view, kStore), "stored");
  evaluate(*view, "setTimeout(function () { var x = new XMLHttpRequest(); x.open('GET', '/held', false); x.send();"
                  " window.freed = x.responseText; }, 0); 0");
  ASSERT_TRUE(hold.runMainUntilHeld(1));
  bool answered = false;
  view->evaluateJavaScript_completionHandler("1", [&](const ns::Value&, const std::optional<ns::Error>&) { answered = true; });

  bool removed = false;
  wk::WebsiteDataStore::defaultDataStore().removeAllWebsiteData([&] { removed = true; });
  ns::RunLoop::main().runUntil([&] { return removed || answered; });
  EXPECT_TRUE(removed);
  EXPECT_FALSE(answered) << "the removal ended only once the page let go";

  // Another site's page: the held page's renderer is none of its.
  TempDir folder;
  auto next = wk::WebView::create({0, 0, 320, 480}, wk::WebViewConfiguration{nullptr, true});
  auto nextProbe = std::make_shared<PageProbe>();
  next->setNavigationDelegate(nextProbe);
  ASSERT_TRUE(next->loadHTMLString_baseURL("<title>next</title>", "file://" + folder.path() + "/"));
  nextProbe->waitForEnd();
  EXPECT_EQ(nextProbe->events.back(), "finish");
  EXPECT_EQ(next->title(), "next");
  EXPECT_FALSE(answered) << "the next view loaded only once the held page let go";

  hold.release();
  ns::RunLoop::main().runUntil([&] { return answered; });
  EXPECT_EQ(evaluate(*view, "String(window.freed)").value, ns::Value("freed"));
  EXPECT_EQ(run(*view, kFind), "-|-|-|-") << "the held page, once it let go";
}

// The page readied at launch begins its document while a removal begins (a
// sign-out right after launch): its document waits for the removal, and the
// removal ends without that page's answer, long before the page would be
// given up as out of reach. The page then loads, and the first view takes it.
TEST_F(SiteData, ARemovalAsTheReadiedPageBeginsItsDocumentEndsWithoutItsAnswer) {
  endRunningBrowser();
  TempDir package;
  SlowScriptPackage slow(package);
  LogLines log;
  wk::WebView::readyForFirstPage({"js/slow.js"});
  std::shared_ptr<wk::detail::PageDriver> readied;
  std::string readiedTarget;
  bool removed = false;
  ns::RunLoop::main().runUntil([&] {
    if (readied) return removed;
    auto page = wk::detail::targetRouter().readied.lock();
    if (!page) return true;
    // Its document is asked for, and has not come yet.
    if (!page->nav || !page->nav->leavingWatched || !page->nav->awaitingRequest) return false;
    readied = page;
    readiedTarget = page->targetId;
    wk::WebsiteDataStore::defaultDataStore().removeAllWebsiteData([&] { removed = true; });
    return false;
  });
  ASSERT_TRUE(readied) << "the readied page went before its document was asked for";
  EXPECT_EQ(log.count("did not answer once its scripts were ended"), 0u) << log.all();
  EXPECT_EQ(readied->state, wk::detail::PageDriver::State::Ready) << "the readied page was given up";


  ASSERT_TRUE(view->loadHTMLString_baseURL("<title>first</title>", "file://" + package.path() + "/"));
  probe->waitForEnd();
  EXPECT_EQ(view->title(), "first");
  nlohmann::json targets;
  ASSERT_TRUE(wk::detail::Browser::shared().sendAndWait("Target.getTargets", nlohmann::json::object(), "", &targets, 10));
  std::vector<std::string> shown;
  for (const auto& target : targets.value("targetInfos", nlohmann::json::array()))
    if (target.value("type", "") == "page" && target.value("title", "") == "first") shown.push_back(target.value("targetId", ""));
  EXPECT_EQ(shown, std::vector<std::string>{readiedTarget}) << "the first view shows its page in the readied one";
  EXPECT_EQ(log.count("did not answer once its scripts were ended"), 0u) << log.all();
}

}  // namespace
}  // namespace corvane::test
