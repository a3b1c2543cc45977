// The progress-overlay package: a translucent dark box with a spinning
// indicator and a line of text, centred over a host view whose whole area it
// covers, so that touches do not reach what lies below while it shows.
//
// It can run a task on a worker thread of its own while it shows: once the
// task has returned, the overlay hides on the main queue and tells its
// delegate that it has gone.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "platform/uikit/ActivityIndicatorView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/View.h"

namespace kit {

class ProgressHUD;

class ProgressHUDDelegate {
 public:
  virtual ~ProgressHUDDelegate() = default;
  // The overlay has left its host (main queue).
  virtual void hudWasHidden(ProgressHUD& hud) { (void)hud; }
};

class ProgressHUD : public ui::View {
 public:
  static constexpr double kBoxSide = 120;

  explicit ProgressHUD(ui::Rect frame);

  // Made over the host's bounds and added to it; the indicator spins.
  static std::shared_ptr<ProgressHUD> showHUDAddedTo_animated(const std::shared_ptr<ui::View>& view, bool animated);
  // Made over the view's bounds, not yet added to it nor shown.
  static std::shared_ptr<ProgressHUD> initWithView(const std::shared_ptr<ui::View>& view);

  std::string labelText() const { return label_->text(); }
  void setLabelText(const std::string& text);
  std::shared_ptr<ui::Label> label() const { return label_; }
  std::shared_ptr<ui::ActivityIndicatorView> indicator() const { return indicator_; }
  std::weak_ptr<ProgressHUDDelegate> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<ProgressHUDDelegate> delegate) { delegate_ = std::move(delegate); }

  // The indicator spins (the overlay is already in its host).
  void show_animated(bool animated);
  // Stops the indicator, leaves the host and tells the delegate.
  void hide_animated(bool animated);
  // Shows, runs the task on the overlay's worker thread and, once it has
  // returned, hides on the main queue. The overlay stays alive meanwhile.
  // Ignored while an earlier task still runs.
  void showWhileExecuting_animated(std::function<void()> task, bool animated);
  bool isTaskInProgress() const { return taskInProgress_.load(); }

  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::View> box_;
  std::shared_ptr<ui::ActivityIndicatorView> indicator_;
  std::shared_ptr<ui::Label> label_;
  std::weak_ptr<ProgressHUDDelegate> delegate_;
  std::atomic<bool> taskInProgress_{false};
};

}  // namespace kit
