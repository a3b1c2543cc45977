#include "platform/kits/refresh/RefreshAutoStateFooter.h"

#include "platform/uikit/Font.h"

namespace kit {

void RefreshAutoStateFooter::prepare() {
  RefreshFooter::prepare();
  stateLabel_ = ui::Label::create(bounds());
  stateLabel_->setTextAlignment(ui::TextAlignment::Center);
  stateLabel_->setFont(ui::Font::systemFontOfSize(14));
  stateLabel_->setTextColor(ui::Color::grayColor());
  addSubview(stateLabel_);
}

void RefreshAutoStateFooter::placeSubviews() {
  RefreshFooter::placeSubviews();
  if (stateLabel_) stateLabel_->setFrame(bounds());
}

void RefreshAutoStateFooter::setTitle_forState(const std::string& title, RefreshState state) {
  titles_[state] = title;
  if (state == this->state() && stateLabel_) stateLabel_->setText(title);
}

std::string RefreshAutoStateFooter::titleForState(RefreshState state) const {
  auto it = titles_.find(state);
  return it == titles_.end() ? std::string() : it->second;
}

void RefreshAutoStateFooter::setState(RefreshState newState) {
  if (newState == state()) return;
  if (newState == RefreshState::Refreshing) {
    // Nothing slides: the footer sits below the content and loads at once.
    RefreshComponent::setState(newState);
    if (stateLabel_) stateLabel_->setText(titleForState(newState));
    executeRefreshingCallback();
    return;
  }
  RefreshComponent::setState(newState);
  if (stateLabel_) stateLabel_->setText(titleForState(newState));
}

void RefreshAutoStateFooter::scrollViewContentOffsetDidChange() {
  auto scroll = scrollView();
  if (!scroll || isHidden() || state() != RefreshState::Idle) return;
  scrollViewOriginalInset_ = scroll->contentInset();
  const double visibleHeight =
      scroll->bounds().height() - scrollViewOriginalInset_.top - scrollViewOriginalInset_.bottom;
  const double beyond = scroll->contentSize().height - visibleHeight;
  const double end = beyond > 0 ? beyond - scrollViewOriginalInset_.top : -scrollViewOriginalInset_.top;
  if (scroll->contentOffset().y > end) beginRefreshing();
}

}  // namespace kit
