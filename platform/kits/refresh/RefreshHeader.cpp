/*
 * Turns changes of the scroll offset into the header's states and moves the scroll view's top
 * inset to match. While the finger drags, the state switches between idle and pulling; an offset
 * change after letting go in pulling starts the refresh. setState then slides the content down by
 * the header's height and runs the callback afterwards, or slides it back when a refresh ends.
 * Both directions rest on scrollViewOriginalInset_, the inset without the header's share.
 */
#include "platform/kits/refresh/RefreshHeader.h"

#include <algorithm>

namespace kit {

void RefreshHeader::prepare() {
  RefreshComponent::prepare();
  ui::Rect f = frame();
  f.size.height = kHeight;
  setFrame(f);
}

void RefreshHeader::placeSubviews() {
  RefreshComponent::placeSubviews();
  ui::Rect f = frame();
  f.origin.y = -f.size.height;
  setFrame(f);
}

void RefreshHeader::scrollViewContentOffsetDidChange() {
  RefreshComponent::scrollViewContentOffsetDidChange();
  auto scroll = scrollView();
  // During a refresh the scroll view's inset includes the header's height, so reading it below
  // would make that extra permanent.
  if (!scroll || state() == RefreshState::Refreshing) return;
  // The inset may have changed since (another screen, a keyboard).
  scrollViewOriginalInset_ = scroll->contentInset();
  double offsetY = scroll->contentOffset().y;
  double happenOffsetY = -scrollViewOriginalInset_.top;
  if (offsetY > happenOffsetY) return;
  double height = frame().height();
  // With a top inset of 64 and a height of 54, the header starts to show at -64 and pulling begins
  // below -118; an offset of -91 gives a percent of 0.5.
  double pullingOffsetY = happenOffsetY - height;
  double percent = height > 0 ? (happenOffsetY - offsetY) / height : 0;
  if (isDragging()) {
    setPullingPercent(percent);
    if (state() == RefreshState::Idle && offsetY < pullingOffsetY) {
      setState(RefreshState::Pulling);
    } else if (state() == RefreshState::Pulling && offsetY >= pullingOffsetY) {
      setState(RefreshState::Idle);
    }
  } else if (state() == RefreshState::Pulling) {
    beginRefreshing();
  } else if (percent < 1) {
    setPullingPercent(percent);
  }
}

void RefreshHeader::setState(RefreshState newState) {
  RefreshState old = state();
  if (newState == old) return;
  RefreshComponent::setState(newState);
  auto scroll = scrollView();
  if (newState == RefreshState::Idle) {
    if (old != RefreshState::Refreshing || !scroll) return;
    double top = scrollViewOriginalInset_.top;
    std::weak_ptr<ui::ScrollView> weak = scroll;
    ui::View::animateWithDuration_animations(kSlideDuration, [weak, top] {
      auto s = weak.lock();
      if (!s) return;
      ui::EdgeInsets inset = s->contentInset();
      inset.top = top;
      s->setContentInset(inset);
      // Only an offset still above the resting top is moved, so a user who has scrolled on into
      // the content keeps their place.
      if (s->contentOffset().y < -top) s->setContentOffset({s->contentOffset().x, -top});
    });
    setPullingPercent(0);
  } else if (newState == RefreshState::Refreshing) {
    // With no scroll view there is nothing to slide, so the callback runs at once.
    if (!scroll) {
      executeRefreshingCallback();
      return;
    }
    double top = scrollViewOriginalInset_.top + frame().height();
    std::weak_ptr<ui::ScrollView> weak = scroll;
    // Weak, so a running animation doesn't keep a removed header alive; the callback is skipped if
    // it is gone.
    std::weak_ptr<RefreshHeader> self = sharedAs<RefreshHeader>();
    ui::View::animateWithDuration_animations_completion(
        kSlideDuration,
        [weak, top] {
          auto s = weak.lock();
          if (!s) return;
          ui::EdgeInsets inset = s->contentInset();
          inset.top = top;
          s->setContentInset(inset);
          s->setContentOffset({s->contentOffset().x, -top});
        },
        [self](bool) {
          if (auto h = self.lock()) h->executeRefreshingCallback();
        });
  }
}

void setRefreshHeader(ui::ScrollView& scrollView, const std::shared_ptr<RefreshHeader>& header) {
  if (auto old = refreshHeader(scrollView); old && old != header) old->removeFromSuperview();
  if (header && header->superview().get() != &scrollView) scrollView.insertSubview_atIndex(header, 0);
}

std::shared_ptr<RefreshHeader> refreshHeader(const ui::ScrollView& scrollView) {
  for (const auto& v : scrollView.subviews())
    if (auto h = std::dynamic_pointer_cast<RefreshHeader>(v)) return h;
  return nullptr;
}

}  // namespace kit
