// The same-name dialog: its two variants over the key window, the choices
// it stores, the re-send or next step it asks for on a background queue,
// the notices of a refused replace or merge, and the apply-to-all box.
#include <gtest/gtest.h>

#include <mutex>

#include "PXDController/PXD_DocumentModule/PXDMyHaveSameNameAlertView.h"
#include "common/views/PXDSingleAlertView.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/AlertView.h"
#include "platform/uikit/ListAutomation.h"
#include "tests/PXDController/panels/PanelsFixture.h"

namespace {

// Turns each call of the dialog into a line of text and notes whether it came on the main thread.
// The dialog calls from a background queue while the test reads on its own thread, hence the
// mutex.
class RecordingSameNameDelegate : public PXDmyHaveSameNameAlertViewDelegate {
 public:
  void moves() override { note("moves"); }
  void copys() override { note("copys"); }
  void secondRequest(const std::string& ondup) override { note("secondRequest " + ondup); }
  void secondCopyRequest(const std::string& ondup) override { note("secondCopyRequest " + ondup); }
  void restoreDocRecycle_isSecond(const std::shared_ptr<DocRecycle>& record, bool isSecond) override {
    note(std::string("restore ") + (record ? record->docName().value_or("") : "(none)") + (isSecond ? " YES" : " NO"));
  }
  // Waits (running the main queue) until n calls came; the calls so far.
  std::vector<std::string> waitForCalls(std::size_t n) {
    // The predicate holds the lock only while it looks, so note() can get in between two looks.
    // The result holds at least n calls, perhaps more, and the callers look at the last one.
    ns::RunLoop::main().runUntil([&] {
      std::lock_guard lock(mutex_);
      return calls_.size() >= n;
    });
    std::lock_guard lock(mutex_);
    return calls_;
  }
  // Runs what is pending on the main queue and returns the calls so far without waiting for a new
  // one. That suits a check that nothing has happened.
  std::vector<std::string> calls() {
    ns::RunLoop::main().drain();
    std::lock_guard lock(mutex_);
    return calls_;
  }
  // Also true when no call has come yet, so it says something only after waitForCalls.
  bool allOffTheMainThread() {
    std::lock_guard lock(mutex_);
    return !anyOnMain_;
  }

 private:
  void note(std::string call) {
    std::lock_guard lock(mutex_);
    // Once set, the flag stays set: a single call on the main thread is enough to fail the check
    // at the end of a test.
    anyOnMain_ = anyOnMain_ || ns::isMainThread();
    calls_.push_back(std::move(call));
  }
  std::mutex mutex_;
  std::vector<std::string> calls_;
  bool anyOnMain_ = false;
};

class SameNameDialogTest : public PanelsFixture {
 protected:
  void SetUp() override {
    PanelsFixture::SetUp();
    dialog = PXDMyHaveSameNameAlertView::sharedAlertView();
    delegate = std::make_shared<RecordingSameNameDelegate>();
    store->setParentDocName(std::string("预算.xlsx"));
  }
  // Shows the move and copy variant. The store's two flags go in first, since the dialog takes its
  // wording and the follow-up call from them: folder gives "合并" in place of "替换", and move gives
  // secondRequest in place of secondCopyRequest.
  void show(bool folder, bool move) {
    store->setIsNotFileType(folder);
    store->setIsMoveNotCopy(move);
    dialog->createMyHaveSameNameAlertView_withDocName(window, store->parentDocName().value_or(""));
    dialog->setDelegate(delegate);
  }
  // 147 is the box and 5999 the dimmed view behind it. Either one counts as shown, so a false
  // result means that both are gone.
  bool dialogShown() { return window->viewWithTag(147) || window->viewWithTag(5999); }
  // Title and message of the current notice, or an empty list without one, so a missing notice
  // fails the comparison instead of crashing the test.
  std::vector<std::string> alertTexts() {
    ns::RunLoop::main().drain();
    auto alert = PXDSingleAlertView::sharedAlertView()->alert();
    if (!alert) return {};
    return {alert->title().value_or(""), alert->message().value_or("")};
  }

