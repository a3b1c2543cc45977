// Background sessions: a task outlives its session object and the process;
// the next session object with the same identifier gets it, its events and
// then "all events delivered".
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "platform/foundation/File.h"
#include "platform/foundation/FileReadInterruption.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/URLSessionCore.h"
#include "tests/platform/foundation/URLLoadingTestSupport.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestServer.h"

using corvane::test::TempDir;
using corvane::test::TestServer;
using namespace urltest;

namespace {

const char* kIdentifier = "com.corvane.test.backgroundsession";

ns::URLSessionPtr backgroundSession(std::shared_ptr<DownloadRecorder> d) {
  auto config = ns::URLSessionConfiguration::backgroundSessionConfigurationWithIdentifier(kIdentifier);
  config.setTimeoutIntervalForRequest(300);
  return ns::URLSession::sessionWithConfiguration_delegate_delegateQueue(config, std::move(d), ns::DispatchQueue::main());
}

std::vector<ns::URLSessionDownloadTaskPtr> downloadsOf(const ns::URLSessionPtr& session) {
  std::atomic<bool> got{false};
  std::vector<ns::URLSessionDownloadTaskPtr> out;
  session->getTasksWithCompletionHandler(
      [&](std::vector<ns::URLSessionDataTaskPtr>, std::vector<ns::URLSessionUploadTaskPtr>,
          std::vector<ns::URLSessionDownloadTaskPtr> downloads) {
        out = std::move(downloads);
        got = true;
      });
  waitUntil([&] { return got.load(); });
  return out;
}

// "/parts/1" takes a PUT and answers with its ETag.
void takeParts(TestServer& server) {
  server.on("/parts/1", "", [](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
    out.setHeader("ETag", "\"part-1\"");
    out.text("stored");
  });
}

bool pending(const std::string& id) {
  auto ids = ns::URLSession::backgroundSessionIdentifiersWithPendingEvents();
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

// What a background session keeps lies in the home, and its identifier's
// session lives as long as the process: each test starts in a home of its
// own with no session of an earlier test, as a process of its own would.
class URLSessionBackgroundTest : public testing::Test {
 protected:
  void SetUp() override {
    ns::URLSession::simulateRelaunchForTesting();
    ns::Sandbox::setHome(home_.path());
  }
  void TearDown() override {
    ns::URLSession::simulateRelaunchForTesting();
    ns::Sandbox::setHome(homeBefore_);
  }

 private:
  const std::string homeBefore_ = ns::Sandbox::home();
  TempDir home_;
};

// The unfinished task goes to the second session object, whether its events
// came while no session object existed or after the second one appeared.
TEST_F(URLSessionBackgroundTest, UnfinishedTaskIsHandedToTheNextSessionObject) {
  for (bool answerWhileDetached : {false, true}) {
    SCOPED_TRACE(answerWhileDetached ? "answered while no session object" : "answered after the second one");
    TestServer server;
    const std::string content = randomBytes(256 * 1024, 21);
    server.putFile("/files/bg.bin", content);
    auto hold = server.hold("/files/bg.bin");
    std::vector<std::string> observed;
    ns::URLSession::setBackgroundEventsObserver([&](const std::string& id) { observed.push_back(id); });

    auto first = std::make_shared<DownloadRecorder>();
    unsigned long taskId = 0;
    {
      auto session = backgroundSession(first);
      auto task = session->downloadTaskWithRequest(ns::URLRequest(server.urlForPath("/files/bg.bin")));
      task->setTaskDescription("doc-1");
      task->resume();
      taskId = task->taskIdentifier();
      ASSERT_TRUE(hold.waitUntilHeld(1));
    }
    EXPECT_TRUE(pending(kIdentifier));
    if (answerWhileDetached) {
      hold.release();
      waitUntil([&] { return !observed.empty(); });
      EXPECT_EQ(observed, std::vector<std::string>{kIdentifier});
    }

    auto second = std::make_shared<DownloadRecorder>();
    auto session = backgroundSession(second);
    if (!answerWhileDetached) {
      auto downloads = downloadsOf(session);
      ASSERT_EQ(downloads.size(), 1u);
      EXPECT_EQ(downloads[0]->taskIdentifier(), taskId);
      EXPECT_EQ(downloads[0]->taskDescription(), "doc-1");
      hold.release();
    }
    waitUntil([&] { return second->allDelivered.load(); });
    EXPECT_EQ(second->eventList(),
              (std::vector<std::string>{"finished", "complete", std::string("all delivered ") + kIdentifier}));
    EXPECT_EQ(second->error, nullptr);
    ASSERT_TRUE(second->content);
    EXPECT_TRUE(*second->content == content);
    EXPECT_TRUE(first->eventList().empty()) << "the first delegate is gone";
    EXPECT_FALSE(pending(kIdentifier));
    EXPECT_TRUE(downloadsOf(session).empty());
    ns::URLSession::setBackgroundEventsObserver(nullptr);
    ns::URLSession::simulateRelaunchForTesting();
  }
}

// Events kept while no session object existed come first: none delivered
// once the next one is attached overtakes them. Here another task ends
// while the next session object hands the kept events to its queue; each
// task's file is still there, whole, when it is handed over.
TEST_F(URLSessionBackgroundTest, EventsKeptWhileDetachedComeBeforeLaterOnes) {
  // Tells the end of each task by its description, with its file's bytes.
  struct ByTask : DownloadRecorder {
    std::map<std::string, std::string> contents;
    void URLSession_downloadTask_didFinishDownloadingToURL(const ns::URLSessionPtr&,
                                                           const ns::URLSessionDownloadTaskPtr& task,
                                                           const std::string& path) override {
      {
        std::lock_guard<std::mutex> lock(m);
        contents[task->taskDescription()] = readFile(path);
      }
      note("finished " + task->taskDescription());
    }
  };
  // The main queue; the first block handed to it waits until `first` ran.
  struct AttachingQueue : ns::Executor {
    std::function<void()> first;
    void async(ns::Block block) override {
      if (auto f = std::exchange(first, nullptr)) f();
      ns::DispatchQueue::main()->async(std::move(block));
    }
    void sync(ns::Block block, std::source_location where) override {
      ns::DispatchQueue::main()->sync(std::move(block), where);
    }
    bool isCurrent() const override { return ns::DispatchQueue::main()->isCurrent(); }
    std::string label() const override { return "attaching"; }
  };
  TestServer server;
  const std::string early = randomBytes(96 * 1024, 3), late = randomBytes(96 * 1024, 4);
  server.putFile("/files/early.bin", early);
  server.putFile("/files/late.bin", late);
  auto holdLate = server.hold("/files/late.bin");
  ns::URLSessionDownloadTaskPtr earlyTask, lateTask;
  {
    auto session = backgroundSession(std::make_shared<DownloadRecorder>());
    lateTask = session->downloadTaskWithRequest(ns::URLRequest(server.urlForPath("/files/late.bin")));
    lateTask->setTaskDescription("late");
    lateTask->resume();
    ASSERT_TRUE(holdLate.waitUntilHeld(1));
    earlyTask = session->downloadTaskWithRequest(ns::URLRequest(server.urlForPath("/files/early.bin")));
    earlyTask->setTaskDescription("early");
    earlyTask->resume();
  }
  pollUntil([&] { return earlyTask->state() == ns::NSURLSessionTaskStateCompleted; });
  ASSERT_EQ(earlyTask->state(), ns::NSURLSessionTaskStateCompleted);
  ASSERT_TRUE(ns::detail::NetworkEngine::shared().settle(std::chrono::seconds(30))) << "its end is all kept";

  auto queue = std::make_shared<AttachingQueue>();
  queue->first = [&] {
    holdLate.release();
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (lateTask->state() != ns::NSURLSessionTaskStateCompleted && std::chrono::steady_clock::now() < limit)
      ns::detail::NetworkEngine::shared().settle(std::chrono::seconds(1));
    ns::detail::NetworkEngine::shared().settle(std::chrono::seconds(30));
  };
  auto second = std::make_shared<ByTask>();
  auto config = ns::URLSessionConfiguration::backgroundSessionConfigurationWithIdentifier(kIdentifier);
  auto session = ns::URLSession::sessionWithConfiguration_delegate_delegateQueue(config, second, queue);
  waitUntil([&] { return second->allDelivered.load(); });
  EXPECT_EQ(lateTask->state(), ns::NSURLSessionTaskStateCompleted) << "the late task ended while attaching";
  EXPECT_EQ(second->eventList(), (std::vector<std::string>{"finished early", "complete", "finished late", "complete",
                                                           std::string("all delivered ") + kIdentifier}));
  std::lock_guard<std::mutex> lock(second->m);
  EXPECT_TRUE(second->contents["early"] == early);
  EXPECT_TRUE(second->contents["late"] == late);
}

// A new run of the process finds the task in the sandbox (with the bound of
// its request), resumes it with a byte range and ends with the same bytes.
TEST_F(URLSessionBackgroundTest, TaskOfAnEarlierRunResumesWhereItStopped) {
  TestServer server;
  const std::string content = randomBytes(1024 * 1024 + 5, 33);
  server.putFile("/files/big.bin", content);
  auto first = std::make_shared<DownloadRecorder>();
  {
    auto hold = server.hold("/files/big.bin", "", 400000);
    auto session = backgroundSession(first);
    ns::URLRequest request(server.urlForPath("/files/big.bin"));
    request.setAnswerLengthLimit(static_cast<std::int64_t>(content.size()));
    session->downloadTaskWithRequest(request)->resume();
    waitUntil([&] { return first->written.load() >= 400000; });
    ns::URLSession::simulateRelaunchForTesting();
  }
  ns::RunLoop::main().drain();
  EXPECT_TRUE(pending(kIdentifier)) << "the sandbox still holds the task";
  server.clearRequests();

  auto second = std::make_shared<DownloadRecorder>();
  auto session = backgroundSession(second);
  // The carried-over task is the session's as soon as it is made.
  const auto atOnce = session->allTasks();
  ASSERT_EQ(atOnce.size(), 1u);
  EXPECT_EQ(atOnce[0]->kind(), ns::URLSessionTask::Kind::Download);
  ASSERT_TRUE(atOnce[0]->originalRequest());
  EXPECT_EQ(atOnce[0]->originalRequest()->answerLengthLimit(), static_cast<std::int64_t>(content.size()))
      << "the length its entity may have goes with the task";
  waitUntil([&] { return second->allDelivered.load(); });
  EXPECT_TRUE(session->allTasks().empty());
  EXPECT_EQ(second->error, nullptr);
  ASSERT_TRUE(second->content);
  EXPECT_TRUE(*second->content == content) << "the resumed file differs";
  EXPECT_GE(second->resumedAt, 400000);
  auto seen = server.lastRequest();
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->header("Range"), "bytes=" + std::to_string(second->resumedAt) + "-");
  EXPECT_FALSE(first->completed.load());
  EXPECT_FALSE(pending(kIdentifier));
}

// The record that lets a task outlive the process keeps what the task needs
// (its address and ordinary fields), readable by the owner only, and never
// the credentials it was sent with.
TEST_F(URLSessionBackgroundTest, TheKeptTaskIsTheOwnersAndHoldsNoCredential) {
  TestServer server;
  server.putFile("/files/kept.bin", randomBytes(200 * 1024, 8));
  auto hold = server.hold("/files/kept.bin", "", 1000);
  auto recorder = std::make_shared<DownloadRecorder>();
  auto session = backgroundSession(recorder);
  ns::URLRequest request(server.urlForPath("/files/kept.bin"));
  request.setValue_forHTTPHeaderField("Bearer SECRET-BEARER", "Authorization");
  request.setValue_forHTTPHeaderField("session=SECRET-COOKIE", "Cookie");
  request.setValue_forHTTPHeaderField("kept", "X-Corvane-Mark");
  session->downloadTaskWithRequest(request)->resume();
  waitUntil([&] { return recorder->written.load() >= 1000; });

  namespace fs = std::filesystem;
  std::vector<fs::path> records;
  for (const auto& e : fs::recursive_directory_iterator(ns::Sandbox::cachesDirectory() + "/BackgroundSessions"))
    if (e.path().extension() == ".json") records.push_back(e.path());
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(fs::status(records[0]).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  const std::string text = readFile(records[0].string());
  EXPECT_NE(text.find("/files/kept.bin"), std::string::npos) << text;
  EXPECT_NE(text.find("X-Corvane-Mark"), std::string::npos) << text;
  EXPECT_EQ(text.find("SECRET"), std::string::npos) << text;
  EXPECT_EQ(text.find("Authorization"), std::string::npos) << text;
  EXPECT_EQ(server.lastRequest()->header("Authorization"), "Bearer SECRET-BEARER") << "the server got it";
  hold.release();
  waitUntil([&] { return recorder->completed.load(); });
  ns::URLSession::simulateRelaunchForTesting();
}

// An upload from a file is kept from its start: a process that ends while
// the upload waits for its answer leaves it to the next run, which sends the
// file again. A file that is no longer as long as when the upload started
// (cut short by a crash) is not sent in its place.
TEST_F(URLSessionBackgroundTest, AnUploadLeftBeforeItsAnswerGoesOnInTheNextRun) {
  for (bool cutShort : {false, true}) {
    SCOPED_TRACE(cutShort ? "file cut short" : "file as it was");
    TestServer server;
    takeParts(server);
    TempDir dir;
    const std::string file = dir.file("part.bin");
    const std::string content = randomBytes(96 * 1024, 5);
    ASSERT_TRUE(ns::File::writeAtomically(file, std::string_view(content)));
    ns::URLRequest request(server.urlForPath("/parts/1"));
    request.setHTTPMethod("PUT");
    auto hold = server.hold("/parts/1");
    {
      auto session = backgroundSession(std::make_shared<DownloadRecorder>());
      session->uploadTaskWithRequest_fromFile(request, file)->resume();
      ASSERT_TRUE(hold.waitUntilHeld(1));
      ns::URLSession::simulateRelaunchForTesting();
    }
    if (cutShort) std::filesystem::resize_file(file, content.size() / 2);
    ns::RunLoop::main().drain();

    auto next = std::make_shared<DownloadRecorder>();
    auto session = backgroundSession(next);
    const auto carried = session->allTasks();
    if (cutShort) {
      EXPECT_TRUE(carried.empty());
      EXPECT_FALSE(pending(kIdentifier));
      hold.release();
      EXPECT_EQ(server.requestsFor("/parts/1").size(), 1u);
      ns::URLSession::simulateRelaunchForTesting();
      continue;
    }
    ASSERT_EQ(carried.size(), 1u);
    EXPECT_EQ(carried[0]->kind(), ns::URLSessionTask::Kind::Upload);
    hold.release();
    waitUntil([&] { return next->allDelivered.load(); });
    EXPECT_EQ(next->error, nullptr);
    const auto puts = server.requestsFor("/parts/1");
    ASSERT_EQ(puts.size(), 2u);
    EXPECT_EQ(puts[1].httpMethod, "PUT");
    EXPECT_TRUE(puts[1].body == content) << "the next run sends the whole file";
    EXPECT_FALSE(pending(kIdentifier));
    ns::URLSession::simulateRelaunchForTesting();
  }
}

// An upload the server has answered is done, also when the process ends
// while its delegate is still at its end: the next run does not send the
// file again (its owner may already have put other bytes in it).
TEST_F(URLSessionBackgroundTest, AnUploadAnsweredBeforeTheProcessEndsIsNotSentAgain) {
  // The delegate's end of the upload lasts until the test lets it go.
  struct HeldAtTheEnd : ns::URLSessionDataDelegate {
    std::atomic<bool> ending{false};
    ns::Semaphore letGo;
    void URLSession_task_didCompleteWithError(const std::shared_ptr<ns::URLSession>&, const ns::URLSessionTaskPtr&,
                                              ns::ErrorPtr) override {
      ending = true;
      letGo.wait();
    }
  };
  TestServer server;
  takeParts(server);
  TempDir dir;
  const std::string file = dir.file("part.bin");
  ASSERT_TRUE(ns::File::writeAtomically(file, std::string_view(randomBytes(64 * 1024, 6))));
  ns::URLRequest request(server.urlForPath("/parts/1"));
  request.setHTTPMethod("PUT");
  auto held = std::make_shared<HeldAtTheEnd>();
  {
    auto config = ns::URLSessionConfiguration::backgroundSessionConfigurationWithIdentifier(kIdentifier);
    auto session = ns::URLSession::sessionWithConfiguration_delegate_delegateQueue(
        config, held, ns::DispatchQueue::serial("held delegate"));
    session->uploadTaskWithRequest_fromFile(request, file)->resume();
    pollUntil([&] { return held->ending.load(); });
    ASSERT_TRUE(held->ending.load());
    ns::URLSession::simulateRelaunchForTesting();
  }
  // Whatever the file holds now is not sent as the ended upload.
  ASSERT_TRUE(ns::File::writeAtomically(file, std::string_view(randomBytes(64 * 1024, 7))));
  held->letGo.signal();

  auto next = std::make_shared<DownloadRecorder>();
  auto session = backgroundSession(next);
  EXPECT_TRUE(session->allTasks().empty());
  EXPECT_FALSE(pending(kIdentifier));
  ns::RunLoop::main().drain();
  EXPECT_EQ(server.requestsFor("/parts/1").size(), 1u);
  ns::URLSession::simulateRelaunchForTesting();
}

// An upload of a range of a file sends those bytes alone, read where they
// lie. Left before its answer, it goes again in the next run only from the
// version of the file it was made from: a file rewritten with as many bytes,
// or cut short, is not sent in its place. While it runs, a change made to
// the file in place is told by the task once it has ended.
TEST_F(URLSessionBackgroundTest, AnUploadOfAFilesRangeSendsItAloneAndGoesOnOnlyFromTheSameFile) {
  enum class Then { Kept, Rewritten, CutShort };
  for (Then then : {Then::Kept, Then::Rewritten, Then::CutShort}) {
    SCOPED_TRACE(static_cast<int>(then));
    TestServer server;
    takeParts(server);
    TempDir dir;
    const std::string file = dir.file("source.bin");
    const std::string content = randomBytes(200 * 1024, 8);
    ASSERT_TRUE(ns::File::writeAtomically(file, std::string_view(content)));
    const ns::FileRange range{70 * 1024, 96 * 1024};
    const std::string sent = content.substr(range.offset, range.length);
    ns::URLRequest request(server.urlForPath("/parts/1"));
    request.setHTTPMethod("PUT");
    auto hold = server.hold("/parts/1");
    {
      auto session = backgroundSession(std::make_shared<DownloadRecorder>());
      session->uploadTaskWithRequest_fromFile_range(request, file, range)->resume();
      ASSERT_TRUE(hold.waitUntilHeld(1));
      ns::URLSession::simulateRelaunchForTesting();
    }
    if (then == Then::Rewritten) {
      // As long as before, a later modification time.
      std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(2));
    }
    if (then == Then::CutShort) std::filesystem::resize_file(file, range.offset + range.length - 1);
    ns::RunLoop::main().drain();

    auto next = std::make_shared<DownloadRecorder>();
    auto session = backgroundSession(next);
    const auto carried = session->allTasks();
    hold.release();
    if (then != Then::Kept) {
      EXPECT_TRUE(carried.empty());
      EXPECT_FALSE(pending(kIdentifier));
      waitUntil([&] { return server.requestsFor("/parts/1").size() == 1u; });
      ns::RunLoop::main().drain();
      EXPECT_EQ(server.requestsFor("/parts/1").size(), 1u);
      ASSERT_FALSE(server.requestsFor("/parts/1").empty());
      EXPECT_TRUE(server.requestsFor("/parts/1")[0].body == sent) << "the first run sent the range alone";
      ns::URLSession::simulateRelaunchForTesting();
      continue;
    }
    ASSERT_EQ(carried.size(), 1u);
    waitUntil([&] { return next->allDelivered.load(); });
    EXPECT_EQ(next->error, nullptr);
    const auto puts = server.requestsFor("/parts/1");
    ASSERT_EQ(puts.size(), 2u);
    EXPECT_TRUE(puts[0].body == sent) << "the first run sent the range alone";
    EXPECT_TRUE(puts[1].body == sent) << "the next run sends the same range";
    EXPECT_FALSE(carried[0]->uploadFileChangedWhileSent());
    ns::URLSession::simulateRelaunchForTesting();
  }
}

// The same on any session: a range past the file's end sends nothing and
// fails; a file changed in place while its range was on its way is told by
// the ended task, one left alone is not.
TEST_F(URLSessionBackgroundTest, AFileRangeThatIsNotThereFailsAndAChangeWhileSentIsTold) {
  TestServer server;
  takeParts(server);
  TempDir dir;
  const std::string file = dir.file("source.bin");
  ASSERT_TRUE(ns::File::writeAtomically(file, std::string_view(randomBytes(64 * 1024, 9))));
  ns::URLRequest request(server.urlForPath("/parts/1"));
  request.setHTTPMethod("PUT");
  auto run = [&](ns::FileRange range, const std::function<void()>& whileHeld) {
    auto recorder = std::make_shared<DownloadRecorder>();
    auto session = ns::URLSession::sessionWithConfiguration_delegate_delegateQueue(
        ns::URLSessionConfiguration::defaultSessionConfiguration(), recorder, ns::DispatchQueue::serial("range"));
    auto hold = server.hold("/parts/1");
    auto task = session->uploadTaskWithRequest_fromFile_range(request, file, range);
    task->resume();
    if (whileHeld) {
      EXPECT_TRUE(hold.waitUntilHeld(1));
      whileHeld();
    }
    hold.release();
    waitUntil([&] { return recorder->completed.load(); });
    std::lock_guard<std::mutex> lock(recorder->m);
    return std::make_pair(recorder->error, task->uploadFileChangedWhileSent());
  };
  const std::size_t before = server.requestsFor("/parts/1").size();
  auto [pastEnd, pastEndChanged] = run(ns::FileRange{60 * 1024, 8 * 1024}, nullptr);
  ASSERT_NE(pastEnd, nullptr);
  EXPECT_EQ(pastEnd->code(), ns::NSURLErrorFileDoesNotExist);
  EXPECT_EQ(server.requestsFor("/parts/1").size(), before) << "nothing was sent";

  auto [kept, keptChanged] = run(ns::FileRange{1024, 8 * 1024}, [] {});
  EXPECT_EQ(kept, nullptr);
  EXPECT_FALSE(keptChanged);
  auto [changed, changedFlag] = run(ns::FileRange{1024, 8 * 1024}, [&] {
    std::fstream in(file, std::ios::in | std::ios::out | std::ios::binary);
    in.seekp(4096);
    in.write("changed", 7);
    in.close();
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(2));
  });
  EXPECT_EQ(changed, nullptr);
  EXPECT_TRUE(changedFlag);
}

