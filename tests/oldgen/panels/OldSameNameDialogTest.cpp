// The old same-name dialog: what each answer to each kind of conflict sends
// the batch on to, the refusal notices and their flags, the check box per
// kind, and the box's look on a narrow and a wide phone.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <vector>

#include "common/views/SingleAlertView.h"
#include "oldgen/screens/panels/MyHaveSameNameAlertView.h"
#include "platform/uikit/AlertView.h"
#include "platform/uikit/ListAutomation.h"
#include "tests/oldgen/panels/OldPanelsFixture.h"

namespace {

// Answers the dialog as a user would and follows the answer to the delegate call that carries the
// batch on. show() puts the kind of entry, move or copy, and the conflict into the shared store,
// which the dialog works from; the answer then leaves its status and flags there. The calls arrive
// off the main thread, so this delegate guards its list with a mutex and offers waitForCalls to
// run the main loop until they are in. Each call is kept as text with its argument.
class RecordingOldSameNameDelegate : public myHaveSameNameAlertViewDelegate {
 public:
  void secondRequest(const std::string& ondup) override { note("secondRequest " + ondup); }
  void secondCopyRequest(const std::string& ondup) override { note("secondCopyRequest " + ondup); }
  void moves() override { note("moves"); }
  void copys() override { note("copys"); }
  // Waits for n calls in all since the delegate was made, not for n new ones. The predicate takes
  // the lock only for its own run, which leaves it free for the calling thread and for the copy
  // made below.
  std::vector<std::string> waitForCalls(std::size_t n) {
    ns::RunLoop::main().runUntil([&] {
      std::lock_guard lock(mutex_);
      return calls_.size() >= n;
    });
    std::lock_guard lock(mutex_);
    return calls_;
  }
  // Drains the main loop first, so a call set off by work already queued there has its chance to
  // start before the count is read.
  std::size_t count() {
    ns::RunLoop::main().drain();
    std::lock_guard lock(mutex_);
    return calls_.size();
  }
  bool allOffTheMainThread() {
    std::lock_guard lock(mutex_);
    return !anyOnMain_;
  }

 private:
  void note(std::string call) {
    std::lock_guard lock(mutex_);
    // Once true it stays true: a single call on the main thread is remembered however many follow.
    anyOnMain_ = anyOnMain_ || ns::isMainThread();
    calls_.push_back(std::move(call));
  }
  std::mutex mutex_;
  std::vector<std::string> calls_;
  bool anyOnMain_ = false;
};

// How the server refused the entry: the marks its error map leaves.
enum class OldConflict { SameName /*403039*/, NoChange /*403040*/, OtherType /*403041*/ };

// Adds the shared dialog and a fresh recorder to the store's clean state. Tests show the dialog
// through show(), except where the conflict is one it cannot express.
class OldSameNameDialogTest : public OldPanelsFixture {
 protected:
  void SetUp() override {
    OldPanelsFixture::SetUp();
    dialog = MyHaveSameNameAlertView::sharedAlertView();
    delegate = std::make_shared<RecordingOldSameNameDelegate>();
    store->setParentDocName(std::string("报告"));
  }
  // The store is filled before the dialog is created. At most one conflict mark is set, and
  // SameName clears both, so a mark from an earlier showing does not linger.
  void show(bool folder, bool move, OldConflict conflict) {
    store->setIsNotFileType(folder);
    store->setIsMoveNotCopy(move);
    store->setAppearSameFileNoChangeException(conflict == OldConflict::NoChange);
    store->setAppearDifferentTypeSameNameException(conflict == OldConflict::OtherType);
    dialog->createMyHaveSameNameAlertView_withDocName(window, "报告");
    dialog->setDelegate(delegate);
  }
  // The dialog object is shared and exists all the time; whether it shows is told by its box being
  // in the window.
  bool dialogShown() { return window->viewWithTag(MyHaveSameNameAlertView::kBoxTag) != nullptr; }
  // Drains the loop before looking, since the notice may still be queued. No alert gives an empty
  // string, which matches none of the expected notices.
  std::string alertMessage() {
    ns::RunLoop::main().drain();
    auto alert = SingleAlertView::sharedAlertView()->alert();
    return alert ? alert->message().value_or("") : "";
  }

