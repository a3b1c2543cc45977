// The shared sign-out roads with the old generation's choices: the sign-in
// flag read on the caller's queue, the transfer screen's mode left before the
// backup's finish time is set, no link alert. The steps are recorded in
// order; the old store carries the session's flags.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/store/SignOutRoads.h"
#include "common/store/UserPathManager.h"
#include "platform/foundation/File.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/security/Trust.h"
#include "platform/webkit/WebView.h"
#include "tests/oldgen/request/OldRequestFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestServer.h"
#include "tests/support/WebPages.h"

namespace {

// The tests run the shared sign-out roads against steps that mostly just write their name into a
// list, so the order of a road can be compared as text. A road does part of its work at once, part
// on the main queue and part after a delay; the tests therefore drain the run loop, advance the
// clock and drain again. The later tests leave staged files, connections, a passed certificate
// chain and page data behind, run each ending road and look for what remains. The store is shared
// by the rounds of a test, so the sign-in flag is set again before each road.
class RecordingSteps : public SignOutSteps {
 public:
  RecordingSteps(KMData& store, bool backupPausedByUser, bool finishTimeFirst)
      : canceled_(backupPausedByUser), store_(store), finishTimeFirst_(finishTimeFirst) {}

  // Returns a copy made under the lock, so a test can compare it while the road may still add
  // steps.
  std::vector<std::string> calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }

  DataStoreCore& store() override { return store_; }
  std::shared_ptr<cd::ManagedObjectContext> treeContext() override { return nullptr; }
  void saveTree() override {}
  void stopDetailPlayers() override { add("players"); }
  void cancelPartUploads() override { add("cancelPartUploads"); }
  std::shared_ptr<DocUpload> uploadInFlight() override { return nullptr; }
  void pausePreview() override { add("pausePreview"); }
  bool backupIsCanceled() override { return canceled_; }
  // Pausing marks the backup as cancelled, as a user's own pause would. A road must therefore read
  // backupIsCanceled before this call to know which of the two it was.
  void backupPause() override {
    canceled_ = true;
    add("backupPause");
  }
  void setBackupCanceled(bool canceled) override {
    canceled_ = canceled;
    add(canceled ? "backupCanceled YES" : "backupCanceled NO");
  }
  void recountBackupLeft() override { add("recount"); }
  void changeFinishTimeWhenLogout() override { add("finishTime"); }
  void savePhotoInfoToFile() override { add("savePhotoInfo"); }
  void leaveMultiSelection() override { add("initMode NO"); }
  void presentSignIn(bool hideLoginInfo) override { add(hideLoginInfo ? "signIn YES" : "signIn NO"); }
  void removeLockPattern() override { add("lockRemoved"); }
  void clearCache() override { add("clearCache"); }
  void clearAllInfo() override { add("clearAllInfo"); }
  void clearDocPhotoAutoUpload() override { add("clearBackupRows"); }
  // Records the flag as it stands at the moment of saving, which shows whether the session had
  // ended before the file was written.
  bool saveDataToFile() override {
    add(store_.sFlagIsLogin() ? "save signed in" : "save signed out");
    return true;
  }
  // Chooses between the two orders: true puts "finishTime" before "initMode NO", false puts it
  // after.
  bool finishTimeBeforeMultiSelection() const override { return finishTimeFirst_; }
  // Ends the acknowledgement at once, so the final save follows in the same drain instead of
  // waiting for someone to answer.
  void acknowledgeErase(std::function<void()> ended) override {
    add("acknowledge");
    ended();
  }
  std::shared_ptr<DocDownload> takeDownloadInFlight() override { return nullptr; }
  // Runs the callback immediately and ignores its result, so no work waits for resume data here.
  void onResumeData(std::function<bool()> keep) override { keep(); }
  void keepResumeDataOfDownload(const std::shared_ptr<DocDownload>&, const std::optional<ns::Data>&,
                                const std::string&) override {}
  std::string storageHostOf(const std::shared_ptr<ns::URLSessionDownloadTask>&) override { return {}; }

  // Open to the tests, which compare it with its starting value after the clean-up.
  bool canceled_;

 private:
  // The lock lets steps be recorded from a thread other than the one reading the list.
  void add(std::string call) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
  }
  KMData& store_;
  bool finishTimeFirst_;
  mutable std::mutex mutex_;
  std::vector<std::string> calls_;
};

class SharedSignOutRoads : public OldRequestFixture {};