// A file cut short while its body is read, a range of it or the whole, the
// cut inside what the transfer already took or past it: the request ends
// at once as a file to send that is not there (the server would wait for
// the rest of the length told, the request for its answer, until a
// time-out), told as a file changed while it was sent.
TEST_F(URLSessionBackgroundTest, AFileCutShortWhileItsBodyIsReadEndsTheRequestAtOnce) {
  TestServer server;
  takeParts(server);
  TempDir dir;
  const std::string file = dir.file("source.bin");
  ns::URLRequest request(server.urlForPath("/parts/1"));
  request.setHTTPMethod("PUT");
  constexpr std::uint64_t kMiB = 1 << 20;
  struct Row {
    const char* name;
    std::optional<ns::FileRange> range;
    std::uint64_t cutTo;
  } rows[] = {
      {"a range, cut inside what was read", ns::FileRange{kMiB, 2 * kMiB}, kMiB + 100},
      {"a range, cut past what was read", ns::FileRange{kMiB, 2 * kMiB}, 2 * kMiB},
      {"the whole file, cut inside what was read", std::nullopt, 100},
      {"the whole file, cut past what was read", std::nullopt, 2 * kMiB},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(ns::File::writeAtomically(file, std::string_view(randomBytes(4 * kMiB, 10))));
    auto recorder = std::make_shared<DownloadRecorder>();
    auto session = ns::URLSession::sessionWithConfiguration_delegate_delegateQueue(
        ns::URLSessionConfiguration::defaultSessionConfiguration(), recorder, ns::DispatchQueue::serial("cut"));
    std::atomic<bool> cut{false};
    ns::interruptFileReadForTesting(file, [&] {
      std::filesystem::resize_file(file, row.cutTo);
      cut = true;
    });
    auto task = row.range ? session->uploadTaskWithRequest_fromFile_range(request, file, *row.range)
                          : session->uploadTaskWithRequest_fromFile(request, file);
    task->resume();
    waitUntil([&] { return recorder->completed.load(); });
    ns::interruptFileReadForTesting(std::nullopt);
    EXPECT_TRUE(cut.load()) << "the read went as the test let it";
    std::lock_guard<std::mutex> lock(recorder->m);
    ASSERT_NE(recorder->error, nullptr);
    EXPECT_EQ(recorder->error->code(), ns::NSURLErrorFileDoesNotExist);
    EXPECT_TRUE(task->uploadFileChangedWhileSent());
  }
}