  std::shared_ptr<PXDMyHaveSameNameAlertView> dialog;
  std::shared_ptr<RecordingSameNameDelegate> delegate;
};

TEST_F(SameNameDialogTest, EachChoiceIsStoredAndContinuesTheOperation) {
  struct Case {
    const char* what;
    bool folder;
    bool move;
    const char* button;
    // The stored choice is not the ondup that is sent: keep both stores 1 and sends "2", merge or
    // replace stores 2 and sends "3", ignore stores 3 and sends nothing but asks for the next
    // entry.
    std::int64_t status;
    const char* call;
    bool replacing;
  } cases[] = {
      {"file, move, keep both", false, true, "保留两者", 1, "secondRequest 2", false},
      {"file, copy, keep both", false, false, "保留两者", 1, "secondCopyRequest 2", false},
      {"folder, move, merge", true, true, "合并", 2, "secondRequest 3", true},
      {"file, copy, replace", false, false, "替换", 2, "secondCopyRequest 3", true},
      {"file, move, ignore", false, true, "忽略", 3, "moves", false},
      {"folder, copy, ignore", true, false, "忽略", 3, "copys", false},
  };
  // One delegate serves all cases and its list is never cleared, so n counts on across them: the
  // third case waits for the third call.
  std::size_t n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Reset for each case, or a status left by the case before could pass for this one's.
    store->setChooseAlertStatus(0);
    store->setChooseAlertStatusForFolder(0);
    store->setDoingReplaceOrMerge(false);
    show(c.folder, c.move);
    ui::Automation::tap(ui::ViewQuery::text(c.button));
    EXPECT_FALSE(dialogShown());
    auto calls = delegate->waitForCalls(++n);
    EXPECT_EQ(calls.back(), c.call);
    // Files and folders keep separate choices. For "folder, move, merge" the folder status becomes
    // 2 while the file status stays 0.
    EXPECT_EQ(c.folder ? store->chooseAlertStatusForFolder() : store->chooseAlertStatus(), c.status);
    EXPECT_EQ(c.folder ? store->chooseAlertStatus() : store->chooseAlertStatusForFolder(), 0) << "the other kind's stays";
    EXPECT_EQ(store->doingReplaceOrMerge(), c.replacing);
  }
  EXPECT_TRUE(delegate->allOffTheMainThread());
}

TEST_F(SameNameDialogTest, ARefusedReplaceOrMergeIsNoticedUntilTheUserSaysNoMore) {
  struct Case {
    const char* what;
    bool folder;
    bool noChange;
    bool otherType;
    const char* message;
    const char* pick;
    std::function<bool(PXDData&)> notWarn;
  } cases[] = {
      {"folder without the right to change", true, true, false, "无法执行合并操作，您对同名文件夹\"预算.xlsx\"没有修改权限",
       "不再提示", [](PXDData& s) { return s.notWarnSameNameNoChangeAuthorizationForFolder(); }},
      {"file without the right to change", false, true, false, "无法执行替换操作，您对同名文件\"预算.xlsx\"没有修改权限",
       "我知道了", [](PXDData& s) { return s.notWarnSameNameNoChangeAuthorization(); }},
      {"folder where a file is", true, false, true, "无法执行合并操作，与当前文件夹\"预算.xlsx\"同名是一个文件", "不再提示",
       [](PXDData& s) { return s.notWarnFolderWithDifferentTypeSameNameAuthorization(); }},
      {"file where a folder is", false, false, true, "无法执行替换操作，与当前文件\"预算.xlsx\"同名是一个文件夹", "我知道了",
       [](PXDData& s) { return s.notWarnDifferentTypeSameNameAuthorization(); }},
      // Both said at once: the other type decides, and the batch goes on.
      {"both at once", false, true, true, "无法执行替换操作，与当前文件\"预算.xlsx\"同名是一个文件夹", "不再提示",
       [](PXDData& s) { return s.notWarnDifferentTypeSameNameAuthorization(); }},
  };
  std::size_t n = 0;
  // The order of the rows matters. "不再提示" silences one kind of notice for good, so "file where a
  // folder is" picks "我知道了" and leaves the same notice able to appear in "both at once".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both flags are set anew for each row before the dialog opens, standing in for what a refused
    // request would have reported.
    store->setAppearSameFileNoChangeException(c.noChange);
    store->setAppearDifferentTypeSameNameException(c.otherType);
    show(c.folder, true);
    ui::Automation::tap(ui::ViewQuery::text(c.folder ? "合并" : "替换"));
    EXPECT_EQ(alertTexts(), (std::vector<std::string>{"提示", c.message}));
    EXPECT_EQ(ui::ListAutomation::alertButtonTitles(), (std::vector<std::string>{"我知道了", "不再提示"}));
    // n is still the count from the rows before, so an equal size means that the tap has not
    // called the delegate.
    EXPECT_EQ(delegate->calls().size(), n) << "nothing goes on while the notice shows";
    ui::ListAutomation::pickAlertButton(c.pick);
    auto calls = delegate->waitForCalls(++n);
    EXPECT_EQ(calls.back(), "moves");
    // Both flags are cleared whichever button was picked, so one refusal does not carry over to
    // the next conflict.
    EXPECT_FALSE(store->appearSameFileNoChangeException());
    EXPECT_FALSE(store->appearDifferentTypeSameNameException());
    EXPECT_EQ(c.notWarn(*store), std::string(c.pick) == "不再提示");
    EXPECT_TRUE(store->doingReplaceOrMerge());
  }

  // Told not to warn again: the next such conflict goes straight on.
  store->setAppearSameFileNoChangeException(true);
  // Relies on the first row, which picked "不再提示" for a folder without the right to change. Copying
  // instead of moving makes the expected call "copys", which cannot be mistaken for the "moves" of
  // the rows above.
  show(true, false);
  ui::Automation::tap(ui::ViewQuery::text("合并"));
  EXPECT_EQ(delegate->waitForCalls(++n).back(), "copys");
  EXPECT_TRUE(ui::ListAutomation::alertButtonTitles().empty());
}

