// A signed-in application of either generation with a lock pattern, in
// alice's library, where a locked folder and a namesake of "notes.txt" in
// "Documents" wait for the browser's dialogs; the unlock screen brought up
// over them, a person's tries under it, and what the file service heard.
// `Base` launches the generation (its `launchForLock`), `LockScreen` is its
// lock screen.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/views/PXDGXLockView.h"
#include "newgen/store/PXDGXLockPassword.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/ListAutomation.h"

namespace lockcovers {

struct DialogCase {
  const char* name;
  std::vector<std::string> raise;  // from alice's library, to the dialog
  std::string shows;               // a text of the dialog
  std::string answer;              // the command that would act
  bool comesBack;                  // shown again once unlocked
  std::string after;               // what answers it then
};

inline void PrintTo(const DialogCase& c, std::ostream* os) { *os << c.name; }

template <class Base, class LockScreen>
class LockCoversFixture : public Base {
 protected:
  static constexpr const char* kLockPattern = "14789";
  // Either generation's lock screen, as a refusal names it.
  static constexpr const char* kCoveredByTheLock = "GXLockViewController>";

  void SetUp() override {
    Base::SetUp();
    this->server_.addBrowsingResources();
    this->server_.addLockAndTagResources();
    auto& org = this->server_.organisation();
    const auto alice = org.userByAccount("alice");
    const std::string root = org.entryAtNamePath("Alice")->docid;
    const std::string locked = org.addFolder(root, "lockeddir", alice->id).docid;
    const auto inner = org.addFile(locked, "inner.txt", "x", alice->id);
    org.setLockHolder(inner.docid, org.userByAccount("bob")->id);
    // A copy of "notes.txt" into "Documents" meets its namesake there.
    org.addFile(org.entryAtNamePath("Alice/Documents")->docid, "notes.txt", "older", alice->id);
  }