// The tasks kept under an identifier are the home's: a session object made
// after the home changed takes up none of the earlier home's tasks, even
// while one still runs, and its own tasks run.
TEST_F(URLSessionBackgroundTest, ASessionMadeInAnotherHomeTakesUpNoneOfTheEarlierHomesTasks) {
  const std::string homeBefore = ns::Sandbox::home();
  TempDir first, second;
  TestServer server;
  server.putFile("/files/first.bin", randomBytes(64 * 1024, 5));
  server.putFile("/files/second.bin", randomBytes(64 * 1024, 6));
  auto hold = server.hold("/files/first.bin");
  ns::Sandbox::setHome(first.path());
  auto earlierRecorder = std::make_shared<DownloadRecorder>();
  auto earlier = backgroundSession(earlierRecorder);
  earlier->downloadTaskWithRequest(ns::URLRequest(server.urlForPath("/files/first.bin")))->resume();
  ASSERT_TRUE(hold.waitUntilHeld(1));

  ns::Sandbox::setHome(second.path());
  auto recorder = std::make_shared<DownloadRecorder>();
  auto session = backgroundSession(recorder);
  EXPECT_TRUE(session->allTasks().empty()) << "the earlier home's task is not this home's";
  session->downloadTaskWithRequest(ns::URLRequest(server.urlForPath("/files/second.bin")))->resume();
  waitUntil([&] { return recorder->completed.load(); });
  EXPECT_EQ(recorder->error, nullptr);
  EXPECT_EQ(recorder->eventList().front(), "finished");

  hold.drop();
  // The earlier home's session is no longer the identifier's, so a relaunch
  // does not end its task: it ends by itself, before the test does.
  waitUntil([&] { return earlierRecorder->completed.load(); });
  ASSERT_TRUE(earlierRecorder->completed.load());
  ns::URLSession::simulateRelaunchForTesting();
  ns::RunLoop::main().drain();
  ns::Sandbox::setHome(homeBefore);
}

