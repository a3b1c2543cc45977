// The pull-to-refresh header of the new generation's lists: the package's
// header, 50 points high, showing only a small grey spinner that turns
// while the header is pulling or refreshing and stops when it is idle.
#pragma once

#include <memory>

#include "platform/kits/refresh/RefreshHeader.h"
#include "platform/uikit/ActivityIndicatorView.h"

class PXDRefreshHeader : public kit::RefreshHeader {
 public:
  static constexpr double kHeight = 50;

  // The spinner (the header's subview keeps it).
  std::shared_ptr<ui::ActivityIndicatorView> loading() const { return loading_.lock(); }

  void prepare() override;
  void placeSubviews() override;
  // An unchanged state changes nothing (the base is not told either).
  void setState(kit::RefreshState state) override;

 private:
  std::weak_ptr<ui::ActivityIndicatorView> loading_;
};