  std::shared_ptr<MyHaveSameNameAlertView> dialog;
  std::shared_ptr<RecordingOldSameNameDelegate> delegate;
};

TEST_F(OldSameNameDialogTest, EachAnswerToEachConflictGoesOnAsTheServerCanTakeIt) {
  // Keeping both sends "2" and replacing or merging sends "3", to secondRequest for a move and
  // secondCopyRequest for a copy. A skipped or refused entry makes no second request: the batch
  // goes on with moves or copys.
  struct Case {
    const char* what;
    bool folder;
    bool move;
    OldConflict conflict;
    const char* button;
    bool applyToAll;
    // The call the batch gets; with a notice, after "我知道了".
    const char* call;
    const char* notice;
  } cases[] = {
      {"file 403039 keep both", false, true, OldConflict::SameName, "保留两者", false, "secondRequest 2", nullptr},
      {"file 403040 keep both", false, false, OldConflict::NoChange, "保留两者", true, "secondCopyRequest 2", nullptr},
      {"folder 403041 keep both", true, true, OldConflict::OtherType, "保留两者", false, "secondRequest 2", nullptr},
      {"file 403039 replace", false, true, OldConflict::SameName, "替换", true, "secondRequest 3", nullptr},
      {"folder 403039 merge", true, false, OldConflict::SameName, "合并", false, "secondCopyRequest 3", nullptr},
      {"file 403040 replace", false, true, OldConflict::NoChange, "替换", false, "moves",
       "无法执行替换操作，您对同名文件\"报告\"没有修改权限"},
      {"folder 403040 merge", true, false, OldConflict::NoChange, "合并", true, "copys",
       "无法执行合并操作，您对同名文件夹\"报告\"没有修改权限"},
      {"file 403041 replace", false, false, OldConflict::OtherType, "替换", false, "copys",
       "无法执行替换操作，与当前文件\"报告\"同名是一个文件夹"},
      {"folder 403041 merge", true, true, OldConflict::OtherType, "合并", true, "moves",
       "无法执行合并操作，与当前文件夹\"报告\"同名是一个文件"},
      {"file 403039 skip", false, true, OldConflict::SameName, "忽略", true, "moves", nullptr},
      {"folder 403040 skip", true, false, OldConflict::NoChange, "忽略", false, "copys", nullptr},
  };
  // The calls expected so far. The delegate is never emptied, so the number grows by one with each
  // case.
  std::size_t n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from no answer; otherwise the checks on the other kind's values would see
    // what an earlier case left.
    store->setIsSelectRemember(false);
    store->setIsSelectRememberForFolder(false);
    store->setChooseAlertStatus(0);
    store->setChooseAlertStatusForFolder(0);
    store->setDoingReplaceOrMerge(false);
    show(c.folder, c.move, c.conflict);
    // The box has to be ticked before the answer, as the answer closes the dialog.
    if (c.applyToAll) ui::Automation::tap(dialog->chooseButton());
    ui::Automation::tap(ui::ViewQuery::text(c.button));
    EXPECT_FALSE(dialogShown());
    if (c.notice) {
      EXPECT_EQ(alertMessage(), c.notice);
      // With a notice up the total must still be that of the cases before; the call comes only
      // after its button is picked.
      EXPECT_EQ(delegate->count(), n) << "the batch waits for the notice";
      ui::ListAutomation::pickAlertButton("我知道了");
    }
    // The total is raised first, so the third case waits for three calls and then reads the last
    // of them.
    EXPECT_EQ(delegate->waitForCalls(++n).back(), c.call);
    const std::string button = c.button;
    // Replace and merge are the same answer under two names, both 2; keeping both is 1 and
    // skipping 3.
    const std::int64_t status = button == "保留两者" ? 1 : button == "忽略" ? 3 : 2;
    EXPECT_EQ(c.folder ? store->chooseAlertStatusForFolder() : store->chooseAlertStatus(), status);
    // The answer is stored for the entry's own kind, and the other kind's status stays at the 0
    // set above.
    EXPECT_EQ(c.folder ? store->chooseAlertStatus() : store->chooseAlertStatusForFolder(), 0);
    EXPECT_EQ(c.folder ? store->isSelectRememberForFolder() : store->isSelectRemember(), c.applyToAll);
    EXPECT_FALSE(c.folder ? store->isSelectRemember() : store->isSelectRememberForFolder());
    EXPECT_EQ(store->doingReplaceOrMerge(), status == 2);
    // Replacing or merging uses up the conflict marks, even when it was refused. For the other two
    // answers nothing is claimed about them.
    if (status == 2) {
      EXPECT_FALSE(store->appearSameFileNoChangeException());
      EXPECT_FALSE(store->appearDifferentTypeSameNameException());
    }
  }
  // Asked once at the end, as a single call on the main thread in any case would have been
  // remembered.
  EXPECT_TRUE(delegate->allOffTheMainThread());
}

