// The pull-to-refresh header: above the content of its scroll view. Pulled
// down past its height it is pulling; let go there it refreshes (the
// content stays down by its height while it does); ended, it slides back.
#pragma once

#include <memory>

#include "platform/kits/refresh/RefreshComponent.h"

namespace kit {

class RefreshHeader : public RefreshComponent {
 public:
  static constexpr double kHeight = 54;
  static constexpr double kSlideDuration = 0.25;

  // headerWithRefreshingTarget:refreshingAction: for the class H.
  template <class H = RefreshHeader, class T, class C, class R, class... A>
  static std::shared_ptr<H> headerWithRefreshingTarget_refreshingAction(const std::shared_ptr<T>& target,
                                                                        R (C::*method)(A...),
                                                                        std::string selector = {}) {
    auto header = makeRefreshComponent<H>();
    header->setRefreshingTarget_refreshingAction(target, method, std::move(selector));
    return header;
  }
  template <class H = RefreshHeader>
  static std::shared_ptr<H> headerWithRefreshingBlock(std::function<void()> block) {
    auto header = makeRefreshComponent<H>();
    header->setRefreshingBlock(std::move(block));
    return header;
  }

  // An unchanged state changes nothing.
  void setState(RefreshState state) override;
  void prepare() override;
  void placeSubviews() override;
  void scrollViewContentOffsetDidChange() override;
  std::string className() const override { return "RefreshHeader"; }
};

// The scroll view's header: put at the back of its subviews in place of an
// earlier one (null removes it).
void setRefreshHeader(ui::ScrollView& scrollView, const std::shared_ptr<RefreshHeader>& header);
std::shared_ptr<RefreshHeader> refreshHeader(const ui::ScrollView& scrollView);

}  // namespace kit