// Every road that ends the session, the settings' sign-out among them.
struct EndingRoad {
  const char* name;
  std::function<void(const std::shared_ptr<RecordingSteps>&)> run;
};
// The last road works on the store directly and ignores the steps it is given, so its result shows
// in the store and not in the recorded calls. It holds the store by reference, which must outlive
// the list.
std::vector<EndingRoad> endingRoads(KMData& store) {
  return {
      {"the device's sign-out", [](const auto& steps) { SignOutRoads::invalidDeviceAndLogout(steps, true); }},
      {"the refused session", [](const auto& steps) { SignOutRoads::handleWithIPDisabled(steps); }},
      {"the sign-out that keeps the local data",
       [](const auto& steps) { SignOutRoads::handleWithLogoutWithoutClearCache(steps); }},
      {"the settings' sign-out", [&store](const auto&) { SignOutRoads::endSession(store); }},
  };
}

TEST_F(SharedSignOutRoads, TheDeviceSignOutRunsInTheOldOrderAndEndsTheSessionAfterTheAcknowledgement) {
  // cleanUp lists just the steps that follow the two common first ones, up to but not including
  // the acknowledgement.
  struct Case {
    const char* name;
    bool backupPausedByUser;
    bool finishTimeFirst;
    std::vector<std::string> cleanUp;
  };
  // A running backup is paused, set back to not cancelled, recounted and its photo information
  // saved. One the user had paused skips those three steps after "backupPause", since its
  // cancelled state has to stay.
  const std::vector<Case> cases = {
      {"running backup, old order", false, false,
       {"backupPause", "backupCanceled NO", "recount", "savePhotoInfo", "initMode NO", "finishTime", "clearCache",
        "signIn YES", "lockRemoved", "clearAllInfo"}},
      {"backup paused by the user", true, false,
       {"backupPause", "initMode NO", "finishTime", "clearCache", "signIn YES", "lockRemoved", "clearAllInfo"}},
      {"finish time first", false, true,
       {"backupPause", "backupCanceled NO", "recount", "savePhotoInfo", "finishTime", "initMode NO", "clearCache",
        "signIn YES", "lockRemoved", "clearAllInfo"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store().setSFlagIsLogin(true);
    store().setSPassCode(std::string("1234"));
    auto steps = std::make_shared<RecordingSteps>(store(), c.backupPausedByUser, c.finishTimeFirst);
    SignOutRoads::invalidDeviceAndLogout(steps, true);
    const std::vector<std::string> first{"cancelPartUploads", "pausePreview"};
    EXPECT_EQ(steps->calls(), first) << "the first step runs before the call returns on the main queue";
    ns::RunLoop::main().drain();
    std::vector<std::string> expected = first;
    expected.insert(expected.end(), c.cleanUp.begin(), c.cleanUp.end());
    EXPECT_EQ(steps->calls(), expected);
    EXPECT_TRUE(store().sFlagIsLogin()) << "the flag stays until the acknowledgement has ended";
    // For a running backup the value goes false, true on the pause, then false again; for a paused
    // one it stays true throughout.
    EXPECT_TRUE(steps->canceled_ == c.backupPausedByUser);

    // The acknowledgement waits on a delay. After 0.55 seconds nothing new may have run, and after
    // 0.65 in total it must have, which pins the delay between the two.
    ns::Clock::advance(0.55);
    ns::RunLoop::main().drain();
    EXPECT_EQ(steps->calls(), expected);
    ns::Clock::advance(0.1);
    ns::RunLoop::main().drain();
    // The flag is cleared before the save, so the file is written as signed out. Saved the other
    // way round, it would still say signed in.
    expected.insert(expected.end(), {"acknowledge", "save signed out"});
    EXPECT_EQ(steps->calls(), expected);
    EXPECT_FALSE(store().sFlagIsLogin());
    EXPECT_EQ(store().sPassCode(), std::string());
  }
}

TEST_F(SharedSignOutRoads, TheFlagIsReadOnTheCallersQueue) {
  // Signed out: nothing at all, from any queue.
  store().setSFlagIsLogin(false);
  auto idle = std::make_shared<RecordingSteps>(store(), false, false);
  // Joining makes sure the call has returned before the main queue is drained. Without it the
  // drain could come too early and the empty list would prove nothing.
  std::thread([idle] { SignOutRoads::invalidDeviceAndLogout(idle, true); }).join();
  ns::RunLoop::main().drain();
  // Moves past the delay as well, so a late acknowledgement would also be noticed.
  ns::Clock::advance(1);
  ns::RunLoop::main().drain();
  EXPECT_TRUE(idle->calls().empty());

  // Signed in when called off the main queue: the road is queued whole and
  // runs even though the flag went meanwhile.
  store().setSFlagIsLogin(true);
  auto steps = std::make_shared<RecordingSteps>(store(), false, false);
  std::thread([steps] { SignOutRoads::invalidDeviceAndLogout(steps, true); }).join();
  EXPECT_TRUE(steps->calls().empty()) << "nothing runs on the calling queue";
  // Cleared after the call but before the queued road runs. A road that read the flag again on the
  // main queue would stop here and record nothing.
  store().setSFlagIsLogin(false);
  ns::RunLoop::main().drain();
  ASSERT_FALSE(steps->calls().empty());
  EXPECT_EQ(steps->calls().front(), "cancelPartUploads");
  EXPECT_EQ(steps->calls().back(), "clearAllInfo");
  ns::Clock::advance(1);
  ns::RunLoop::main().drain();
  // The delayed end also runs, although the session was already marked as signed out.
  EXPECT_EQ(steps->calls().back(), "save signed out");
}

// Every road that ends the session leaves nothing an upload staged for the
// account: no part cut for the storage, no picture exported for an upload
// or a backup (a later start cuts and exports afresh).
TEST_F(SharedSignOutRoads, NoRoadLeavesAStagedUploadFile) {
  corvane::test::TempDir home;
  // The home must be set before the folders below are asked for, because their paths are kept for
  // the whole test.
  ns::Sandbox::setHome(home.path());
  using Paths = UserPathManager<StoreGeneration::New>;
  // Forced creation makes the folders exist for the writes. They must also survive the road, since
  // is_empty throws on a path that is missing.
  const std::vector<std::string> folders = {Paths::getFileUploadTempURLWithForceCreate(true).path(),
                                            Paths::getImageUploadTempURLWithForceCreate(true).path(),
                                            Paths::getImageAutoUploadTempURLWithForceCreate(true).path()};
  const std::vector<EndingRoad> roads = endingRoads(store());
  for (const EndingRoad& road : roads) {
    SCOPED_TRACE(road.name);
    // Written anew for each road, because the one before has emptied the folders and would
    // otherwise make this round pass for nothing.
    for (const std::string& folder : folders)
      ASSERT_TRUE(ns::File::writeAtomically(folder + "/ABC.MOV", std::string_view("a part of five MiB")));
    store().setSFlagIsLogin(true);
    road.run(std::make_shared<RecordingSteps>(store(), false, false));
    ns::RunLoop::main().drain();
    // Well past the delay of the device's sign-out, so one wait serves all the roads.
    ns::Clock::advance(1.5);
    ns::RunLoop::main().drain();
    EXPECT_FALSE(store().sFlagIsLogin());
    for (const std::string& folder : folders) EXPECT_TRUE(std::filesystem::is_empty(folder)) << folder;
  }
}

// Every road that ends the session leaves no connection the last account's
// requests kept for the next account's: the request after it comes on a
// connection of its own.
TEST_F(SharedSignOutRoads, NoRoadLeavesAKeptConnectionForTheNextAccount) {
  corvane::test::TestServerOptions options;
  // The server has to leave connections open, or each request would open a new one and the counts
  // would not tell reuse from clearing.
  options.keepsConnections = true;
  corvane::test::TestServer server(options);
  server.onPath("/ping", "", [](const corvane::test::ServerRequest&, corvane::test::ServerResponse& r) {
    r.text("ok", "text/plain");
  });
  // Builds a new session for each request, so a reused connection must have been kept outside the
  // session that opened it.
  auto send = [&] {
    std::optional<long> status;
    auto session = ns::URLSession::sessionWithConfiguration(ns::URLSessionConfiguration::defaultSessionConfiguration());
    session
        ->dataTaskWithRequest_completionHandler(
            ns::URLRequest(server.urlForPath("/ping")),
            [&](std::optional<ns::Data>, ns::URLResponsePtr response, ns::ErrorPtr) {
              auto http = std::dynamic_pointer_cast<ns::HTTPURLResponse>(response);
              // A failed request gives status 0 instead of none, so the wait still ends and the
              // comparison with 200 reports it.
              status = http ? http->statusCode() : 0;
            })
        ->resume();
    ns::RunLoop::main().runUntil([&] { return status.has_value(); });
    EXPECT_EQ(status, 200L);
  };
  send();
  send();
  ASSERT_EQ(server.connectionCount(), 1u) << "a later session rides the kept connection";
  // A server's chain that passed is kept too; the next account's is judged afresh.
  sec::TrustStore anchors;
  const auto ca = corvane::test::makeCA("Sign-out Root");
  corvane::test::CertificateSpec spec;
  spec.dnsNames = {"localhost"};
  const auto leaf = corvane::test::makeLeaf(ca, spec);
  // Makes the test's own root an anchor, so the leaf for "localhost" passes. Without it there
  // would be no passed chain to keep.
  anchors.setSystemAnchorsForTesting(std::vector<sec::Certificate>{*sec::Certificate::fromDER(ca.certificateDer())});
  const sec::Trust trust({*sec::Certificate::fromDER(leaf.certificateDer())}, "localhost");
  // Returns how many chain verifications one evaluation caused: 0 when the kept result was used, 1
  // when the chain was checked again.
  auto verifiedAnew = [&] {
    const auto before = sec::Trust::chainVerificationsForTesting();
    EXPECT_TRUE(trust.evaluate(anchors).proceed());
    return sec::Trust::chainVerificationsForTesting() - before;
  };
  for (const EndingRoad& road : endingRoads(store())) {
    SCOPED_TRACE(road.name);
    // Fills the cache, and its count does not matter: the first round verifies, while later rounds
    // find the result the previous one left. The next call must then give 0.
    verifiedAnew();
    ASSERT_EQ(verifiedAnew(), 0u) << "a chain that passed is kept";
    // The count grows over all rounds, so the road is judged by the difference: exactly one more
    // connection for the first request, none for the second.
    const std::size_t before = server.connectionCount();
    store().setSFlagIsLogin(true);
    road.run(std::make_shared<RecordingSteps>(store(), false, false));
    ns::RunLoop::main().drain();
    ns::Clock::advance(1.5);
    ns::RunLoop::main().drain();
    send();
    EXPECT_EQ(server.connectionCount(), before + 1) << "the next account's request made its own connection";
    send();
    EXPECT_EQ(server.connectionCount(), before + 1) << "which its next session rides";
    EXPECT_EQ(verifiedAnew(), 1u) << "the next account's server is judged afresh";
  }
}

// Every road that ends the session leaves nothing of the last account's
// pages for the next: what an outside page stored in the browser (local
// storage, a database), the script its renderer keeps cached (the page a
// view left is kept for the next view), and the state of a shared worker a
// page still shown runs; the next page of that origin finds none of it.
TEST_F(SharedSignOutRoads, NoRoadLeavesThePagesSiteDataForTheNextAccount) {
  corvane::test::runPagesInBrowser();
  corvane::test::TestServer site;
  site.onPath("/page", "", [](const corvane::test::ServerRequest&, corvane::test::ServerResponse& r) {
    r.text("<html><head><script src=\"/account.js\"></script></head><body>the outside page</body></html>", "text/html");
  });
  // The account's script, cached for an hour: which answer a page runs.
  int answered = 0;
  // Each request that reaches the server raises the number in the script. A page that shows an old
  // number ran a cached copy, and a new number means the script was fetched.
  site.onPath("/account.js", "", [&](const corvane::test::ServerRequest&, corvane::test::ServerResponse& r) {
    r.setHeader("Cache-Control", "max-age=3600");
    r.text("window.account = 'answer " + std::to_string(++answered) + "';", "text/javascript");
  });
  // The shared worker's site: a page of an origin whose worker runs is
  // never kept.
  corvane::test::TestServer workerSite;
  workerSite.onPath("/page", "", [](const corvane::test::ServerRequest&, corvane::test::ServerResponse& r) {
    r.text("<html><body>the outside page</body></html>", "text/html");
  });
  // The variable lives as long as the worker, across the pages that connect to it. "set
  // USER-A-SECRET" stores what follows the first four characters; other messages, such as "get",
  // leave it alone, and both are answered with the current value.
  workerSite.onPath("/shared.js", "", [](const corvane::test::ServerRequest&, corvane::test::ServerResponse& r) {
    r.text("var kept = 'none'; onconnect = function (e) { var port = e.ports[0];"
           " port.onmessage = function (m) { if (m.data.indexOf('set ') === 0) kept = m.data.slice(4);"
           " port.postMessage('secret=' + kept); }; };",
           "text/javascript");
  });
  // Returns once the page's text is there, so scripts run on the loaded page. The caller decides
  // how long the view lives.
  auto show = [&](corvane::test::TestServer& of) {
    auto view = wk::WebView::create({0, 0, 320, 480}, wk::WebViewConfiguration{nullptr, true});
    EXPECT_TRUE(view->loadRequest(of.urlForPath("/page")));
    corvane::test::waitForPageText(*view, "the outside page");
    return view;
  };
  // The script yields a promise, so its value is parked in window.told and read by a second
  // evaluation. Clearing it first keeps an earlier answer on the same page from being taken for
  // this one, and the trailing 0 gives the evaluation a plain result.
  auto tell = [](wk::WebView& view, const std::string& script) {
    std::optional<ns::Value> told;
    view.evaluateJavaScript_completionHandler("window.told = null; (" + script + ").then(function (v) { window.told = v; }); 0", nullptr);
    corvane::test::waitForPageCondition(view, "window.told !== null");
    view.evaluateJavaScript_completionHandler("window.told", [&](const ns::Value& v, const std::optional<ns::Error>&) { told = v; });
    ns::RunLoop::main().runUntil([&] { return told.has_value(); });
    return told->stringValue();
  };
  // A page of the site, gone once it told: its page is kept for the next.
  auto onThePage = [&](const std::string& script) { return tell(*show(site), script); };
  // Answers only after the transaction is complete and the database closed, so the data is really
  // stored and no open connection holds up its deletion.
  const std::string stores =
      "new Promise(function (done) { localStorage.setItem('account', 'the last one'); var open = indexedDB.open('d', 1);"
      " open.onupgradeneeded = function () { open.result.createObjectStore('s'); };"
      " open.onsuccess = function () { var t = open.result.transaction('s', 'readwrite'); t.objectStore('s').put('x', 'k');"
      " t.oncomplete = function () { open.result.close(); done('stored'); }; }; })";
  // Lists the databases instead of opening one, because opening "d" would create it and hide that
  // it had been removed. A missing item shows as "-".
  const std::string find =
      "indexedDB.databases().then(function (list) { return (localStorage.getItem('account') || '-') + '|' +"
      " (list.some(function (d) { return d.name === 'd'; }) ? 'database' : '-') + '|' + window.account; })";
  // The same script address and name lead pages of one origin to the same running worker. An error
  // answers "no worker", so the test fails on the text instead of waiting.
  auto worker = [](const std::string& said) {
    return "new Promise(function (done) { var w = new SharedWorker('/shared.js', 'w');"
           " w.port.onmessage = function (e) { done(e.data); }; w.onerror = function () { done('no worker'); };"
           " w.port.postMessage('" + said + "'); })";
  };
  const std::vector<EndingRoad> roads = endingRoads(store());
  for (const EndingRoad& road : roads) {
    SCOPED_TRACE(road.name);
    // Held through the road, so the worker still has a page and does not end by itself; the road
    // has to deal with it while it runs.
    auto shown = show(workerSite);
    ASSERT_EQ(tell(*shown, worker("set USER-A-SECRET")), "secret=USER-A-SECRET");
    ASSERT_EQ(onThePage(stores), "stored");
    // The page that went is kept, with the script its renderer cached.
    const std::string cached = "the last one|database|answer " + std::to_string(answered);
    ASSERT_EQ(onThePage(find), cached) << "the kept page runs the cached script";
    store().setSFlagIsLogin(true);
    road.run(std::make_shared<RecordingSteps>(store(), false, false));
    ns::RunLoop::main().drain();
    ns::Clock::advance(1.5);
    ns::RunLoop::main().drain();
    EXPECT_FALSE(store().sFlagIsLogin());
    // Built before the page is shown, because showing it raises the counter: after "answer 1" the
    // fresh page must show "answer 2", with both stores empty.
    const std::string fresh = "-|-|answer " + std::to_string(answered + 1);
    EXPECT_EQ(onThePage(find), fresh) << "the next account's page asks for the script";
    // A worker that had survived would answer with the secret; "none" is the starting value of a
    // new one.
    EXPECT_EQ(tell(*show(workerSite), worker("get")), "secret=none");
    // Let go only now, so the check above ran while the old page was still held.
    shown.reset();
  }
}

}  // namespace
