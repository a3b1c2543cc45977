// Under the old generation's unlock screen nothing of the browser can act:
// each dialog the browser can have up when the application comes back is
// covered or closed, a finger on its buttons reaches nothing and the server
// hears nothing; once unlocked, what the lock only covered answers again.
#include <gtest/gtest.h>

#include "oldgen/screens/lock/GXLockViewController.h"
#include "tests/shell/LockCoversFixture.h"
#include "tests/shell/oldlife/OldLifeFixture.h"

namespace {

class OldLockBase : public OldLifeFixture {
 protected:
  std::shared_ptr<AppDelegate> launchForLock() { return launch(true); }
};

using OldLockCovers = lockcovers::LockCoversFixture<OldLockBase, GXLockViewController>;
class OldLockCoversDialog : public OldLockCovers, public testing::WithParamInterface<lockcovers::DialogCase> {};

TEST_P(OldLockCoversDialog, NoFingerReachesItAndTheServerHearsNothing) { dialogUnderTheLock(GetParam()); }

// The panel's items by their tags: 4 copy, 6 rename, 7 delete.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, OldLockCoversDialog,
    testing::Values(
        lockcovers::DialogCase{"the delete question, a sheet from the tab bar",
                               {"longpress text:notes.txt", "tap 更多操作...", "tap tag:7"}, "确认删除", "pick 确认删除",
                               false, ""},
        lockcovers::DialogCase{"the locked folder's question of a batch delete",
                               {"longpress text:lockeddir", "tap text:notes.txt", "tap 更多操作...", "tap tag:7",
                                "pick 确认删除"},
                               "之后所有的相同操作执行此操作", "tap 确定", true, "tap 取消"},
        // The lock screen closes the shared alert as if it were cancelled.
        lockcovers::DialogCase{"the locked folder's alert of a single delete",
                               {"longpress text:lockeddir", "tap 更多操作...", "tap tag:7", "pick 确认删除"}, "确定",
                               "pick 确定", false, ""},
        lockcovers::DialogCase{"the rename dialog", {"longpress text:notes.txt", "tap 更多操作...", "tap tag:6"}, "确认",
                               "tap 确认", false, ""},
        lockcovers::DialogCase{"the same-name dialog of a copy",
                               {"longpress text:notes.txt", "tap 更多操作...", "tap tag:4", "tap 个人文档", "tap Alice",
                                "tap Documents", "tap 复制到此位置"},
                               "保留两者", "tap 保留两者", true, "tap 保留两者"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(OldLockCovers, AQuestionThatComesWhileTheLockIsUpComesUnderIt) {
  questionWhileLocked({"longpress text:notes.txt", "tap text:lockeddir", "tap 更多操作...", "tap tag:7"});
}

}  // namespace
