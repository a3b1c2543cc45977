// The progress overlay's task on its worker thread: it runs off the main
// thread while the overlay covers its host, and once it returns the overlay
// leaves and its delegate hears so, once, on the main thread.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kits/hud/ProgressHUD.h"
#include "platform/uikit/View.h"

namespace {

class RecordingHUDDelegate : public kit::ProgressHUDDelegate {
 public:
  void hudWasHidden(kit::ProgressHUD& hud) override {
    ++hidden;
    onMain = ns::isMainThread();
    inHostWhenHeard = static_cast<bool>(hud.superview());
  }
  int hidden = 0;
  bool onMain = false;
  bool inHostWhenHeard = true;
};

TEST(ProgressHUDTest, ATaskRunsOnTheWorkerThreadThenTheOverlayHidesAndTellsItsDelegate) {
  auto host = ui::View::create(ui::RectMake(0, 0, 375, 667));
  auto delegate = std::make_shared<RecordingHUDDelegate>();
  auto hud = kit::ProgressHUD::initWithView(host);
  EXPECT_EQ(hud->frame(), host->bounds());
  hud->setLabelText("加载中...");
  hud->setDelegate(delegate);
  host->addSubview(hud);

  auto release = std::make_shared<ns::Semaphore>(0);
  std::atomic<bool> ranOffMain{false};
  std::atomic<int> runs{0};
  hud->showWhileExecuting_animated(
      [&] {
        ranOffMain = !ns::isMainThread();
        ++runs;
        release->wait();
      },
      true);
  EXPECT_TRUE(hud->isTaskInProgress());
  EXPECT_TRUE(hud->indicator()->isAnimating());
  // A second task while one runs is not started.
  hud->showWhileExecuting_animated([&] { ++runs; }, true);

  ns::RunLoop::main().runUntil([&] { return runs.load() > 0; });
  EXPECT_EQ(hud->superview(), host) << "it covers the host while the task runs";
  EXPECT_EQ(delegate->hidden, 0);
  release->signal();
  ns::RunLoop::main().runUntil([&] { return delegate->hidden > 0; });
  ns::RunLoop::main().drain();
  EXPECT_TRUE(ranOffMain);
  EXPECT_EQ(runs.load(), 1);
  EXPECT_EQ(delegate->hidden, 1);
  EXPECT_TRUE(delegate->onMain);
  EXPECT_FALSE(delegate->inHostWhenHeard);
  EXPECT_FALSE(hud->superview());
  EXPECT_FALSE(hud->isTaskInProgress());
  EXPECT_FALSE(hud->indicator()->isAnimating());
}

TEST(ProgressHUDTest, TheOverlayOutlivesItsOwnersWhileItsTaskRuns) {
  auto host = ui::View::create(ui::RectMake(0, 0, 320, 480));
  auto delegate = std::make_shared<RecordingHUDDelegate>();
  std::atomic<bool> done{false};
  {
    auto hud = kit::ProgressHUD::initWithView(host);
    hud->setDelegate(delegate);
    host->addSubview(hud);
    hud->showWhileExecuting_animated([&] { done = true; }, false);
    hud->removeFromSuperview();  // nobody holds it now but its task
  }
  ns::RunLoop::main().runUntil([&] { return delegate->hidden > 0; });
  EXPECT_TRUE(done);
  EXPECT_EQ(delegate->hidden, 1);
}

}  // namespace