TEST_F(OldSameNameDialogTest, TheNoticeFlagsSilenceTheirOwnKindOnly) {
  // Each of the four notices has a flag of its own. The second function reads the flag of the same
  // conflict for the other kind, which must stay off.
  struct Case {
    const char* what;
    bool folder;
    OldConflict conflict;
    std::function<bool(KMData&)> flag;
    std::function<bool(KMData&)> otherKindFlag;
  } cases[] = {
      {"file, no change", false, OldConflict::NoChange,
       [](KMData& s) { return s.notWarnSameNameNoChangeAuthorization(); },
       [](KMData& s) { return s.notWarnSameNameNoChangeAuthorizationForFolder(); }},
      {"folder, no change", true, OldConflict::NoChange,
       [](KMData& s) { return s.notWarnSameNameNoChangeAuthorizationForFolder(); },
       [](KMData& s) { return s.notWarnSameNameNoChangeAuthorization(); }},
      {"file, other type", false, OldConflict::OtherType,
       [](KMData& s) { return s.notWarnDifferentTypeSameNameAuthorization(); },
       [](KMData& s) { return s.notWarnFolderWithDifferentTypeSameNameAuthorization(); }},
      {"folder, other type", true, OldConflict::OtherType,
       [](KMData& s) { return s.notWarnFolderWithDifferentTypeSameNameAuthorization(); },
       [](KMData& s) { return s.notWarnDifferentTypeSameNameAuthorization(); }},
  };
  std::size_t n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // All four are cleared, since each case sets one of them for good.
    for (auto set : {&KMData::setNotWarnSameNameNoChangeAuthorization,
                     &KMData::setNotWarnSameNameNoChangeAuthorizationForFolder,
                     &KMData::setNotWarnDifferentTypeSameNameAuthorization,
                     &KMData::setNotWarnFolderWithDifferentTypeSameNameAuthorization})
      ((*store).*set)(false);
    const char* change = c.folder ? "合并" : "替换";
    // The first showing is a move and the second a copy, so the expected "moves" and "copys" tell
    // the two rounds apart.
    show(c.folder, true, c.conflict);
    ui::Automation::tap(ui::ViewQuery::text(change));
    EXPECT_EQ(ui::ListAutomation::alertButtonTitles(), (std::vector<std::string>{"我知道了", "不再提示"}));
    ui::ListAutomation::pickAlertButton("不再提示");
    EXPECT_EQ(delegate->waitForCalls(++n).back(), "moves");
    EXPECT_TRUE(c.flag(*store));
    EXPECT_FALSE(c.otherKindFlag(*store));

    // The same conflict again goes straight on, without a notice.
    show(c.folder, false, c.conflict);
    ui::Automation::tap(ui::ViewQuery::text(change));
    EXPECT_EQ(delegate->waitForCalls(++n).back(), "copys");
    // The call alone does not prove there was no notice, so the alert's buttons are looked for as
    // well.
    EXPECT_TRUE(ui::ListAutomation::alertButtonTitles().empty());
  }
}

TEST_F(OldSameNameDialogTest, BothMarksAtOnceRefuseByTheOtherKindAndGoOn) {
  // Set by hand, because show() takes one conflict and would clear the other mark.
  store->setIsNotFileType(false);
  store->setIsMoveNotCopy(true);
  store->setAppearSameFileNoChangeException(true);
  store->setAppearDifferentTypeSameNameException(true);
  dialog->createMyHaveSameNameAlertView_withDocName(window, "报告");
  dialog->setDelegate(delegate);
  ui::Automation::tap(ui::ViewQuery::text("替换"));
  // Of the two reasons the differing type is the one told, and one notice is all that stands
  // before the call.
  EXPECT_EQ(alertMessage(), "无法执行替换操作，与当前文件\"报告\"同名是一个文件夹");
  ui::ListAutomation::pickAlertButton("我知道了");
  EXPECT_EQ(delegate->waitForCalls(1).back(), "moves");
  // Both marks go, not just the one the notice was about; one left behind would refuse the next
  // entry for a conflict it does not have.
  EXPECT_FALSE(store->appearSameFileNoChangeException());
  EXPECT_FALSE(store->appearDifferentTypeSameNameException());
}