  // Signed in with a pattern stored, in alice's library.
  std::shared_ptr<AppDelegate> openLibrary() {
    auto delegate = this->launchForLock();
    if (!delegate) return nullptr;
    PXDGXLockPassword::saveLockPassword(std::string(kLockPattern));
    run("tap text:Alice");
    ns::RunLoop::main().runUntil([] { return shows("lockeddir") && shows("notes.txt"); });
    settleOn("");
    return delegate;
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
  static std::string refusalOf(const std::string& command, const std::string& dialog) {
    try {
      run(command);
      settleOn(dialog);
    } catch (const ui::AutomationError& e) {
      return e.what();
    }
    return "";
  }
  // Covered by the lock screen, or closed by it.
  static bool refusedUnderTheLock(const std::string& refused) {
    return refused.find(kCoveredByTheLock) != std::string::npos ||
           refused.find("no alert or action sheet is shown") != std::string::npos ||
           refused.find("nothing on screen matches") != std::string::npos;
  }

  // The calls of the file service that change entries.
  std::vector<std::string> changes() {
    std::vector<std::string> out;
    for (const auto& r : this->server_.vlsp().requests()) {
      const std::string m = r.apiMethod();
      if (m == "delete" || m == "copy" || m == "move" || m == "rename" || m == "create") out.push_back(r.path + " " + m);
    }
    return out;
  }

  std::shared_ptr<LockScreen> presentedLock(const AppDelegate& delegate) {
    return this->template presentedLockScreen<LockScreen>(delegate);
  }
  // Away more than a minute: the unlock screen comes over everything.
  std::shared_ptr<LockScreen> lockUp(AppDelegate& delegate) {
    this->app().enterBackground();
    ns::RunLoop::main().drain();
    ns::Clock::advance(61);
    this->app().enterForeground();
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
    return presentedLock(delegate);
  }
  static void unlock(const LockScreen& lock) {
    std::vector<ui::Point> path;
    for (char digit : std::string(kLockPattern)) path.push_back(gxlock::circleCenter(digit - '1'));
    ui::Automation::drag(lock.lockview(), path);
    ui::Automation::finishAnimations();
  }

  // The dialog raised, the lock over it: no finger reaches it, nothing goes
  // to the server, and the lock stays; once unlocked the dialog is back (or
  // gone, as the lock screen closes it) and the locked folder is kept.
  void dialogUnderTheLock(const DialogCase& c) {
    auto delegate = openLibrary();
    ASSERT_TRUE(delegate);
    for (const auto& command : c.raise) {
      SCOPED_TRACE(command);
      run(command);
      settleOn(c.shows);
    }
    ASSERT_TRUE(shows(c.shows)) << ui::Automation::screenTree();
    this->server_.vlsp().clearRequests();

    auto lock = lockUp(*delegate);
    ASSERT_TRUE(lock);
    const std::string refused = refusalOf(c.answer, c.shows);
    EXPECT_TRUE(refusedUnderTheLock(refused)) << "reached under the lock: " << refused;
    EXPECT_EQ(refusalOf("back", c.shows), "cannot go back: no back button or navigation stack on screen");
    ns::Clock::advance(5);
    ns::RunLoop::main().drain();
    EXPECT_EQ(changes(), std::vector<std::string>{});
    EXPECT_EQ(presentedLock(*delegate), lock) << "the lock stays up";

    unlock(*lock);
    settleOn(c.shows);
    EXPECT_FALSE(presentedLock(*delegate));
    EXPECT_EQ(shows(c.shows), c.comesBack) << ui::Automation::screenTree();
    if (c.comesBack) {
      EXPECT_EQ(refusalOf(c.after, c.shows), "") << "answered once unlocked";
    }
    settleOn("");
    // Whatever the answer then, the locked folder was never deleted.
    EXPECT_TRUE(this->server_.organisation().entryAtNamePath("Alice/lockeddir"));
    EXPECT_TRUE(this->server_.organisation().entryAtNamePath("Alice/notes.txt") || c.comesBack);
  }

  // A batch delete of "notes.txt" then the locked folder, the first delete's
  // answer held while the application is away: the question about the
  // folder comes while the lock is up, and under it.
  void questionWhileLocked(const std::vector<std::string>& toTheSheet) {
    auto delegate = openLibrary();
    ASSERT_TRUE(delegate);
    for (const auto& command : toTheSheet) {
      run(command);
      settleOn("确认删除");
    }
    auto held = this->server_.vlsp().hold("/file", "delete");
    run("pick 确认删除");
    ASSERT_TRUE(held.runMainUntilHeld(1));
    // Away past the minute by the stamp, so that the held answer does not
    // meet its time-out.
    this->app().enterBackground();
    ns::RunLoop::main().drain();
    this->store()->setSLastHandleTimePasswordLock(ns::Value(this->nowInWholeSeconds() - 61));
    this->app().enterForeground();
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
    auto lock = presentedLock(*delegate);
    ASSERT_TRUE(lock);
    held.release();
    const std::string question = "之后所有的相同操作执行此操作";
    settleOn(question);
    ASSERT_TRUE(shows(question)) << "the batch asks about the locked folder";
    this->server_.vlsp().clearRequests();
    const std::string refused = refusalOf("tap 确定", question);
    EXPECT_NE(refused.find(kCoveredByTheLock), std::string::npos)
        << "reached under the lock: " << refused;
    EXPECT_TRUE(ui::ListAutomation::alertButtonTitles().empty());
    ns::Clock::advance(5);
    ns::RunLoop::main().drain();
    EXPECT_EQ(changes(), std::vector<std::string>{});
    EXPECT_TRUE(this->server_.organisation().entryAtNamePath("Alice/lockeddir"));

    // Unlocked, the question is there to answer.
    unlock(*lock);
    settleOn(question);
    EXPECT_EQ(refusalOf("tap 取消", ""), "");
    EXPECT_TRUE(this->server_.organisation().entryAtNamePath("Alice/lockeddir"));
  }
};

}  // namespace lockcovers
