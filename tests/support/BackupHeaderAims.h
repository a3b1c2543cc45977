// The album-backup header as a person aims at it, for both generations: a
// finger on the ring pauses the backup and opens nothing, and the ring again
// resumes it; anywhere else on the header (its title, its status line, its
// middle) the finger opens the backup folder on the hub's stack and the
// backup runs on.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/View.h"
#include "platform/uikit/ViewController.h"

namespace corvane::test {

struct BackupHeaderParts {
  std::shared_ptr<ui::View> ring, title, status, header;
};

// `paused` reads the engine's pause; `isFolder` tells the backup folder's
// screen; `forget` puts back what an opened folder left (after the stack is
// back at the hub). Each aim comes past the ring's guard.
inline void aimAtTheBackupHeader(const BackupHeaderParts& parts, ui::NavigationController& hubStack,
                                 const std::function<bool()>& paused,
                                 const std::function<bool(const std::shared_ptr<ui::ViewController>&)>& isFolder,
                                 const std::function<void()>& forget) {
  struct Case {
    const char* name;
    std::shared_ptr<ui::View> aim;
    bool pauses;
  };
  const std::vector<Case> cases = {
      {"the ring", parts.ring, true},
      {"the title", parts.title, false},
      {"the status line", parts.status, false},
      {"the header's middle", parts.header, false},
  };
  const auto pastTheGuard = [] {
    ns::Clock::advance(1.1);
    ui::Automation::settle();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.aim);
    pastTheGuard();
    ui::Automation::tap(c.aim);
    ui::Automation::settle();
    EXPECT_EQ(paused(), c.pauses);
    EXPECT_EQ(hubStack.viewControllers().size(), c.pauses ? 1u : 2u);
    EXPECT_EQ(isFolder(hubStack.topViewController()), !c.pauses);
    hubStack.popToRootViewControllerAnimated(false);
    ui::Automation::finishAnimations();
    forget();
    if (c.pauses) {
      pastTheGuard();
      ui::Automation::tap(parts.ring);
      ui::Automation::settle();
      EXPECT_FALSE(paused()) << "the ring again resumes";
    }
  }
}

}  // namespace corvane::test
