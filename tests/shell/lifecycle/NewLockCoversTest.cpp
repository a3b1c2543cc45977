// Under the new generation's unlock screen nothing of the browser can act:
// each dialog the browser can have up when the application comes back is
// covered or closed, a finger on its buttons reaches nothing and the server
// hears nothing; once unlocked, what the lock only covered answers again.
#include <gtest/gtest.h>

#include "PXDController/PXD_PersonalModule/GXLock/PXDGXLockViewController.h"
#include "tests/shell/LockCoversFixture.h"
#include "tests/shell/lifecycle/GestureLockFixture.h"

namespace {

class NewLockBase : public GestureLockFixture {
 protected:
  std::shared_ptr<AppDelegate> launchForLock() {
    auto delegate = launchSignedIn();
    // The browser's own first-use hints are over too.
    store()->setCurrentGuideIndex(std::string("6"));
    return delegate;
  }
};

using NewLockCovers = lockcovers::LockCoversFixture<NewLockBase, PXDGXLockViewController>;
class NewLockCoversDialog : public NewLockCovers, public testing::WithParamInterface<lockcovers::DialogCase> {};

TEST_P(NewLockCoversDialog, NoFingerReachesItAndTheServerHearsNothing) { dialogUnderTheLock(GetParam()); }

// The panel's items by their tags: 8 copy, 10 rename, 11 delete.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, NewLockCoversDialog,
    testing::Values(
        lockcovers::DialogCase{"the delete question, a sheet from the tab bar",
                               {"longpress text:notes.txt", "tap 更多操作...", "tap tag:11"}, "确认删除", "pick 确认删除",
                               false, ""},
        lockcovers::DialogCase{"the locked folder's question of a batch delete",
                               {"longpress text:lockeddir", "tap text:notes.txt", "tap 更多操作...", "tap tag:11",
                                "pick 确认删除"},
                               "之后所有的相同操作执行此操作", "tap 确定", true, "tap 取消"},
        lockcovers::DialogCase{"the locked folder's question of a single delete",
                               {"longpress text:lockeddir", "tap 更多操作...", "tap tag:11", "pick 确认删除"}, "确定",
                               "tap 确定", true, "tap 取消"},
        lockcovers::DialogCase{"the rename dialog", {"longpress text:notes.txt", "tap 更多操作...", "tap tag:10"}, "确认",
                               "tap 确认", false, ""},
        lockcovers::DialogCase{"the same-name dialog of a copy",
                               {"longpress text:notes.txt", "tap 更多操作...", "tap tag:8", "tap 个人文档", "tap Alice",
                                "tap Documents", "tap 复制到此位置"},
                               "保留两者", "tap 保留两者", true, "tap 保留两者"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(NewLockCovers, AQuestionThatComesWhileTheLockIsUpComesUnderIt) {
  questionWhileLocked({"longpress text:notes.txt", "tap text:lockeddir", "tap 更多操作...", "tap tag:11"});
}

}  // namespace
