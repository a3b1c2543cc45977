// How fast a transfer talks to its delegate: progress comes coalesced and
// always ends on the whole count; a data delegate that falls behind holds
// its transfer back instead of letting the body pile up in memory.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>

#include "platform/foundation/URLSessionCore.h"
#include "tests/platform/foundation/URLLoadingTestSupport.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestServer.h"

using corvane::test::ServerRequest;
using corvane::test::ServerResponse;
using corvane::test::TestServer;
using namespace urltest;

namespace {

// Sizes the bodies, counts the whole MiB in the event bound, and is the slack allowed over
// kUndeliveredDataBound, so changing it shifts what both tests demand.
constexpr std::int64_t kOneMiB = 1 << 20;

// Every progress event of one task, and where the task's end fell among them.
class ProgressLog : public ns::URLSessionDownloadDelegate, public ns::URLSessionDataDelegate {
 public:
  // One event as reported: bytes is the growth since the event before, total the running count,
  // expected the size of the whole body.
  struct Step {
    std::int64_t bytes, total, expected;
  };
  std::mutex m;
  std::vector<Step> steps;
  // How many steps had been noted when the end was reported. A later event makes steps longer than
  // this, which is how the test finds progress that came too late.
  std::size_t stepsAtFinish = 0;
  bool finished = false;
  ns::ErrorPtr error;
  std::atomic<bool> completed{false};

  // Downloads and uploads both land here, so one set of checks serves both directions.
  void note(std::int64_t bytes, std::int64_t total, std::int64_t expected) {
    std::lock_guard<std::mutex> lock(m);
    steps.push_back({bytes, total, expected});
  }
  void URLSession_downloadTask_didWriteData_totalBytesWritten_totalBytesExpectedToWrite(
      const ns::URLSessionPtr&, const ns::URLSessionDownloadTaskPtr&, std::int64_t bytes, std::int64_t total,
      std::int64_t expected) override {
    note(bytes, total, expected);
  }
  void URLSession_task_didSendBodyData_totalBytesSent_totalBytesExpectedToSend(const ns::URLSessionPtr&,
                                                                               const ns::URLSessionTaskPtr&,
                                                                               std::int64_t bytes, std::int64_t total,
                                                                               std::int64_t expected) override {
    note(bytes, total, expected);
  }
  void URLSession_downloadTask_didFinishDownloadingToURL(const ns::URLSessionPtr&, const ns::URLSessionDownloadTaskPtr&,
                                                         const std::string&) override {
    std::lock_guard<std::mutex> lock(m);
    // A download reports its file before its completion, so the end is marked here and the
    // completion callback then leaves stepsAtFinish alone.
    finished = true;
    stepsAtFinish = steps.size();
  }
  void URLSession_task_didCompleteWithError(const ns::URLSessionPtr&, const ns::URLSessionTaskPtr&,
                                            ns::ErrorPtr e) override {
    {
      std::lock_guard<std::mutex> lock(m);
      // An upload, or a download that failed before it had a file, has no earlier mark, so its
      // completion counts as the end.
      if (!finished) stepsAtFinish = steps.size();
      error = e;
    }
    // Set last, after the lock is released: a test that sees true finds error and stepsAtFinish
    // already written and can take the mutex at once.
    completed = true;
  }
};

// Holds its first chunk until the transfer has been held back, then takes
// every chunk as it comes.
class LateReader : public ns::URLSessionDataDelegate {
 public:
  // Has to hold a valid future before the task starts, because waiting on an empty one is
  // undefined.
  std::shared_future<void> heldBack;
  std::mutex m;
  ns::Data received;
  std::size_t chunks = 0;
  bool heldBackSeen = false;
  ns::ErrorPtr error;
  std::atomic<bool> completed{false};

  void URLSession_dataTask_didReceiveData(const ns::URLSessionPtr&, const ns::URLSessionDataTaskPtr&,
                                          const ns::Data& data) override {
    bool first;
    {
      // The lock covers just the counter. It is released before the wait below, which may last a
      // minute and must not keep others from the mutex.
      std::lock_guard<std::mutex> lock(m);
      first = chunks++ == 0;
    }
    // Bounded in real time only as a safety net: without holding back, the
    // transfer would never stop for this reader.
    if (first) heldBackSeen = heldBack.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    std::lock_guard<std::mutex> lock(m);
    received.insert(received.end(), data.begin(), data.end());
  }
  void URLSession_task_didCompleteWithError(const ns::URLSessionPtr&, const ns::URLSessionTaskPtr&,
                                            ns::ErrorPtr e) override {
    {
      std::lock_guard<std::mutex> lock(m);
      error = e;
    }
    completed = true;
  }
};

}  // namespace