TEST_F(SameNameDialogTest, TheCheckBoxAppliesToItsKindOnly) {
  show(false, true);
  // The same image view is read after each tap, so the tick has to change in place.
  auto box = dialog->chooseImgView();
  EXPECT_EQ(pictureName(box->image()), "没有选中");
  ui::Automation::tap(dialog->chooseButton());
  EXPECT_TRUE(store->isSelectRemember());
  EXPECT_EQ(pictureName(box->image()), "选中");
  ui::Automation::tap(dialog->chooseButton());
  EXPECT_FALSE(store->isSelectRemember());
  EXPECT_EQ(pictureName(box->image()), "没有选中");
  // The third tap leaves the box ticked, so that choosing ignore has something to remember.
  ui::Automation::tap(dialog->chooseButton());
  ui::Automation::tap(ui::ViewQuery::text("忽略"));
  EXPECT_TRUE(store->isSelectRemember());
  EXPECT_FALSE(store->isSelectRememberForFolder());
  EXPECT_EQ(store->chooseAlertStatus(), 3);

  // A folder conflict still asks, with the box unchecked.
  show(true, true);
  // Fetched from the dialog again, because the second show may have built a new image view.
  EXPECT_EQ(pictureName(dialog->chooseImgView()->image()), "没有选中");
  ui::Automation::tap(dialog->chooseButton());
  EXPECT_TRUE(store->isSelectRememberForFolder());
}

