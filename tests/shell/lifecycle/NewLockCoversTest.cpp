// Under the new generation's unlock screen nothing of the browser can act:
// each dialog the browser can have up when the application comes back is
// covered or closed, a finger on its buttons reaches nothing and the server
// hears nothing; once unlocked, what the lock only covered answers again.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/views/PXDGXLockView.h"
#include "newgen/store/PXDGXLockPassword.h"
#include "platform/uikit/ListAutomation.h"
#include "tests/shell/lifecycle/GestureLockFixture.h"

namespace {

constexpr const char* kLockPattern = "14789";

class NewLockCovers : public GestureLockFixture {
 protected:
  void SetUp() override {
    GestureLockFixture::SetUp();
    server_.addBrowsingResources();
    server_.addLockAndTagResources();
    auto& org = server_.organisation();
    const auto alice = org.userByAccount("alice");
    const std::string root = org.entryAtNamePath("Alice")->docid;
    const std::string locked = org.addFolder(root, "lockeddir", alice->id).docid;
    const auto inner = org.addFile(locked, "inner.txt", "x", alice->id);
    org.setLockHolder(inner.docid, org.userByAccount("bob")->id);
    // A copy of "notes.txt" into "Documents" meets its namesake there.
    org.addFile(org.entryAtNamePath("Alice/Documents")->docid, "notes.txt", "older", alice->id);
  }

  static std::string run(const std::string& command) { return ui::Automation::runCommand(command); }
  static bool shows(const std::string& text) { return ui::Automation::findOrNull(ui::ViewQuery::text(text)) != nullptr; }
  // Until the work a step started has ended, or waits on the dialog that
  // shows `dialog` (a batch waits on its question, its work unfinished).
  static void settleOn(const std::string& dialog) {
    const auto done = [&] { return ns::ActivityToken::liveCount() == 0 || (!dialog.empty() && shows(dialog)); };
    // Work queued by the step may start a transfer only once it runs.
    for (int round = 0; round < 20; ++round) {
      ns::RunLoop::main().runUntil(done);
      ui::Automation::finishAnimations();
      if (ns::RunLoop::main().drain() == 0 && done()) return;
    }
  }
  // What a finger there reaches, "" when it went through.
  std::string refusalOf(const std::string& command, const std::string& dialog) {
    try {
      run(command);
      settleOn(dialog);
    } catch (const ui::AutomationError& e) {
      return e.what();
    }
    return "";
  }

  // The calls of the file service that change entries.
  std::vector<std::string> changes() {
    std::vector<std::string> out;
    for (const auto& r : server_.vlsp().requests()) {
      const std::string m = r.apiMethod();
      if (m == "delete" || m == "copy" || m == "move" || m == "rename" || m == "create") out.push_back(r.path + " " + m);
    }
    return out;
  }

