// A download whose network goes in the middle of its body, on the download
// list as a person sees it, the network's changes through the application
// delegate's handler: the summary row says the wait within a second, the
// engine holds it, and the download goes on by itself from what it kept to
// a byte-exact copy when the network returns.
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Label.h"
#include "shell/AppDelegate.h"
#include "tests/PXDController/downloadlist/DownloadListFixture.h"
#include "tests/newgen/transfer/HeldAnswers.h"
#include "tests/support/NetworkChange.h"

namespace downloadlisttest {
namespace {

class DownloadStopAndGoTest : public DownloadListFixture {
 protected:
  void networkBecomes(ns::NetworkKind kind) {
    delegate_->newVersionReachabilityChanged(corvane::test::networkBecomes(kind));
  }
  std::shared_ptr<AppDelegate> delegate_ =
      std::dynamic_pointer_cast<AppDelegate>(ui::makeApplicationDelegate("AppDelegate"));
};

TEST_P(DownloadStopAndGoTest, ANetworkLossShowsItsWaitWithinASecondAndTheDownloadGoesOnToTheFile) {
  const std::int64_t size = 600 * 1024;
  auto d = hostedRecord("net.bin", static_cast<std::uint64_t>(size), S::Waiting, 1);
  refresh();
  {
    auto held = corvane_.holdStorage(*d->docID(), 100 * 1024);
    list_->startDownload();
    runStartDelays();
    ASSERT_TRUE(corvane::test::runMainUntilHeld(held, 1));
    ns::RunLoop::main().runUntil([&] { return store_->totalLenDownloaded() > 0; });
    auto task = store_->downloadingTask();
    ASSERT_TRUE(task);
    // The connection goes with the network; the cut reaches the session in
    // its own time.
    networkBecomes(ns::NetworkKind::None);
    held.drop();
    ns::RunLoop::main().runUntil([&] { return task->state() == ns::NSURLSessionTaskStateCompleted; });
    for (int tenth = 0; tenth < 10; ++tenth) {
      ns::Clock::advance(0.1);
      ui::Automation::settleTransfers();
    }
  }
  ns::RunLoop::main().drain();
  const std::int64_t stopped = statusOf(d);
  EXPECT_FALSE(store_->downloadingTask());
  // The row as drawn says what the record holds.
  ASSERT_TRUE(list_->currentCell());
  const std::string shown = list_->currentCell()->statusLabel()->text();
  refresh();
  ASSERT_TRUE(list_->currentCell());
  EXPECT_EQ(list_->currentCell()->statusLabel()->text(), shown);
  EXPECT_NE(shown, "");

  EXPECT_EQ(stopped, statusValue(S::WaitingForNetwork));
  networkBecomes(ns::NetworkKind::WiFi);
  for (int second = 0; second < 60 && statusOf(d) != statusValue(S::Finished); ++second) {
    ui::Automation::settleTransfers();
    if (statusOf(d) == statusValue(S::Finished)) break;
    ns::Clock::advance(1);
  }
  ns::RunLoop::main().drain();
  ASSERT_EQ(statusOf(d), statusValue(S::Finished)) << "stopped at " << stopped << ", shown " << shown;
  EXPECT_TRUE(corvane_.matchesHostedContent(*d->docID(), cacheFileOf(d)));
}

INSTANTIATE_TEST_SUITE_P(Devices, DownloadStopAndGoTest, testing::Values(kPhone), deviceName);

}  // namespace
}  // namespace downloadlisttest
