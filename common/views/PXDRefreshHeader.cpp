/*
 * Adds one spinner to the package's header and runs it from the refresh state; prepare makes it,
 * and placeSubviews centres it from the frame current at that moment.
 */
#include "common/views/PXDRefreshHeader.h"

void PXDRefreshHeader::prepare() {
  RefreshHeader::prepare();
  ui::Rect f = frame();
  f.size.height = kHeight;
  setFrame(f);
  auto spinner = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::Gray);
  addSubview(spinner);
  loading_ = spinner;
}

void PXDRefreshHeader::placeSubviews() {
  RefreshHeader::placeSubviews();
  if (auto spinner = loading_.lock()) spinner->setCenter({frame().width() / 2, frame().height() / 2});
}

void PXDRefreshHeader::setState(kit::RefreshState state) {
  if (state == this->state()) return;
  RefreshHeader::setState(state);
  auto spinner = loading_.lock();
  // Before prepare has run, the base still takes the new state and only the animation is skipped.
  if (!spinner) return;
  if (state == kit::RefreshState::Pulling || state == kit::RefreshState::Refreshing) {
    spinner->startAnimating();
  } else if (state == kit::RefreshState::Idle) {
    spinner->stopAnimating();
  }
}
