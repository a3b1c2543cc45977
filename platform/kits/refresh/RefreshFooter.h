// The pull-to-refresh footer: below the content of its scroll view, to load
// more. Pulled up past its height it is pulling; let go there it refreshes;
// with no more data it stays put whatever the pull.
#pragma once

#include <memory>

#include "platform/kits/refresh/RefreshComponent.h"

namespace kit {

class RefreshFooter : public RefreshComponent {
 public:
  static constexpr double kHeight = 44;
  static constexpr double kSlideDuration = 0.25;

  template <class F = RefreshFooter, class T, class C, class R, class... A>
  static std::shared_ptr<F> footerWithRefreshingTarget_refreshingAction(const std::shared_ptr<T>& target,
                                                                        R (C::*method)(A...),
                                                                        std::string selector = {}) {
    auto footer = makeRefreshComponent<F>();
    footer->setRefreshingTarget_refreshingAction(target, method, std::move(selector));
    return footer;
  }
  template <class F = RefreshFooter>
  static std::shared_ptr<F> footerWithRefreshingBlock(std::function<void()> block) {
    auto footer = makeRefreshComponent<F>();
    footer->setRefreshingBlock(std::move(block));
    return footer;
  }

  // Ends a refresh and stays at no more data until reset.
  void endRefreshingWithNoMoreData();
  void resetNoMoreData();
  // No more data refuses to refresh.
  void beginRefreshing() override;

  void setState(RefreshState state) override;
  void prepare() override;
  void placeSubviews() override;
  void scrollViewContentOffsetDidChange() override;
  void scrollViewContentSizeDidChange() override;
  std::string className() const override { return "RefreshFooter"; }

 private:
  // Where the content's bottom edge meets the visible area's.
  double happenOffsetY() const;
};

void setRefreshFooter(ui::ScrollView& scrollView, const std::shared_ptr<RefreshFooter>& footer);
std::shared_ptr<RefreshFooter> refreshFooter(const ui::ScrollView& scrollView);

}  // namespace kit