  // Away more than a minute: the unlock screen comes over everything.
  std::shared_ptr<PXDGXLockViewController> lockUp(AppDelegate& delegate) {
    app().enterBackground();
    ns::RunLoop::main().drain();
    ns::Clock::advance(61);
    app().enterForeground();
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
    return presentedLockScreen<PXDGXLockViewController>(delegate);
  }
  static void unlock(const PXDGXLockViewController& lock) {
    std::vector<ui::Point> path;
    for (char digit : std::string(kLockPattern)) path.push_back(gxlock::circleCenter(digit - '1'));
    ui::Automation::drag(lock.lockview(), path);
    ui::Automation::finishAnimations();
  }
};

struct LockedDialogCase {
  const char* name;
  std::vector<std::string> raise;  // from alice's library, to the dialog
  std::string shows;               // a text of the dialog
  std::string answer;              // the command that would act
  bool comesBack;                  // shown again once unlocked
  std::string after;               // what answers it then
};

void PrintTo(const LockedDialogCase& c, std::ostream* os) { *os << c.name; }

class NewLockCoversDialog : public NewLockCovers, public testing::WithParamInterface<LockedDialogCase> {};

TEST_P(NewLockCoversDialog, NoFingerReachesItAndTheServerHearsNothing) {
  const LockedDialogCase& c = GetParam();
  auto delegate = launchSignedIn();
  ASSERT_TRUE(delegate);
  // The browser's own first-use hints are over too.
  store()->setCurrentGuideIndex(std::string("6"));
  PXDGXLockPassword::saveLockPassword(std::string(kLockPattern));
  run("tap text:Alice");
  ns::RunLoop::main().runUntil([] { return shows("lockeddir") && shows("notes.txt"); });
  settleOn("");
  for (const auto& command : c.raise) {
    SCOPED_TRACE(command);
    run(command);
    settleOn(c.shows);
  }
  ASSERT_TRUE(shows(c.shows)) << ui::Automation::screenTree();
  server_.vlsp().clearRequests();

  auto lock = lockUp(*delegate);
  ASSERT_TRUE(lock);
  const std::string refused = refusalOf(c.answer, c.shows);
  // Covered by the lock screen, or closed by it.
  EXPECT_TRUE(refused.find("<PXDGXLockViewController>") != std::string::npos ||
              refused.find("no alert or action sheet is shown") != std::string::npos ||
              refused.find("nothing on screen matches") != std::string::npos)
      << "reached under the lock: " << refused;
  EXPECT_EQ(refusalOf("back", c.shows), "cannot go back: no back button or navigation stack on screen");
  ns::Clock::advance(5);
  ns::RunLoop::main().drain();
  EXPECT_EQ(changes(), std::vector<std::string>{});
  EXPECT_EQ(presentedLockScreen<PXDGXLockViewController>(*delegate), lock) << "the lock stays up";

  unlock(*lock);
  settleOn(c.shows);
  EXPECT_FALSE(presentedLockScreen<PXDGXLockViewController>(*delegate));
  EXPECT_EQ(shows(c.shows), c.comesBack) << ui::Automation::screenTree();
  if (c.comesBack) EXPECT_EQ(refusalOf(c.after, c.shows), "") << "answered once unlocked";
  settleOn("");
  // Whatever the answer then, the locked folder was never deleted.
  EXPECT_TRUE(server_.organisation().entryAtNamePath("Alice/lockeddir"));
  EXPECT_TRUE(server_.organisation().entryAtNamePath("Alice/notes.txt") || c.comesBack);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, NewLockCoversDialog,
    testing::Values(
        LockedDialogCase{"the delete question, a sheet from the tab bar",
                   {"longpress text:notes.txt", "tap 更多操作...", "tap tag:11"}, "确认删除", "pick 确认删除", false, ""},
        LockedDialogCase{"the locked folder's question of a batch delete",
                   {"longpress text:lockeddir", "tap text:notes.txt", "tap 更多操作...", "tap tag:11", "pick 确认删除"},
                   "之后所有的相同操作执行此操作", "tap 确定", true, "tap 取消"},
        LockedDialogCase{"the locked folder's alert of a single delete",
                   {"longpress text:lockeddir", "tap 更多操作...", "tap tag:11", "pick 确认删除"},
                   "确定", "tap 确定", true, "tap 取消"},
        LockedDialogCase{"the rename dialog",
                   {"longpress text:notes.txt", "tap 更多操作...", "tap tag:10"}, "确认", "tap 确认", false, ""},
        LockedDialogCase{"the same-name dialog of a copy",
                   {"longpress text:notes.txt", "tap 更多操作...", "tap tag:8", "tap 个人文档", "tap Alice",
                    "tap Documents", "tap 复制到此位置"},
                   "保留两者", "tap 保留两者", true, "tap 保留两者"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// The batch goes on while the application is away: the question its next
// entry asks comes up while the lock is there, and under it.
TEST_F(NewLockCovers, AQuestionThatComesWhileTheLockIsUpComesUnderIt) {
  auto delegate = launchSignedIn();
  ASSERT_TRUE(delegate);
  // The browser's own first-use hints are over too.
  store()->setCurrentGuideIndex(std::string("6"));
  PXDGXLockPassword::saveLockPassword(std::string(kLockPattern));
  run("tap text:Alice");
  ns::RunLoop::main().runUntil([] { return shows("lockeddir") && shows("notes.txt"); });
  settleOn("");
  for (const char* command : {"longpress text:notes.txt", "tap text:lockeddir", "tap 更多操作...", "tap tag:11"}) {
    run(command);
    settleOn("确认删除");
  }
  auto held = server_.vlsp().hold("/file", "delete");
  run("pick 确认删除");
  ASSERT_TRUE(held.runMainUntilHeld(1));
  // Away past the minute by the stamp, so that the held answer does not
  // meet its time-out.
  app().enterBackground();
  ns::RunLoop::main().drain();
  store()->setSLastHandleTimePasswordLock(ns::Value(nowInWholeSeconds() - 61));
  app().enterForeground();
  ns::RunLoop::main().drain();
  ui::Automation::finishAnimations();
  auto lock = presentedLockScreen<PXDGXLockViewController>(*delegate);
  ASSERT_TRUE(lock);
  held.release();
  settleOn("之后所有的相同操作执行此操作");
  ASSERT_TRUE(shows("之后所有的相同操作执行此操作")) << "the batch asks about the locked folder";
  server_.vlsp().clearRequests();
  const std::string refused = refusalOf("tap 确定", "之后所有的相同操作执行此操作");
  EXPECT_NE(refused.find("<PXDGXLockViewController>"), std::string::npos) << "reached under the lock: " << refused;
  EXPECT_TRUE(ui::ListAutomation::alertButtonTitles().empty());
  ns::Clock::advance(5);
  ns::RunLoop::main().drain();
  EXPECT_EQ(changes(), std::vector<std::string>{});
  EXPECT_TRUE(server_.organisation().entryAtNamePath("Alice/lockeddir"));

  // Unlocked, the question is there to answer.
  unlock(*lock);
  settleOn("之后所有的相同操作执行此操作");
  EXPECT_EQ(refusalOf("tap 取消", ""), "");
  EXPECT_TRUE(server_.organisation().entryAtNamePath("Alice/lockeddir"));
}

}  // namespace
