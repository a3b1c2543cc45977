// A move batch on the local Corvane whose same-name conflicts go through the
// real same-name dialog: the move's check opens it, the dialog's choice and
// its box settle the later conflicts of the batch, and a replace the server
// refuses comes back to the dialog, which says why and lets the batch go on.
#include <gtest/gtest.h>

#include <deque>
#include <mutex>

#include "PXDController/PXD_DocumentModule/PXDMyHaveSameNameAlertView.h"
#include "common/views/PXDSingleAlertView.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/requests/entry/PXDMoveToRequest.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/AlertView.h"
#include "platform/uikit/ListAutomation.h"
#include "tests/PXDController/panels/PanelsServerFixture.h"

namespace {

// The browser's move of a selection, one entry at a time, with the real
// dialog over the window. Lines: "send <name> ondup=<ondup>", "dialog", "end".
class DialogMoveBatch : public PXDMoveRequestDelegate,
                        public PXDmyHaveSameNameAlertViewDelegate,
                        public std::enable_shared_from_this<DialogMoveBatch> {
 public:
  // docid is what the move request carries. name serves the recorded lines and, through the store,
  // the dialog's text.
  struct Entry {
    std::string docid;
    std::string name;
  };
  DialogMoveBatch(std::shared_ptr<ui::Window> window, std::string destination, std::vector<Entry> entries)
      : window_(std::move(window)), destination_(std::move(destination)), entries_(entries.begin(), entries.end()) {}

  // Clears the remembered choices and refusal flags in the shared store, since values left there
  // by an earlier batch could settle this one's conflicts. chooseAlertStatus is not among them;
  // the fixture's SetUp resets it. The batch must be held by a shared_ptr, because
  // shared_from_this throws std::bad_weak_ptr otherwise.
  void start() {
    auto store = PXDData::sharedInstance();
    store->setIsMoveNotCopy(true);
    store->setIsSelectRemember(false);
    store->setIsSelectRememberForFolder(false);
    store->setAppearSameFileNoChangeException(false);
    store->setAppearDifferentTypeSameNameException(false);
    store->setNotWarnSameNameNoChangeAuthorization(false);
    auto self = shared_from_this();
    ns::DispatchQueue::global()->async([self] { self->moves(); });
  }
  // Returns a copy made under the lock, so a test can compare the lines while a queue thread may
  // still be adding some.
  std::vector<std::string> lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  bool ended() {
    std::lock_guard lock(mutex_);
    return ended_;
  }

  // Takes the next entry from the front and sends it, or ends the batch once none is left. It is
  // the first step, the step after a successful send, and what the dialog calls to skip a
  // conflict.
  void moves() override {
    std::optional<Entry> entry;
    {
      // The lock covers just the pop and is released before anything is called:
      // dismissHudAfterMoveOrCopy and send lock the same mutex through line(), and std::mutex
      // cannot be locked twice by one thread.
      std::lock_guard lock(mutex_);
      if (!entries_.empty()) {
        entry = entries_.front();
        entries_.pop_front();
        current_ = *entry;
      }
    }
    if (!entry) return dismissHudAfterMoveOrCopy();
    auto store = PXDData::sharedInstance();
    // The name must be in the store before the send, because the dialog and secondRequest both
    // read it from there.
    store->setParentDocName(entry->name);
    store->setIsNotFileType(false);
    send(*entry, "1", entry->name, false);
  }
  // Sends the entry last popped once more, with the ondup that settles its conflict: "3" for a
  // replace. The entry is no longer in entries_, so current_ is the only place left to find it.
  void secondRequest(const std::string& ondup) override {
    Entry entry;
    {
      std::lock_guard lock(mutex_);
      entry = current_;
    }
    send(entry, ondup, PXDData::sharedInstance()->parentDocName().value_or(""), true);
  }
  // Notes the line at once but builds the dialog later on the main queue, where view work belongs.
  // A recorded "dialog" therefore does not yet mean that the box is on the window.
  void showHaveSameNameAlertView() override {
    line("dialog");
    auto self = shared_from_this();
    ns::DispatchQueue::main()->async([self] {
      auto dialog = PXDMyHaveSameNameAlertView::sharedAlertView();
      dialog->createMyHaveSameNameAlertView_withDocName(self->window_,
                                                        PXDData::sharedInstance()->parentDocName().value_or(""));
      dialog->setDelegate(self);
    });
  }
  // Order matters here. line() locks the mutex itself, so it has to run before the guard is taken.
  // It also means that whoever sees ended() return true finds "end" in lines().
  void dismissHudAfterMoveOrCopy() override {
    line("end");
    std::lock_guard lock(mutex_);
    ended_ = true;
  }

 private:
  void line(std::string text) {
    std::lock_guard lock(mutex_);
    lines_.push_back(std::move(text));
  }
  // Sends one move and decides in its completion handler how the batch goes on. Success queues
  // moves() for the next entry; a failure goes to the request's check, which can call back into
  // showHaveSameNameAlertView or secondRequest through the delegate. The handler's captures keep
  // batch and request alive until the answer has come.
  void send(const Entry& entry, const std::string& ondup, const std::string& name, bool again) {
    line("send " + entry.name + " ondup=" + ondup);
    auto self = shared_from_this();
    auto request = PXDMoveToRequest::initWithGNS_destparent(entry.docid, destination_);
    request->setMoveFailedDelegate(self);
    request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
        request->sendRequestNativeSyncWithOndup(ondup), std::string(again ? "singleMutiMoves" : "mutiMoves"),
        std::nullopt, [self, request, name, again](std::optional<ns::Data> d, ns::URLResponsePtr r, ns::ErrorPtr e) {
          // A re-send clears doingReplaceOrMerge once it has been handled.
          if (PXDRequestOutcome{d, r, e}.isSuccess()) {
            // Cleared before moves() is queued, so the next entry does not start out marked as a
            // replace.
            if (again) PXDData::sharedInstance()->setDoingReplaceOrMerge(false);
            ns::DispatchQueue::global()->async([self] { self->moves(); });
          } else {
            request->checkDataException_withResponse_withError_withName(d, r, e, name);
            // Cleared only after the check has returned, so the check runs with the flag still set
            // for a refused re-send.
            if (again) PXDData::sharedInstance()->setDoingReplaceOrMerge(false);
          }
        });
  }

