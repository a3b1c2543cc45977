// The pull-to-refresh package: a header above a scroll view's content and a
// footer below it that follow a finger's pull through their states (idle,
// pulling, refreshing, no more data), send their refreshing action when a
// pull is let go far enough or when told to begin, and go back to idle when
// told the refresh has ended.
//
// There is no observation of a scroll view's offset on this platform: a
// finger's pull is driven through pullDown / pullUp (and the script verbs
// "pull" and "pullup"), which move the content as a finger would and tell
// the components each step (pan began, offset changes, pan ended).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/uikit/Action.h"
#include "platform/uikit/GestureRecognizer.h"
#include "platform/uikit/ScrollView.h"
#include "platform/uikit/View.h"

namespace kit {

// Stored numbers as the package keeps them.
enum class RefreshState {
  Idle = 1,
  Pulling = 2,     // pulled far enough: letting go starts a refresh
  Refreshing = 3,
  WillRefresh = 4,  // about to refresh
  NoMoreData = 5,
};

std::string refreshStateName(RefreshState state);

class RefreshComponent : public ui::View {
 public:
  RefreshComponent();

  // ---- what a refresh calls: a target's action, or a block
  template <class T, class C, class R, class... A>
  void setRefreshingTarget_refreshingAction(const std::shared_ptr<T>& target, R (C::*method)(A...),
                                            std::string selector = {}) {
    actions_.removeAll();
    actions_.add(target, method, 1, std::move(selector));
  }
  void setRefreshingBlock(std::function<void()> block);
  bool hasRefreshingAction() const { return actions_.has(1); }

  // ---- states
  RefreshState state() const { return state_; }
  // Subclasses react to a change; the base only keeps the state and asks
  // for a layout.
  virtual void setState(RefreshState state);
  // Starts a refresh as a finished pull does.
  virtual void beginRefreshing();
  // Back to idle (the inset the refresh added goes).
  virtual void endRefreshing();
  bool isRefreshing() const { return state_ == RefreshState::Refreshing || state_ == RefreshState::WillRefresh; }
  // How far the content is pulled, as a share of the component's height.
  double pullingPercent() const { return pullingPercent_; }
  virtual void setPullingPercent(double percent) { pullingPercent_ = percent; }

  // The scroll view it sits in (null until it is added to one).
  std::shared_ptr<ui::ScrollView> scrollView() const { return scrollView_.lock(); }
  // Whether a finger is on the content now (between pan began and ended).
  bool isDragging() const { return dragging_; }

  // ---- hooks, in the package's order
  // Once, right after creation (the factories call it): sizes and subviews.
  virtual void prepare();
  // On every layout pass: places the component and its subviews.
  virtual void placeSubviews();
  virtual void scrollViewContentOffsetDidChange();
  virtual void scrollViewContentSizeDidChange();
  virtual void scrollViewPanStateDidChange(ui::GestureRecognizerState state);

  void layoutSubviews() override;
  void willMoveToSuperview(ui::View* newSuperview) override;
  std::vector<std::string> automationState() const override;

 protected:
  // Runs the refreshing action (target-action or block).
  void executeRefreshingCallback();
  // The scroll view's inset before the component added to it.
  ui::EdgeInsets scrollViewOriginalInset_;

 private:
  friend void driveDrag(const std::shared_ptr<ui::ScrollView>& scrollView, double offsetY);
  std::weak_ptr<ui::ScrollView> scrollView_;
  RefreshState state_ = RefreshState::Idle;
  double pullingPercent_ = 0;
  bool dragging_ = false;
  ui::TargetActionList<RefreshComponent> actions_;
};

// Makes a component of class C and prepares it.
template <class C>
std::shared_ptr<C> makeRefreshComponent() {
  auto c = std::make_shared<C>();
  c->prepare();
  return c;
}

// ---- a finger's pull on a scroll view (its refresh components follow)
// Pulls the content down by `distance` points past its top, then lets go.
void pullDown(const std::shared_ptr<ui::ScrollView>& scrollView, double distance);
// Pulls the content up by `distance` points past its bottom, then lets go.
void pullUp(const std::shared_ptr<ui::ScrollView>& scrollView, double distance);

}  // namespace kit
