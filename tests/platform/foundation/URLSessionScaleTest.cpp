// The system makes a new session for every request and never closes it: a
// thousand such requests must leave no session, delegate or thread behind.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "tests/platform/foundation/URLLoadingTestSupport.h"
#include "tests/support/TestServer.h"

using corvane::test::TestServer;
using namespace urltest;

namespace {

long processThreads() {
  long n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/task")) ++n;
  return n;
}

class CountingDelegate : public ns::URLSessionDelegate {
 public:
  static inline std::atomic<long> alive{0};
  CountingDelegate() { ++alive; }
  ~CountingDelegate() override { --alive; }
};

}  // namespace

TEST(URLSessionScaleTest, AThousandShortLivedSessionsLeaveNothingBehind) {
  TestServer server;
  server.answerJSON("/ping", "", ns::Dictionary{{"ok", true}});
  auto clientThreads = [&] { return processThreads() - static_cast<long>(server.threadCount()); };
  {
    auto r = runData(ns::URLSession::sessionWithConfiguration(ns::URLSessionConfiguration::defaultSessionConfiguration()),
                     ns::URLRequest(server.url("/ping")));
    ASSERT_EQ(r->status(), 200);
  }
  const long baseline = clientThreads();

  // Small waves: the test server accepts only a few connections at once.
  constexpr int kTotal = 1000, kWave = 4;
  std::vector<std::weak_ptr<ns::URLSession>> sessions;
  std::atomic<int> ok{0}, done{0};
  for (int wave = 0; wave < kTotal / kWave; ++wave) {
    std::vector<std::shared_ptr<DataResult>> results;
    for (int i = 0; i < kWave; ++i) {
      auto session = ns::URLSession::sessionWithConfiguration_delegate_delegateQueue(
          ns::URLSessionConfiguration::defaultSessionConfiguration(), std::make_shared<CountingDelegate>(), nullptr);
      sessions.push_back(session);
      results.push_back(startData(session, ns::URLRequest(server.url("/ping"))));
    }
    waitUntil([&] {
      return std::all_of(results.begin(), results.end(), [](const auto& r) { return r->done.load(); });
    });
    for (auto& r : results) {
      ++done;
      if (r->status() == 200 && r->calls.load() == 1) ++ok;
    }
  }
  EXPECT_EQ(ok.load(), kTotal);
  EXPECT_EQ(server.requestCount(), static_cast<std::size_t>(kTotal + 1));

  // The last holder may let go on the network worker: poll.
  auto allGone = [&] {
    return CountingDelegate::alive.load() == 0 &&
           std::all_of(sessions.begin(), sessions.end(), [](const auto& w) { return w.expired(); });
  };
  pollUntil(allGone);
  EXPECT_TRUE(allGone()) << CountingDelegate::alive.load() << " delegates still alive";
  // Idle pool threads of the dispatch queues may linger a few seconds; a
  // thread per request or per session would be hundreds.
  constexpr long kSlack = 8;
  pollUntil([&] { return clientThreads() <= baseline + kSlack; });
  EXPECT_LE(clientThreads(), baseline + kSlack) << "threads left behind by the requests";
}
