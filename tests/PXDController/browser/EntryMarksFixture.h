// What the lock, tag, watermark, comment and properties suites stand on:
// the sharing calls (owners), module targets that record the tags,
// watermark, comment and properties screens they are asked for, the action
// panel opened from a row's option button or for a selection, and what the
// user was told.
#pragma once

#include "PXDController/PXD_DocumentModule/PXDfileFunctionView.h"
#include "shell/Target_CommentModule.h"
#include "shell/Target_PropertyModule.h"
#include "shell/Target_TagsModule.h"
#include "shell/Target_WaterMarkModule.h"
#include "tests/PXDController/browser/EntryActionsFixture.h"

namespace browsertest {

class EntryMarksFixture : public EntryActionsFixture {
 protected:
  void SetUp() override {
    EntryActionsFixture::SetUp();
    server().addSharingResources();
    // The signed-in user whose locks and ownership the answers name.
    previousUser_ = store->sUserId();
    store->setSUserId(userId("alice"));
    store->setDicCsflevelenum(std::nullopt);
    store->setIsEnableWaterMark(false);
    record<41>("TagsModule", "PXDAddDocumentTagsViewController");
    record<42>("WaterMarkModule", "PXDSetWaterMarkViewController");
    record<43>("CommentModule", "PXDCommentViewController");
    record<44>("PropertyModule", "PXDPropertyViewController");
  }
  void TearDown() override {
    auto panel = PXDfileFunctionView::shareManger();
    if (panel->isExist()) {
      panel->removeFunctionView();
      ui::Automation::finishAnimations();
    }
    idle();
    // The program's own screens again, for the suites after this one.
    auto& router = kit::Router::sharedInstance();
    for (const char* name : {"TagsModule", "WaterMarkModule", "CommentModule", "PropertyModule"})
      router.unregisterTargetClass(std::string("Target_") + name);
    Target_TagsModule::registerWithRouter();
    Target_WaterMarkModule::registerWithRouter();
    Target_CommentModule::registerWithRouter();
    Target_PropertyModule::registerWithRouter();
    store->setDicCsflevelenum(std::nullopt);
    store->setIsEnableWaterMark(false);
    store->setSUserId(previousUser_);
    EntryActionsFixture::TearDown();
  }

  template <int Kind>
  void record(const std::string& target, const std::string& action) {
    kit::Router::sharedInstance().registerTargetClass("Target_" + target, [this, target, action] {
      auto t = std::make_shared<Recorder>(targets, target);
      t->screen(action, [action] { return std::make_shared<RecordedScreenOf<Kind>>(action); });
      return t;
    });
  }

  // The row of the folder list showing the name (-1: none).
  static std::int64_t rowOf(const std::shared_ptr<PXDCategoryTableViewController>& screen, const std::string& name) {
    const auto& entries = screen->fetchedResultsArray();
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (entries[i]->docDetail()->docName() == name) return static_cast<std::int64_t>(i);
    return -1;
  }
  // The panel for the entry, opened from its row's option button.
  static std::shared_ptr<PXDfileFunctionView> panelFor(const std::shared_ptr<PXDCategoryTableViewController>& screen,
                                                       const std::string& name) {
    auto cell = std::dynamic_pointer_cast<PXDCategoryCell>(screen->tableView()->cellForRowAtIndexPath({0, rowOf(screen, name)}));
    EXPECT_TRUE(cell) << name;
    if (!cell) return nullptr;
    ui::Automation::tap(cell->moreButton());
    ui::Automation::finishAnimations();
    auto panel = PXDfileFunctionView::shareManger();
    EXPECT_TRUE(panel->isExist());
    return panel;
  }
  // The panel for the selection of these names, from the tool bar.
  std::shared_ptr<PXDfileFunctionView> panelForSelection(const std::shared_ptr<PXDCategoryTableViewController>& screen,
                                                         const std::vector<std::string>& names) {
    choose(screen, names);
    ui::Automation::tap(screen->moreButton());
    ui::Automation::finishAnimations();
    auto panel = PXDfileFunctionView::shareManger();
    EXPECT_TRUE(panel->isExist());
    return panel;
  }
  // Until the panel knows the lock state.
  static void waitForLockState(const std::shared_ptr<PXDfileFunctionView>& panel) {
    ns::RunLoop::main().runUntil([&] { return panel->lockType() != 0; });
    ui::Automation::settle();
  }
  // Until no request is in flight; then what is due on the main queue.
  static void settleAll() {
    idle();
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
    ui::Automation::settle();
  }

  std::vector<std::string> noticesNow() {
    std::lock_guard lock(noticeMutex_);
    return notices_;
  }
  static std::string alertShown() {
    auto alert = PXDSingleAlertView::sharedAlertView()->alert();
    return alert ? alert->message().value_or("") : std::string();
  }
  std::string text(const std::string& key) { return store->getLocalizableStringForKey_withTable(key); }
  const RouterCall* opened(const std::string& action) const { return targets.last(action); }
  std::string userId(const std::string& account) { return org().userByAccount(account)->id; }
  std::size_t vlspCalls(const std::string& resource, const std::string& method) {
    return server().vlsp().requestsFor(resource, method).size();
  }

 private:
  std::optional<std::string> previousUser_;
};

}  // namespace browsertest
