#include "platform/kits/refresh/RefreshFooter.h"

#include <algorithm>

namespace kit {

void RefreshFooter::prepare() {
  RefreshComponent::prepare();
  ui::Rect f = frame();
  f.size.height = kHeight;
  setFrame(f);
}

void RefreshFooter::placeSubviews() {
  RefreshComponent::placeSubviews();
  auto scroll = scrollView();
  if (!scroll) return;
  double contentHeight = scroll->contentSize().height;
  double visibleHeight = scroll->bounds().height() - scrollViewOriginalInset_.top - scrollViewOriginalInset_.bottom;
  ui::Rect f = frame();
  f.origin.y = std::max(contentHeight, visibleHeight);
  setFrame(f);
}

void RefreshFooter::scrollViewContentSizeDidChange() {
  RefreshComponent::scrollViewContentSizeDidChange();
  placeSubviews();
}

double RefreshFooter::happenOffsetY() const {
  auto scroll = scrollView();
  if (!scroll) return 0;
  double visibleHeight = scroll->bounds().height() - scrollViewOriginalInset_.top - scrollViewOriginalInset_.bottom;
  double beyond = scroll->contentSize().height - visibleHeight;
  return beyond > 0 ? beyond - scrollViewOriginalInset_.top : -scrollViewOriginalInset_.top;
}

void RefreshFooter::scrollViewContentOffsetDidChange() {
  RefreshComponent::scrollViewContentOffsetDidChange();
  auto scroll = scrollView();
  if (!scroll || state() == RefreshState::Refreshing) return;
  scrollViewOriginalInset_ = scroll->contentInset();
  double offsetY = scroll->contentOffset().y;
  double happen = happenOffsetY();
  if (offsetY <= happen) return;
  double height = frame().height();
  double percent = height > 0 ? (offsetY - happen) / height : 0;
  if (state() == RefreshState::NoMoreData) {
    setPullingPercent(percent);
    return;
  }
  if (isDragging()) {
    setPullingPercent(percent);
    double pullingOffsetY = happen + height;
    if (state() == RefreshState::Idle && offsetY > pullingOffsetY) {
      setState(RefreshState::Pulling);
    } else if (state() == RefreshState::Pulling && offsetY <= pullingOffsetY) {
      setState(RefreshState::Idle);
    }
  } else if (state() == RefreshState::Pulling) {
    beginRefreshing();
  } else if (percent < 1) {
    setPullingPercent(percent);
  }
}

void RefreshFooter::beginRefreshing() {
  if (state() == RefreshState::NoMoreData) return;
  RefreshComponent::beginRefreshing();
}

void RefreshFooter::endRefreshingWithNoMoreData() { setState(RefreshState::NoMoreData); }

void RefreshFooter::resetNoMoreData() { setState(RefreshState::Idle); }

void RefreshFooter::setState(RefreshState newState) {
  RefreshState old = state();
  if (newState == old) return;
  RefreshComponent::setState(newState);
  auto scroll = scrollView();
  if (newState == RefreshState::Idle || newState == RefreshState::NoMoreData) {
    if (old != RefreshState::Refreshing || !scroll) return;
    double bottom = scrollViewOriginalInset_.bottom;
    std::weak_ptr<ui::ScrollView> weak = scroll;
    ui::View::animateWithDuration_animations(kSlideDuration, [weak, bottom] {
      auto s = weak.lock();
      if (!s) return;
      ui::EdgeInsets inset = s->contentInset();
      inset.bottom = bottom;
      s->setContentInset(inset);
      double max = s->maximumContentOffset().y;
      if (s->contentOffset().y > max) s->setContentOffset({s->contentOffset().x, max});
    });
    setPullingPercent(0);
  } else if (newState == RefreshState::Refreshing) {
    if (!scroll) {
      executeRefreshingCallback();
      return;
    }
    double visibleHeight = scroll->bounds().height() - scrollViewOriginalInset_.top - scrollViewOriginalInset_.bottom;
    double beyond = scroll->contentSize().height - visibleHeight;
    double bottom = frame().height() + scrollViewOriginalInset_.bottom;
    // Short content: the footer still shows right below the visible area.
    if (beyond < 0) bottom -= beyond;
    double offsetY = happenOffsetY() + frame().height();
    std::weak_ptr<ui::ScrollView> weak = scroll;
    std::weak_ptr<RefreshFooter> self = sharedAs<RefreshFooter>();
    ui::View::animateWithDuration_animations_completion(
        kSlideDuration,
        [weak, bottom, offsetY] {
          auto s = weak.lock();
          if (!s) return;
          ui::EdgeInsets inset = s->contentInset();
          inset.bottom = bottom;
          s->setContentInset(inset);
          s->setContentOffset({s->contentOffset().x, offsetY});
        },
        [self](bool) {
          if (auto f = self.lock()) f->executeRefreshingCallback();
        });
  }
}

void setRefreshFooter(ui::ScrollView& scrollView, const std::shared_ptr<RefreshFooter>& footer) {
  if (auto old = refreshFooter(scrollView); old && old != footer) old->removeFromSuperview();
  if (footer && footer->superview().get() != &scrollView) scrollView.addSubview(footer);
}

std::shared_ptr<RefreshFooter> refreshFooter(const ui::ScrollView& scrollView) {
  for (const auto& v : scrollView.subviews())
    if (auto f = std::dynamic_pointer_cast<RefreshFooter>(v)) return f;
  return nullptr;
}

}  // namespace kit
