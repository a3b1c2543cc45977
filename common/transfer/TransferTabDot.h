// The red dot on the transfers tab, as both generations' transfer screens
// keep it: never while the tab is shown; otherwise while transfers are
// unfinished or the album backup has rows left.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace cd {
class ManagedObjectContext;
}
namespace ui {
class TabBarController;
}

namespace transfer_tab {

// The main tab bar's index of the transfers tab.
inline constexpr std::int64_t kTransferTabIndex = 2;

// The facts are asked lazily: a shown tab needs none of them.
struct TabDotFacts {
  std::function<bool()> transfersUnfinished;
  std::function<bool()> backupRowsLeft;
};

bool tabDotShown(std::int64_t selectedIndex, const TabDotFacts& facts);

// Shows or hides the dot on the tab bar that holds a transfer screen;
// nothing when that tab bar keeps no marks (or there is none).
void updateTabDot(const std::shared_ptr<ui::TabBarController>& tabs, const TabDotFacts& facts);
// The transfer screen is shown: its dot goes.
void hideTabDot(const std::shared_ptr<ui::TabBarController>& tabs);

// Evaluates the dot again, on the main queue, after each save of the tree
// that touches a download, upload or backup record: a transfer that ends or
// stops while its tab is away shows at once, not at the next visit.
// Several saves before the main queue turns make one evaluation.
class TabDotFollower {
 public:
  TabDotFollower() = default;
  TabDotFollower(const TabDotFollower&) = delete;
  TabDotFollower& operator=(const TabDotFollower&) = delete;
  ~TabDotFollower();
  // Follows `context` (the last one given; the same again changes nothing).
  void follow(const std::shared_ptr<cd::ManagedObjectContext>& context, std::function<void()> evaluate);

 private:
  struct Shared;
  void stop();
  std::weak_ptr<cd::ManagedObjectContext> context_;
  std::uint64_t token_ = 0;
  std::shared_ptr<Shared> shared_;
};

}  // namespace transfer_tab