  std::shared_ptr<ui::Window> window_;
  const std::string destination_;
  // Guards entries_, current_, lines_ and ended_, which the queues and the test thread share.
  // window_ and destination_ are not reassigned after construction.
  std::mutex mutex_;
  std::deque<Entry> entries_;
  Entry current_;
  std::vector<std::string> lines_;
  bool ended_ = false;
};

class SameNameBatchTest : public PanelsServerFixture {
 protected:
  void SetUp() override {
    PanelsServerFixture::SetUp();
    store->setChooseAlertStatus(0);
    store->setDoingReplaceOrMerge(false);
    docs_ = org().entryAtNamePath("Alice/Documents")->docid;
    photos_ = org().entryAtNamePath("Alice/Photos")->docid;
  }
  // The dialog and the store are shared objects that outlive the test. The box is taken down and
  // the choice reset here, so that the next test starts without them.
  void TearDown() override {
    ui::Automation::finishAnimations();
    PXDMyHaveSameNameAlertView::sharedAlertView()->removeMyDefineView();
    store->setChooseAlertStatus(0);
    store->setDoingReplaceOrMerge(false);
    PanelsServerFixture::TearDown();
  }

  // The content names the source folder, so after a move it tells which of two files with the same
  // name survived.
  DialogMoveBatch::Entry addFile(const std::string& folder, const std::string& name) {
    auto e = org().addFile(folder, name, "content of " + name + " in " + folder);
    return {e.docid, e.name};
  }
  bool dialogShown() { return window->viewWithTag(PXDMyHaveSameNameAlertView::kBoxTag) != nullptr; }
  void waitForDialog() {
    // The dialog is built by a block on the main queue, so the wait has to run the main loop;
    // blocking this thread would keep the box from ever appearing.
    ns::RunLoop::main().runUntil([&] { return dialogShown(); });
  }
  static void waitForEnd(DialogMoveBatch& batch) {
    ns::RunLoop::main().runUntil([&] { return batch.ended(); });
  }

