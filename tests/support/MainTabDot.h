// The transfers tab's red dot on the shell's main tab bar (either
// generation's), as a person sees it, and the tabs tapped on the bar's own
// buttons.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "common/transfer/TransferTabDot.h"
#include "common/views/MainTabBarControllerCore.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/TabBar.h"

namespace corvane::test {

inline bool transferDotShown(MainTabBarControllerCore& tabs) {
  for (const auto& view : tabs.tabBar()->subviews())
    if (view->tag() == MainTabBarControllerCore::kDotTagBase + transfer_tab::kTransferTabIndex) return true;
  return false;
}

inline void tapTab(MainTabBarControllerCore& tabs, std::int64_t index) {
  auto bar = tabs.mainTabBar();
  ASSERT_TRUE(bar && index < static_cast<std::int64_t>(bar->tabbarBtnArray().size()));
  ui::Automation::tap(bar->tabbarBtnArray()[static_cast<std::size_t>(index)]);
  ui::Automation::settle();
  ui::Automation::finishAnimations();
  ns::RunLoop::main().drain();
}

// What the engine holds, as the transfer screen counts it: the unfinished
// transfers, and whether backup rows are left with backup on.
struct EngineTransfers {
  std::int64_t unfinished = 0;
  bool backupRowsLeft = false;
};

// A second on the virtual clock, then the dot against the engine: away from
// the transfers tab it shows exactly while something is unfinished or left,
// on it never. `expectedUnfinished` is what the step leaves to the engine.
inline void expectDotAgreesWithinASecond(MainTabBarControllerCore& tabs, const std::function<EngineTransfers()>& engine,
                                         std::int64_t expectedUnfinished, const std::string& when) {
  SCOPED_TRACE(when);
  for (int tenth = 0; tenth < 10; ++tenth) {
    ns::Clock::advance(0.1);
    ns::RunLoop::main().drain();
    ui::Automation::settle();
  }
  const EngineTransfers held = engine();
  EXPECT_EQ(held.unfinished, expectedUnfinished) << "the engine's count";
  const bool owed = tabs.selectedIndex() != transfer_tab::kTransferTabIndex &&
                    (held.unfinished > 0 || held.backupRowsLeft);
  EXPECT_EQ(transferDotShown(tabs), owed) << "tab " << tabs.selectedIndex() << ", " << held.unfinished
                                          << " unfinished";
}

}  // namespace corvane::test
