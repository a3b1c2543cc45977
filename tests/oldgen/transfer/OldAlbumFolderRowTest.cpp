// The old backup folder's row: a folder made while switching backup on
// shows one second later in the documents tab's list when that list shows
// the personal library's top level, and nowhere else.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "common/views/openSplitViewController.h"
#include "oldgen/screens/browser/yvCategorySearchViewController.h"
#include "oldgen/transfer/KMAutoSaveObjectUploader.h"
#include "oldgen/transfer/prepareForAutoSaveTool.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Sandbox.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TabBarController.h"
#include "tests/oldgen/screens/browser/OldBrowserFixture.h"
#include "tests/support/TempDir.h"

namespace {

using corvane::test::ServerRequest;
using corvane::test::ServerResponse;

// Stands Alice in front of a switching-on flow that can go all the way to making the folder: a
// home directory of its own, free space above the floor and an account that is not frozen. The
// tests then read the rows off the browser screen and move the clock by hand, so the delay before
// the row appears can be checked without real waiting.
class OldAlbumFolderRowTest : public oldbrowsertest::OldBrowserFixture {
 protected:
  void SetUp() override {
    OldBrowserFixture::SetUp();
    ns::Sandbox::setHome(home_.path());
    store->setSUserId(org().userByAccount("alice")->id);
    store->setSPName(std::string("Alice"));
    // The free space has to be strictly more than the floor, so the floor itself would end the
    // flow before a folder is made; one more is the smallest value that goes on.
    DataStoreCore::setFreeDiskSpaceForTesting(prepareForAutoSaveTool::kNeededFreeSpace + 1);
    server().korp().on("/user", "get", [](const ServerRequest&, ServerResponse& out) {
      out.json(ns::Value(
          ns::Dictionary{{"userid", "alice-id"}, {"account", "alice"}, {"name", "Alice"}, {"freezestatus", false}}));
    });
    // The engine is one shared object, so a pause set by an earlier test would still be there.
    KMAutoSaveObjectUploader::shareManger()->setIsCanceled(false);
  }
  void TearDown() override {
    // A row still waiting for its delay runs here, while the window and the screens exist, and not
    // in the middle of a later test. Two seconds is past the one-second delay.
    ns::Clock::advance(2);
    ns::RunLoop::main().drain();
    DataStoreCore::setFreeDiskSpaceForTesting(std::nullopt);
    OldBrowserFixture::TearDown();
  }

  // The window shows the main split with the browsers' navigation
  // controller as the documents tab.
  void putTabInMainTabBar() {
    auto split = std::make_shared<openSplitViewController>();
    auto tabs = std::make_shared<ui::TabBarController>();
    tabs->setViewControllers({tab, std::make_shared<ui::NavigationController>()});
    split->setViewControllers({tabs, std::make_shared<ui::NavigationController>()});
    showWindow(split);
  }
  bool switchOn() {
    // Both flags are shared with the completion by value, so they stay valid however late it runs,
    // and are atomic in case it runs off the main thread.
    auto ok = std::make_shared<std::atomic<bool>>(false);
    auto finished = std::make_shared<std::atomic<bool>>(false);
    prepareForAutoSaveTool::AlbumDocIDForPhotoAutoSaveCompletionHandler([ok, finished](bool success, const std::string&) {
      *ok = success;
      *finished = true;
    });
    ns::RunLoop::main().runUntil([finished] { return finished->load(); });
    // Runs what the completion left on the main queue. The clock does not move, so the delayed row
    // is still to come when this returns.
    ns::RunLoop::main().drain();
    return ok->load();
  }
  static bool lists(const std::shared_ptr<yvCategoryTableViewController>& screen, const std::string& name) {
    for (const auto& n : names(screen))
      if (n == name) return true;
    return false;
  }

  corvane::test::TempDir home_;
};

TEST_F(OldAlbumFolderRowTest, TheNewFolderShowsInThePersonalTopLevelOneSecondLater) {
  auto alice = openByTaps({"Alice"});
  putTabInMainTabBar();
  ASSERT_FALSE(lists(alice, "我的相册"));
  ASSERT_TRUE(switchOn());
  EXPECT_FALSE(lists(alice, "我的相册"));
  ns::Clock::advance(prepareForAutoSaveTool::kNewRowDelay);
  ns::RunLoop::main().drain();
  EXPECT_TRUE(lists(alice, "我的相册"));
  // The new row stands first in the list, and hangs under the very document the screen shows.
  auto first = alice->fetchedResultsArray().entries.front();
  EXPECT_EQ(first->docID(), std::optional<std::string>(docid("Alice/我的相册")));
  EXPECT_EQ(first->docDetail()->dataSize(), std::optional<std::int64_t>(-1));
  EXPECT_EQ(first->parent(), alice->parentDoc());
}

TEST_F(OldAlbumFolderRowTest, AListOfAnotherFolderGetsNoRow) {
  auto documents = openByTaps({"Alice", "Documents"});
  putTabInMainTabBar();
  const auto before = names(documents);
  ASSERT_TRUE(switchOn());
  ns::Clock::advance(prepareForAutoSaveTool::kNewRowDelay);
  ns::RunLoop::main().drain();
  EXPECT_EQ(names(documents), before);
  // Shows that the folder was really made; without this check a flow that made nothing would leave
  // the list unchanged too.
  EXPECT_TRUE(org().entryAtNamePath("Alice/我的相册"));
}

}  // namespace
