// Small helpers shared by the URL-loading suites: run a task to its end on
// the run loop, keep what its completion got, make bytes.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <vector>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URLSession.h"

namespace urltest {

// Holds what a completion handler was given. The handler may run on another thread, so wait for
// done before reading the plain fields.
struct DataResult {
  std::atomic<bool> done{false};
  // Counted as well as flagged, so that a test can notice a handler called twice.
  std::atomic<int> calls{0};
  std::optional<ns::Data> data;
  ns::URLResponsePtr response;
  ns::ErrorPtr error;
  bool onMainThread = false;

  // Gives 0 when there is no HTTP response, as after a failed connection, so tests can compare
  // without a null check.
  long status() const {
    auto http = ns::asHTTPURLResponse(response);
    return http ? http->statusCode() : 0;
  }
  long code() const { return error ? error->code() : 0; }
  // Gives the empty text both for no data and for an empty body; look at data itself where the two
  // must be told apart.
  std::string text() const { return data ? std::string(data->begin(), data->end()) : std::string(); }
};

// The handler shares ownership of the result, so a late call still has somewhere to write even if
// the test has let go of it.
inline ns::DataTaskCompletionHandler recordInto(const std::shared_ptr<DataResult>& r) {
  return [r](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
    r->data = std::move(data);
    r->response = std::move(response);
    r->error = std::move(error);
    r->onMainThread = ns::isMainThread();
    ++r->calls;
    // Comes last, so whoever sees done set also sees the fields written above.
    r->done = true;
  };
}

// Starts a data task and answers what its completion will get.
inline std::shared_ptr<DataResult> startData(const ns::URLSessionPtr& session, const ns::URLRequest& request,
                                             ns::URLSessionDataTaskPtr* task = nullptr) {
  auto r = std::make_shared<DataResult>();
  auto t = session->dataTaskWithRequest_completionHandler(request, recordInto(r));
  // A task does nothing until it is resumed.
  t->resume();
  if (task) *task = t;
  return r;
}

// Runs the main run loop while waiting, so blocks queued there get their turn; simply sleeping on
// the main thread would hold them up.
inline void waitUntil(const std::function<bool()>& condition) { ns::RunLoop::main().runUntil(condition); }

// Spins the run loop until the condition holds; a condition on something
// outside the queues (threads ending) is polled, bounded in real time.
inline void pollUntil(const std::function<bool()>& condition) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  auto stop = std::make_shared<std::atomic<bool>>(false);
  std::function<void()> tick;
  // Each run queues the next, which keeps the main queue busy and so gets the condition looked at
  // again although nothing else may be happening there. The function refers to itself by
  // reference, so no copy may use tick after pollUntil has returned.
  tick = [&tick, stop] {
    if (!*stop) ns::DispatchQueue::main()->async(tick);
  };
  ns::DispatchQueue::main()->async(tick);
  // Also ends when the limit of 30 seconds is reached, without reporting it, so the caller has to
  // check its condition afterwards.
  waitUntil([&] { return condition() || std::chrono::steady_clock::now() > limit; });
  *stop = true;
  // Runs the tick that is still queued. It sees stop set and queues no other, so nothing refers to
  // the local tick any more.
  ns::RunLoop::main().drain();
}

inline std::shared_ptr<DataResult> runData(const ns::URLSessionPtr& session, const ns::URLRequest& request) {
  auto r = startData(session, request);
  waitUntil([&] { return r->done.load(); });
  return r;
}

inline ns::Data bytesOf(std::string_view s) { return ns::Data(s.begin(), s.end()); }

// The same length and seed always give the same bytes, so a test can build the expected content
// again instead of keeping it.
inline std::string randomBytes(std::size_t n, unsigned seed = 7) {
  std::mt19937 gen(seed);
  std::string out(n, '\0');
  for (auto& c : out) c = static_cast<char>(gen() & 0xff);
  return out;
}

inline std::string readFile(const std::string& path) {
  // Opened as binary so that no line ends are changed. A file that cannot be opened reads as the
  // empty text.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Records what a download delegate is told.
class DownloadRecorder : public ns::URLSessionDownloadDelegate {
 public:
  std::mutex m;
  std::vector<std::string> events;
  std::optional<std::string> content;  // of the finished file, read in the callback
  std::string location;
  ns::ErrorPtr error;
  // The negative start means that no resume was reported; 0 could be mistaken for a resume at the
  // beginning.
  std::int64_t resumedAt = -1;
  std::int64_t expectedTotal = -2;
  std::atomic<std::int64_t> written{0};
  std::atomic<bool> completed{false};
  std::atomic<int> completions{0};
  std::atomic<bool> allDelivered{false};

  void note(std::string e) {
    std::lock_guard<std::mutex> lock(m);
    events.push_back(std::move(e));
  }
  // Answers a copy made under the lock, so the caller can compare it while callbacks go on adding
  // events.
  std::vector<std::string> eventList() {
    std::lock_guard<std::mutex> lock(m);
    return events;
  }
  void URLSession_downloadTask_didFinishDownloadingToURL(const ns::URLSessionPtr&, const ns::URLSessionDownloadTaskPtr&,
                                                         const std::string& path) override {
    {
      std::lock_guard<std::mutex> lock(m);
      location = path;
      // Read during the callback, because a downloaded file is temporary and may be gone once the
      // delegate returns.
      content = readFile(path);
    }
    // Called outside the block above because note locks m itself and would otherwise wait for its
    // own thread.
    note("finished");
  }
  void URLSession_downloadTask_didWriteData_totalBytesWritten_totalBytesExpectedToWrite(
      const ns::URLSessionPtr&, const ns::URLSessionDownloadTaskPtr&, std::int64_t, std::int64_t total,
      std::int64_t expected) override {
    {
      std::lock_guard<std::mutex> lock(m);
      expectedTotal = expected;
    }
    written = total;
  }
  void URLSession_downloadTask_didResumeAtOffset_expectedTotalBytes(const ns::URLSessionPtr&,
                                                                    const ns::URLSessionDownloadTaskPtr&,
                                                                    std::int64_t offset, std::int64_t) override {
    std::lock_guard<std::mutex> lock(m);
    resumedAt = offset;
  }
  void URLSession_task_didCompleteWithError(const ns::URLSessionPtr&, const ns::URLSessionTaskPtr&,
                                            ns::ErrorPtr e) override {
    {
      std::lock_guard<std::mutex> lock(m);
      error = e;
    }
    note("complete");
    ++completions;
    // Set after the error, the event and the count, so a test waiting for it finds all three.
    completed = true;
  }
  void URLSessionDidFinishEventsForBackgroundURLSession(const ns::URLSessionPtr& session) override {
    note("all delivered " + session->configuration().identifier());
    allDelivered = true;
  }
};

}  // namespace urltest