// The entry is a folder, so the tick must land in the folder's flag and leave the file's alone.
// The flag and the picture are read right after each tap, with no answer given.
TEST_F(OldSameNameDialogTest, TheCheckBoxFlipsAtTheTapForTheEntrysKind) {
  show(true, true, OldConflict::SameName);
  EXPECT_EQ(pictureName(dialog->chooseImgView()->image()), "没有选中");
  ui::Automation::tap(dialog->chooseButton());
  EXPECT_TRUE(store->isSelectRememberForFolder());
  EXPECT_FALSE(store->isSelectRemember());
  EXPECT_EQ(pictureName(dialog->chooseImgView()->image()), "选中");
  ui::Automation::tap(dialog->chooseButton());
  EXPECT_FALSE(store->isSelectRememberForFolder());
  EXPECT_EQ(pictureName(dialog->chooseImgView()->image()), "没有选中");
  EXPECT_TRUE(dialogShown()) << "the box alone leaves the dialog open";
  // Closing from code has to take away the box and also the cover behind it, which would otherwise
  // go on catching taps.
  dialog->removeMyDefineView();
  EXPECT_FALSE(dialogShown());
  EXPECT_FALSE(window->viewWithTag(MyHaveSameNameAlertView::kCoverTag));
}

TEST_F(OldSameNameDialogTest, TheBoxAndItsWordingFitTheScreenAndTheKind) {
  // The narrow phone has a 280 point box and the two wider ones 300. The check text differs by
  // kind of screen too: two leading spaces on the narrow one, three on the others.
  struct Case {
    double width, height;
    bool folder;
    double boxWidth, checkX;
    const char* checkText;
    const char* second;
    const char* change;
  } cases[] = {
      {320, 568, false, 280, 13, "  之后所有相同的冲突执行此操作", "您可以将当前文件", "替换"},
      {375, 667, true, 300, 23, "   之后所有相同的冲突执行此操作", "您可以将当前文件夹", "合并"},
      {414, 736, false, 300, 23, "   之后所有相同的冲突执行此操作", "您可以将当前文件", "替换"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    viewtest::usePhone(c.width, c.height);
    // A new window is shown for each size, as the one before keeps its old measures.
    showWindow(std::make_shared<ui::ViewController>());
    show(c.folder, true, OldConflict::SameName);
    auto box = window->viewWithTag(MyHaveSameNameAlertView::kBoxTag);
    ASSERT_TRUE(box);
    // Centred across: (320 - 280) / 2 = 20 on the narrow phone, and 37.5 on the 375 point one.
    EXPECT_EQ(box->frame().minX(), (c.width - c.boxWidth) / 2);
    // The top scales with the height from 135 on a 568 point screen, which gives about 158.5 on
    // 667. The division leaves a fraction, hence the tolerance.
    EXPECT_NEAR(box->frame().minY(), c.height * 135 / 568, 1e-9);
    EXPECT_EQ(box->frame().size, (ui::Size{c.boxWidth, 310}));
    EXPECT_EQ(dialog->chooseImgView()->frame().minX(), c.checkX);
    for (const char* text : {c.checkText, c.second, c.change, "目标位置已存在同名文档", "   \"报告\"   ", "保留两者", "忽略"})
      EXPECT_TRUE(ui::Automation::findOrNull(ui::ViewQuery::text(text))) << text;
    // One point wider than the box on either side, so on the narrow phone it runs from -1 to 281.
    EXPECT_EQ(dialog->changeButton()->frame(), ui::RectMake(-1, 210, c.boxWidth + 2, 50));
    // Taps beside the box do nothing.
    ui::Automation::tap(window->viewWithTag(MyHaveSameNameAlertView::kCoverTag));
    EXPECT_TRUE(dialogShown());
    dialog->removeMyDefineView();
  }
  // Neither the taps on the cover nor closing from code may send the batch on.
  EXPECT_EQ(delegate->count(), 0u);
}

}  // namespace