TEST_F(SameNameDialogTest, TheRestoreVariantRestoresUnderTheSuggestedNameOrGoesOn) {
  // With -1 the dialog speaks of a folder; the item made with 3 further down is worded as a file.
  auto folder = recycled("项目", -1);
  dialog->createMyHaveSameNameAlertViewForRecycle_withNewName_docRecycle(window, "项目(2)", folder);
  dialog->setDelegate(delegate);
  EXPECT_TRUE(ui::Automation::findOrNull(ui::ViewQuery::text("原路径已存在同名文档")));
  EXPECT_TRUE(ui::Automation::findOrNull(ui::ViewQuery::text("当前文件夹将自动重命名为")));
  EXPECT_TRUE(ui::Automation::findOrNull(ui::ViewQuery::text("   \"项目(2)\"   ")));
  // Less than the 310 of the move and copy variant: this one offers only confirm and cancel, and
  // has no change button.
  EXPECT_EQ(window->viewWithTag(147)->frame().height(), 260);
  EXPECT_FALSE(dialog->changeButton());
  ui::Automation::tap(dialog->chooseButton());
  // The tick is stored as soon as it is tapped, for folders only. Taking the new name for later
  // folders is stored with "确定".
  EXPECT_TRUE(store->recycleSameNameFolderIsRemember());
  EXPECT_FALSE(store->recycleSameNameFileIsRemember());
  ui::Automation::tap(ui::ViewQuery::text("确定"));
  EXPECT_EQ(delegate->waitForCalls(1).back(), "restore 项目 YES");
  EXPECT_TRUE(store->recycleSameNameFolderIsRememberUseNewName());
  EXPECT_FALSE(dialogShown());

  auto file = recycled("a.txt", 3);
  // The delegate is not set again for this and the next dialog, yet their calls are expected, so
  // the dialog has to keep it after closing.
  dialog->createMyHaveSameNameAlertViewForRecycle_withNewName_docRecycle(window, "a(2).txt", file);
  EXPECT_TRUE(ui::Automation::findOrNull(ui::ViewQuery::text("当前文件将自动重命名为")));
  ui::Automation::tap(ui::ViewQuery::text("确定"));
  EXPECT_EQ(delegate->waitForCalls(2).back(), "restore a.txt YES");
  EXPECT_FALSE(store->recycleSameNameFileIsRememberUseNewName()) << "no apply-to-all for files";

  dialog->createMyHaveSameNameAlertViewForRecycle_withNewName_docRecycle(window, "a(2).txt", file);
  ui::Automation::tap(ui::ViewQuery::text("取消"));
  // Cancelling still calls the delegate, with isSecond false: the record is passed on but not
  // restored under the new name.
  EXPECT_EQ(delegate->waitForCalls(3).back(), "restore a.txt NO");
  EXPECT_TRUE(delegate->allOffTheMainThread());
}

TEST_F(SameNameDialogTest, TheBoxFitsTheScreen) {
  struct Case {
    double width, height;
    double boxWidth;
    double checkX;
    const char* checkText;
  } cases[] = {{320, 568, 280, 13, "  之后所有相同的冲突执行此操作"}, {375, 667, 300, 23, "   之后所有相同的冲突执行此操作"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    viewtest::usePhone(c.width, c.height);
    // The window is made anew after the phone size changes, so the box is laid out for the size of
    // this case.
    showWindow(std::make_shared<ui::ViewController>());
    show(true, true);
    auto box = window->viewWithTag(147);
    ASSERT_TRUE(box);
    // Centred across the screen: (320 - 280) / 2 = 20 and (375 - 300) / 2 = 37.5.
    EXPECT_EQ(box->frame().minX(), (c.width - c.boxWidth) / 2);
    // The top edge scales with the height: 135 on a screen 568 high, about 158.5 on one 667 high.
    // The tolerance absorbs rounding in the division.
    EXPECT_NEAR(box->frame().minY(), c.height * 135 / 568, 1e-9);
    EXPECT_EQ(box->frame().size, (ui::Size{c.boxWidth, 310}));
    EXPECT_EQ(box->layer().cornerRadius, 8);
    EXPECT_DOUBLE_EQ(window->viewWithTag(5999)->alpha(), 0.4);
    EXPECT_EQ(dialog->chooseImgView()->frame().minX(), c.checkX);
    EXPECT_TRUE(ui::Automation::findOrNull(ui::ViewQuery::text(c.checkText)));
    EXPECT_TRUE(ui::Automation::findOrNull(ui::ViewQuery::text("目标位置已存在同名文档")));
    EXPECT_TRUE(ui::Automation::findOrNull(ui::ViewQuery::text("您可以将当前文件夹")));
    EXPECT_TRUE(ui::Automation::findOrNull(ui::ViewQuery::text("   \"预算.xlsx\"   ")));
    // The buttons reach one point past the box on either side, from -1 with a width of 282 in a
    // box of 280. The rows are 50 high, and the last one starts at 260 and ends at 310, the bottom
    // of the box.
    EXPECT_EQ(dialog->retainButton()->frame(), ui::RectMake(-1, 160, c.boxWidth + 2, 50));
    EXPECT_EQ(dialog->ignoreButton()->frame(), ui::RectMake(-1, 260, c.boxWidth + 2, 50));
    // Taps beside the box do nothing.
    ui::Automation::tap(window->viewWithTag(5999));
    EXPECT_TRUE(dialogShown());
    // Taken down before the next case replaces the window, as the dialog is one shared object.
    dialog->removeMyDefineView();
    EXPECT_FALSE(dialogShown());
  }
}

}  // namespace
