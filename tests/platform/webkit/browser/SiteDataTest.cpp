// What pages stored in the browser beside cookies (local and session
// storage, databases, caches) goes when the site data is removed: a new
// view on the same origin, and a page still shown, find none of it, and
// pages load again once it has gone.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/webkit/WebView.h"
#include "platform/webkit/WebsiteDataStore.h"
#include "tests/platform/webkit/browser/PageProbe.h"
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

}  // namespace
}  // namespace corvane::test
