// The progress-overlay package: a translucent dark box with a spinning
// indicator and a line of text, centred over a host view whose whole area it
// covers, so that touches do not reach what lies below while it shows.
#pragma once

#include <memory>
#include <string>

#include "platform/uikit/ActivityIndicatorView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/View.h"

namespace kit {

class ProgressHUD : public ui::View {
 public:
  static constexpr double kBoxSide = 120;

  explicit ProgressHUD(ui::Rect frame);

  // Made over the host's bounds and added to it; the indicator spins.
  static std::shared_ptr<ProgressHUD> showHUDAddedTo_animated(const std::shared_ptr<ui::View>& view, bool animated);

  std::string labelText() const { return label_->text(); }
  void setLabelText(const std::string& text);
  std::shared_ptr<ui::Label> label() const { return label_; }
  std::shared_ptr<ui::ActivityIndicatorView> indicator() const { return indicator_; }

  // Stops the indicator and leaves the host.
  void hide_animated(bool animated);

  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::View> box_;
  std::shared_ptr<ui::ActivityIndicatorView> indicator_;
  std::shared_ptr<ui::Label> label_;
};

}  // namespace kit