  std::string docs_, photos_;
};

TEST_F(SameNameBatchTest, TheDialogsReplaceWithItsBoxReplacesEveryConflictOfTheBatch) {
  auto a = addFile(docs_, "a.txt"), b = addFile(docs_, "b.txt");
  addFile(photos_, "a.txt");
  addFile(photos_, "b.txt");
  auto batch = std::make_shared<DialogMoveBatch>(window, photos_, std::vector<DialogMoveBatch::Entry>{a, b});
  batch->start();
  waitForDialog();
  // The box is ticked first, because choosing a replace closes the dialog.
  ui::Automation::tap(PXDMyHaveSameNameAlertView::sharedAlertView()->chooseButton());
  ui::Automation::tap(ui::ViewQuery::text("替换"));
  waitForEnd(*batch);
  // b.txt still goes out with ondup=1 and meets its conflict. The remembered choice then answers
  // it with ondup=3, without a second "dialog" line.
  EXPECT_EQ(batch->lines(), (std::vector<std::string>{"send a.txt ondup=1", "dialog", "send a.txt ondup=3",
                                                      "send b.txt ondup=1", "send b.txt ondup=3", "end"}));
  EXPECT_FALSE(dialogShown());
  EXPECT_EQ(org().childNamed(photos_, "a.txt")->content, "content of a.txt in " + docs_);
  EXPECT_EQ(org().childNamed(photos_, "b.txt")->content, "content of b.txt in " + docs_);
  EXPECT_FALSE(org().childNamed(docs_, "a.txt"));
  EXPECT_FALSE(store->doingReplaceOrMerge());
}

TEST_F(SameNameBatchTest, AReplaceTheServerRefusesComesBackToTheDialogWhichSaysWhy) {
  auto a = addFile(docs_, "a.txt"), c = addFile(docs_, "c.txt");
  auto target = addFile(photos_, "a.txt");
  // No right to change the same-name file.
  org().withholdPermission(org().userByAccount("alice")->id, target.docid, 16);
  auto batch = std::make_shared<DialogMoveBatch>(window, photos_, std::vector<DialogMoveBatch::Entry>{a, c});
  batch->start();
  waitForDialog();
  ui::Automation::tap(ui::ViewQuery::text("替换"));
  // The server refuses the replace: the check opens the dialog again, which
  // now knows why a replace cannot be done.
  ns::RunLoop::main().runUntil([&] { return batch->lines().size() >= 4; });
  // Four lines mean that the second "dialog" has been noted, which happens before the box is
  // built, so the box needs a wait of its own.
  waitForDialog();
  EXPECT_TRUE(store->appearSameFileNoChangeException());
  // With the refusal flag set, the same button brings up the notice and sends nothing: no second
  // ondup=3 for a.txt appears in the lines below.
  ui::Automation::tap(ui::ViewQuery::text("替换"));
  ui::Automation::settle();
  auto alert = PXDSingleAlertView::sharedAlertView()->alert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->message(), std::optional<std::string>("无法执行替换操作，您对同名文件\"a.txt\"没有修改权限"));
  EXPECT_EQ(ui::ListAutomation::alertButtonTitles(), (std::vector<std::string>{"我知道了", "不再提示"}));
  // Closing the notice skips a.txt and moves on to c.txt, which has no namesake in the target
  // folder and so needs a single send.
  ui::ListAutomation::pickAlertButton("我知道了");
  waitForEnd(*batch);
  EXPECT_EQ(batch->lines(), (std::vector<std::string>{"send a.txt ondup=1", "dialog", "send a.txt ondup=3", "dialog",
                                                      "send c.txt ondup=1", "end"}));
  // The unchanged docid shows that the target is still the old file and was not replaced by one of
  // the same name.
  EXPECT_EQ(org().childNamed(photos_, "a.txt")->docid, target.docid);
  EXPECT_TRUE(org().childNamed(docs_, "a.txt"));
  EXPECT_TRUE(org().childNamed(photos_, "c.txt"));
}

}  // namespace
