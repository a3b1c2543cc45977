// The pull-to-refresh control of a scroll view: a person's pull starts it
// refreshing and sends ValueChanged; the owner ends it when the load is done.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/uikit/Control.h"

namespace ui {

class RefreshControl : public Control {
 public:
  RefreshControl() = default;
  static std::shared_ptr<RefreshControl> create() { return std::make_shared<RefreshControl>(); }

  bool isRefreshing() const { return refreshing_; }
  // From code: no event.
  void beginRefreshing() { refreshing_ = true; }
  void endRefreshing() { refreshing_ = false; }
  // What a person's pull does: refreshing, then ValueChanged. A pull while
  // refreshing does nothing.
  void pull();

  std::vector<std::string> automationState() const override;

 private:
  bool refreshing_ = false;
};

}  // namespace ui