// However the bytes come, a delegate hears at most one event per MiB or per
// interval, and the last event, before the task's end, has the whole count.
TEST(URLSessionPacingTest, ProgressComesCoalescedAndEndsOnTheWholeCount) {
  TestServer server;
  server.on("/file", "osbeginupload", [](const ServerRequest& req, ServerResponse& res) {
    res.json(ns::Dictionary{{"size", static_cast<long long>(req.body.size())}});
  });
  corvane::test::TempDir dir;
  // The 5 bytes beyond 24 MiB keep the large bodies off a MiB boundary, so events at whole MiBs
  // alone could not reach the full count.
  struct Case {
    const char* what;
    bool upload;
    std::size_t size;
  } cases[] = {
      {"a large download", false, 24 * kOneMiB + 5},
      {"a download smaller than any chunk", false, 300},
      {"a large upload from a file", true, 24 * kOneMiB + 5},
      {"an upload of a few bytes", true, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string content = randomBytes(c.size, static_cast<unsigned>(c.size));
    auto log = std::make_shared<ProgressLog>();
    auto session = ns::URLSession::sessionWithConfiguration_delegate_delegateQueue(
        ns::URLSessionConfiguration::defaultSessionConfiguration(), log, nullptr);
    ns::URLSessionTaskPtr task;
    if (c.upload) {
      const std::string path = dir.path() + "/body.bin";
      // The temporary stream is destroyed at the end of this statement, so the file is flushed and
      // closed before the upload reads it. Truncating drops the previous case's body.
      std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
      ns::URLRequest request(server.url("/file", "osbeginupload"));
      request.setHTTPMethod("PUT");
      task = session->uploadTaskWithRequest_fromFile(request, path);
    } else {
      server.putFile("/files/paced.bin", content);
      task = session->downloadTaskWithURL(server.urlForPath("/files/paced.bin"));
    }
    // Started before resume, so elapsed covers the whole transfer and the interval count below is
    // not too small.
    const auto start = std::chrono::steady_clock::now();
    task->resume();
    waitUntil([&] { return log->completed.load(); });
    const auto elapsed = std::chrono::steady_clock::now() - start;

    std::lock_guard<std::mutex> lock(log->m);
    ASSERT_EQ(log->error, nullptr);
    // Stops the test here when there are no steps, since back() on an empty vector is undefined.
    ASSERT_FALSE(log->steps.empty()) << "no progress at all";
    const auto size = static_cast<std::int64_t>(c.size);
    EXPECT_EQ(log->steps.back().total, size);
    EXPECT_EQ(log->steps.back().expected, size);
    EXPECT_EQ(log->stepsAtFinish, log->steps.size()) << "progress came after the task's end";
    std::int64_t sum = 0, previous = 0;
    for (const auto& step : log->steps) {
      // Totals must rise strictly from 0, so a repeated total or an event of no bytes fails.
      EXPECT_GT(step.total, previous);
      EXPECT_EQ(step.bytes, step.total - previous);
      previous = step.total;
      sum += step.bytes;
    }
    EXPECT_EQ(sum, size);
    // One event per whole MiB, one per interval that passed, and the last.
    const auto intervals = elapsed / ns::detail::kProgressEventInterval;
    // Both parts round down. For 24 MiB + 5 bytes and three intervals passed, the bound is 24 + 3
    // + 1 = 28; for 300 bytes within one interval it is 0 + 0 + 1, a single event.
    const auto bound = static_cast<std::size_t>(size / kOneMiB + intervals + 1);
    EXPECT_LE(log->steps.size(), bound) << "in " << std::chrono::duration<double>(elapsed).count() << " s";
  }
}

TEST(URLSessionPacingTest, ASlowDataDelegateHoldsItsTransferBack) {
  TestServer server;
  // The body must be larger than kUndeliveredDataBound, or the transfer would never be held back
  // and the reader would wait out its 60 seconds.
  const std::string content = randomBytes(24 * kOneMiB + 7, 19);
  server.putFile("/files/stream.bin", content);
  auto reader = std::make_shared<LateReader>();
  std::promise<void> heldBack;
  reader->heldBack = heldBack.get_future().share();
  auto session = ns::URLSession::sessionWithConfiguration_delegate_delegateQueue(
      ns::URLSessionConfiguration::defaultSessionConfiguration(), reader, nullptr);
  auto task = session->dataTaskWithURL(server.urlForPath("/files/stream.bin"));
  ns::detail::TaskState& state = task->internalState();
  std::int64_t undeliveredWhenHeld = 0;
  std::once_flag once;
  // Installed before resume so that the first hold is not missed.
  state.onHoldBack = [&] {
    // A transfer may be held back repeatedly, and a second set_value on the promise would throw,
    // so the first hold alone counts.
    std::call_once(once, [&] {
      // Read before set_value lets the reader go on, as the count may fall once it takes chunks
      // again.
      undeliveredWhenHeld = state.undelivered.load();
      heldBack.set_value();
    });
  };
  task->resume();
  waitUntil([&] { return reader->completed.load(); });

  std::lock_guard<std::mutex> lock(reader->m);
  EXPECT_EQ(reader->error, nullptr);
  EXPECT_TRUE(reader->heldBackSeen) << "the transfer ran on while its delegate was stuck";
  EXPECT_GT(undeliveredWhenHeld, ns::detail::kUndeliveredDataBound);
  EXPECT_GE(state.holdBacks.load(), 1);
  // At most one read past the bound ever waited for the delegate.
  EXPECT_LE(state.undeliveredPeak.load(), ns::detail::kUndeliveredDataBound + kOneMiB);
  EXPECT_EQ(state.undelivered.load(), 0);
  EXPECT_EQ(reader->received.size(), content.size());
  // Compared inside EXPECT_TRUE so that a mismatch does not print two bodies of 24 MiB.
  EXPECT_TRUE(std::string(reader->received.begin(), reader->received.end()) == content) << "the body changed";
}
