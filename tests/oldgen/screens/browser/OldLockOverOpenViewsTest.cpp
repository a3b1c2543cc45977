// The old unlock screen over what the browser had open when the application
// went away: the delete question, an action sheet, the rename dialog, the
// sort menu and the function panel are closed before the lock shows, none
// of them comes back when it goes, and nothing of them reaches the server.
#include "common/views/MyDefineRenameView.h"
#include "oldgen/browser/pullDownNavView.h"
#include "oldgen/screens/lock/GXLockViewController.h"
#include "oldgen/store/GXLockPassword.h"
#include "platform/uikit/TabBar.h"
#include "tests/oldgen/screens/browser/OldActionsFixture.h"

namespace oldbrowsertest {
namespace {

// Opens one floating view of the old browser at a time, presents the unlock screen over it, and
// checks that the view is closed under the lock and stays closed once the lock hides. The cases
// are pairs of closures, one to open the view and one to report whether it is up, so a single loop
// runs the same steps for them. The fixture saves a lock password and opens the documents screen
// first. The loop clears the recorded requests before it opens a view, so a request found at the
// end belongs to that round.
constexpr std::int64_t kPanelRenameItem = 6;
constexpr std::int64_t kPanelDeleteItem = 7;

class OldLockOverOpenViewsTest : public OldActionsFixture {
 protected:
  void SetUp() override {
    OldActionsFixture::SetUp();
    GXLockPassword::saveLockPassword(std::string("14789"));
    screen = openDocuments();
  }
  // The sheet, the menu and the panel belong to shared objects that outlive the test, so one left
  // open by a failed assertion would reach the next test. The animations are finished before the
  // base fixture goes, so that the removals are complete.
  void TearDown() override {
    GXLockPassword::saveLockPassword(std::nullopt);
    SingleAlertView::sharedAlertView()->dismissActionSheet();
    pullDownNavView::sharedManger()->removePullDownView();
    fileFunctionView::shareManger()->removeFunctionView();
    ui::Automation::finishAnimations();
    OldActionsFixture::TearDown();
  }
  // The unlock screen as the application shows it after a return.
  std::shared_ptr<GXLockViewController> presentUnlock() {
    auto lock = std::make_shared<GXLockViewController>();
    lock->setNLockViewType(0);
    tab->presentViewController_animated_completion(lock, false, nullptr);
    ui::Automation::finishAnimations();
    ui::Automation::settle();
    return lock;
  }
  // Leaves the panel up with no item chosen. A failed ASSERT returns from this helper alone; the
  // loop's own check that the view is open then stops the test.
  void openPanelOf(const std::string& name) {
    auto path = pathOf(screen, name);
    ASSERT_TRUE(path) << name;
    auto cell = std::dynamic_pointer_cast<yvCategoryCell>(screen->tableView()->cellForRowAtIndexPath(*path));
    ASSERT_TRUE(cell);
    ui::Automation::tap(cell->moreButton());
    ui::Automation::finishAnimations();
  }

  std::shared_ptr<yvCategoryTableViewController> screen;
};

TEST_F(OldLockOverOpenViewsTest, TheUnlockScreenClosesWhatWasOpenAndNothingOfItActs) {
  auto alerts = SingleAlertView::sharedAlertView();
  auto tabBar = std::make_shared<ui::TabBar>(ui::RectMake(0, 618, 375, 49));
  tab->view()->addSubview(tabBar);
  // The sheet's "确定" (the destructive button, index 0) must never act.
  bool sheetConfirmed = false;
  const struct {
    const char* name;
    std::function<void()> open;
    std::function<bool()> isOpen;
  } cases[] = {
      {"the delete question",
       [&] { panelItem(screen, "readme.txt", kPanelDeleteItem); },
       [] { return ui::Automation::findOrNull(ui::ViewQuery::text("确认删除")) != nullptr; }},
      {"an action sheet",
       [&] {
         alerts->createActionSheetWithTitle_delegate_cancelButtonTitle_destructiveButtonTitle_block_otherButtonTitle(
             std::nullopt, {}, std::string("取消"), std::string("确定"),
             [&](const std::shared_ptr<ui::ActionSheet>&, std::int64_t index) { sheetConfirmed |= index == 0; }, {});
         alerts->showActionSheetFromTabBar(tabBar);
         ui::Automation::finishAnimations();
       },
       [&] { return alerts->actionSheet() && alerts->actionSheet()->isVisible(); }},
      {"the rename dialog",
       [&] { panelItem(screen, "readme.txt", kPanelRenameItem); },
       [&] {
         auto dialog = screen->renameView();
         // The store's flag, the dialog and its place in the view tree must agree for open, so
         // losing one of them already counts as closed.
         return store->singleRenameView() && dialog && dialog->whiteView() && dialog->whiteView()->superview();
       }},
      {"the sort menu",
       [&] {
         ui::Automation::tap(screen->navTitleBtn());
         ui::Automation::finishAnimations();
       },
       [] {
         auto menu = pullDownNavView::sharedManger();
         return menu->isNotDismiss() && menu->whiteView() && menu->whiteView()->superview();
       }},
      {"the function panel",
       [&] { openPanelOf("readme.txt"); },
       [] {
         auto panel = fileFunctionView::shareManger();
         // Joined with "or", so closed asks for both: the panel no longer says it is shown, and
         // its main view has left the view tree.
         return panel->isShown() || (panel->mainView() && panel->mainView()->superview());
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Late work of the round before ends here, or its requests would be recorded after the
    // clearing and charged to this view.
    idle();
    server().vlsp().clearRequests();
    c.open();
    // Without this, a view that never opened would pass the checks for a closed one.
    ASSERT_TRUE(c.isOpen());
    auto lock = presentUnlock();
    EXPECT_FALSE(c.isOpen());
    EXPECT_FALSE(alerts->alert());
    // Unlocked, nothing of it comes back.
    lock->hide();
    ui::Automation::finishAnimations();
    // Gives queued work its chance to reopen the view or send something before the checks look.
    idle();
    EXPECT_FALSE(c.isOpen());
    EXPECT_TRUE(server().vlsp().requests().empty());
    EXPECT_FALSE(sheetConfirmed);
  }
  EXPECT_TRUE(org().entry(docid("Alice/Documents/readme.txt")));
}

}  // namespace
}  // namespace oldbrowsertest