// Partial files nothing holds go unless the caller claims them; the caller's
// claim (a search through every cached file) is asked for only when there
// is such a file to judge, and once.
TEST_F(URLSessionBackgroundTest, OnlyLeftOverPartialFilesAreJudgedAndOnlyUnclaimedOnesGo) {
  const std::string homeBefore = ns::Sandbox::home();
  TempDir home;
  ns::Sandbox::setHome(home.path());
  const std::filesystem::path tmp = ns::Sandbox::temporaryDirectory();
  std::filesystem::create_directories(tmp);
  auto put = [&](const std::string& name) { std::ofstream(tmp / name) << "bytes"; };
  int asked = 0;
  auto claim = [&asked](std::set<std::string> names) {
    return std::function<std::set<std::string>()>([&asked, names] {
      ++asked;
      return names;
    });
  };

  put("notes.txt");
  ns::URLSession::removeUnclaimedPartialDownloads(claim({}));
  EXPECT_EQ(asked, 0) << "nothing left over: nothing to search for";
  EXPECT_TRUE(std::filesystem::exists(tmp / "notes.txt"));

  put("download-kept.tmp");
  put("download-gone.tmp");
  ns::URLSession::removeUnclaimedPartialDownloads(claim({"download-kept.tmp"}));
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(std::filesystem::exists(tmp / "download-kept.tmp"));
  EXPECT_FALSE(std::filesystem::exists(tmp / "download-gone.tmp"));
  EXPECT_TRUE(std::filesystem::exists(tmp / "notes.txt")) << "only partial downloads are judged";
  ns::Sandbox::setHome(homeBefore);
}

