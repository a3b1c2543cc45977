// Stopping a running storage task for its resume data: the bytes a cancel
// stops are kept, and a task whose end came before the cancel is left to
// that end, which keeps the whole file or its own cut's bytes; nothing is
// cleared after it.
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>

#include "common/transfer/DownloadStageRun.h"
#include "platform/foundation/URLSession.h"
#include "tests/platform/foundation/URLLoadingTestSupport.h"
#include "tests/support/TestServer.h"

namespace {

using corvane::test::TestServer;

TEST(DownloadCancelForResume, KeepsWhatTheCancelStopsAndLeavesAnEndedTaskToItsEnd) {
  enum class End { HeldHalfWay, Finished, CutByTheNetwork };
  const struct {
    const char* what;
    End end;
    bool over;  // the end came first: `over`, never `keep`
  } cases[] = {
      {"stopped half way by the cancel", End::HeldHalfWay, false},
      {"the whole file in before the cancel", End::Finished, true},
      {"cut by the network before the cancel", End::CutByTheNetwork, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestServer server;
    const std::string path = "/files/doc.bin";
    server.putFile(path, urltest::randomBytes(400000, 3));
    auto recorder = std::make_shared<urltest::DownloadRecorder>();
    auto session = ns::URLSession::sessionWithConfiguration_delegate_delegateQueue(
        ns::URLSessionConfiguration::defaultSessionConfiguration(), recorder, nullptr);
    std::optional<TestServer::Hold> hold;
    if (c.end != End::Finished) hold.emplace(server.hold(path, "", 100000));
    auto task = session->downloadTaskWithRequest(ns::URLRequest(server.urlForPath(path)));
    task->resume();
    urltest::waitUntil([&] { return recorder->written.load() >= 100000 || recorder->completed.load(); });
    if (c.end == End::CutByTheNetwork) hold->drop();
    if (c.end != End::HeldHalfWay) urltest::waitUntil([&] { return recorder->completed.load(); });

    std::atomic<int> kept{0}, keptWithData{0}, over{0};
    DownloadStageRun::cancelForResume(
        task,
        [&](std::optional<ns::Data> data) {
          keptWithData += data ? 1 : 0;
          ++kept;
        },
        [&] { ++over; });
    urltest::waitUntil([&] { return kept.load() + over.load() > 0 && recorder->completed.load(); });
    EXPECT_EQ(over.load(), c.over ? 1 : 0);
    EXPECT_EQ(kept.load(), c.over ? 0 : 1);
    EXPECT_EQ(keptWithData.load(), c.over ? 0 : 1) << "the stopped bytes are handed on";
    EXPECT_EQ(recorder->completions.load(), 1);
    if (hold) hold->release();
  }
}

}  // namespace
