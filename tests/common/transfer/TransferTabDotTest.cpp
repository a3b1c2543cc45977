// The transfers tab's red dot as both generations keep it: hidden while the
// tab is shown (without asking for any fact), otherwise shown while
// transfers are unfinished or the backup has rows left.
#include <gtest/gtest.h>

#include "common/views/MainTabBarControllerCore.h"
#include "common/transfer/TransferTabDot.h"
#include "platform/uikit/TabBar.h"

namespace {

// The shared main tab bar with its real marks; no menu.
class DotTabBar : public MainTabBarControllerCore {
 public:
  DotTabBar() : MainTabBarControllerCore(StoreGeneration::New) {
    std::vector<ui::ViewControllerPtr> tabs;
    for (int i = 0; i < 4; ++i) tabs.push_back(std::make_shared<ui::ViewController>());
    setViewControllers(tabs);
  }
  bool isPullDownMenuOpen() const override { return false; }
  void closePullDownMenu() override {}
  std::shared_ptr<RedNumberViewCore> makeRedNumberView() const override { return nullptr; }
};

bool transferDotShown(DotTabBar& tabs) {
  for (const auto& view : tabs.tabBar()->subviews())
    if (view->tag() == MainTabBarControllerCore::kDotTagBase + transfer_tab::kTransferTabIndex) return true;
  return false;
}

TEST(TransferTabDotTest, ShownOnlyAwayFromTheTabWithUnfinishedWorkOrBackupRows) {
  struct Row {
    const char* label;
    std::int64_t selected;
    bool transfers, backup, shown;
  };
  const Row rows[] = {
      {"transfers tab shown, work left", 2, true, true, false},
      {"documents tab, nothing left", 0, false, false, false},
      {"documents tab, a transfer left", 0, true, false, true},
      {"settings tab, backup rows left", 3, false, true, true},
      {"recent tab, both", 1, true, true, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.label);
    int asked = 0;
    const transfer_tab::TabDotFacts facts{[&] { ++asked; return r.transfers; }, [&] { ++asked; return r.backup; }};
    EXPECT_EQ(transfer_tab::tabDotShown(r.selected, facts), r.shown);
    if (r.selected == transfer_tab::kTransferTabIndex) {
      EXPECT_EQ(asked, 0);
    }

    auto tabs = std::make_shared<DotTabBar>();
    tabs->setSelectedIndex(r.selected);
    tabs->showBadgeOnItemIndex(transfer_tab::kTransferTabIndex);
    transfer_tab::updateTabDot(tabs, facts);
    EXPECT_EQ(transferDotShown(*tabs), r.shown);
  }
}

TEST(TransferTabDotTest, ATransferScreenOutsideATabBarOrShownHidesTheDot) {
  transfer_tab::updateTabDot(nullptr, {[] { return true; }, {}});
  transfer_tab::hideTabDot(nullptr);

  auto tabs = std::make_shared<DotTabBar>();
  tabs->setSelectedIndex(0);
  transfer_tab::updateTabDot(tabs, {[] { return false; }, [] { return true; }});
  EXPECT_TRUE(transferDotShown(*tabs));
  transfer_tab::hideTabDot(tabs);
  EXPECT_FALSE(transferDotShown(*tabs));
  // A missing fact counts as nothing left.
  transfer_tab::updateTabDot(tabs, {{}, {}});
  EXPECT_FALSE(transferDotShown(*tabs));
}

}  // namespace