// A file sent in ranges, one after the other, has each page asked to be
// read ahead once: a range and the one after it for the first, then only
// the range after each next one. A range elsewhere, or of another file,
// asks for both again; the same range again asks for nothing more. Each
// range still sends its own bytes.
TEST_F(URLSessionBackgroundTest, AFileSentInRangesIsAskedToBeReadAheadOncePerPage) {
  TestServer server;
  takeParts(server);
  TempDir dir;
  constexpr std::uint64_t kPart = 8 * 1024;
  const std::string bytes = randomBytes(16 * kPart, 11);
  const std::string first = dir.file("first.bin"), second = dir.file("second.bin");
  ASSERT_TRUE(ns::File::writeAtomically(first, std::string_view(bytes)));
  ASSERT_TRUE(ns::File::writeAtomically(second, std::string_view(bytes)));
  ns::URLRequest request(server.urlForPath("/parts/1"));
  request.setHTTPMethod("PUT");
  struct Case {
    const char* what;
    const std::string* file;
    std::uint64_t part;
    std::uint64_t advisedParts;
  };
  const Case cases[] = {
      {"the first range and the next", &first, 0, 2},
      {"the range after the next", &first, 1, 1},
      {"the range after the next", &first, 2, 1},
      {"the same range again", &first, 2, 0},
      {"a range further on", &first, 6, 2},
      {"another file's range", &second, 7, 2},
      {"back to the first file", &first, 7, 2},
      {"a range behind", &first, 3, 2},
  };
  for (const Case& c : cases) {
    const std::size_t sent = server.requestsFor("/parts/1").size();
    const std::uint64_t before = ns::detail::readAheadAdvisedBytes();
    auto recorder = std::make_shared<DownloadRecorder>();
    auto session = ns::URLSession::sessionWithConfiguration_delegate_delegateQueue(
        ns::URLSessionConfiguration::defaultSessionConfiguration(), recorder, ns::DispatchQueue::serial("ranges"));
    session->uploadTaskWithRequest_fromFile_range(request, *c.file, ns::FileRange{c.part * kPart, kPart})->resume();
    waitUntil([&] { return recorder->completed.load(); });
    {
      std::lock_guard<std::mutex> lock(recorder->m);
      EXPECT_EQ(recorder->error, nullptr) << c.what;
    }
    EXPECT_EQ(ns::detail::readAheadAdvisedBytes() - before, c.advisedParts * kPart) << c.what;
    const auto puts = server.requestsFor("/parts/1");
    ASSERT_EQ(puts.size(), sent + 1) << c.what;
    EXPECT_TRUE(puts.back().body == bytes.substr(c.part * kPart, kPart)) << c.what;
  }
}
