// The new generation's alert service: the system alert and action sheet of
// SingleAlertViewCore, and the custom alert: a dimming cover and a white box
// in a host view with a title, rows of names and values, and a cancel
// button (index 0; further buttons report 1).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/views/AlertLook.h"
#include "common/views/SingleAlertView.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"

class PXDSingleAlertView : public SingleAlertViewCore, public alertlook::Makers<ui::ButtonType::System> {
 public:
  static constexpr std::int64_t kCancelTag = 1200;
  static constexpr std::int64_t kOtherTag = 1201;

  using DefineBlock = std::function<void(const std::shared_ptr<ui::View>& view, std::int64_t index)>;

  static std::shared_ptr<PXDSingleAlertView> sharedAlertView();

  // ---- fields of the custom alert
  std::shared_ptr<ui::View> parentView() const { return parentView_; }
  void setParentView(std::shared_ptr<ui::View> v) { parentView_ = std::move(v); }
  std::shared_ptr<ui::View> grayView() const { return grayView_; }
  void setGrayView(std::shared_ptr<ui::View> v) { grayView_ = std::move(v); }
  // Stays set after the alert has gone, until the next one.
  std::shared_ptr<ui::View> whiteView() const { return whiteView_; }
  void setWhiteView(std::shared_ptr<ui::View> v) { whiteView_ = std::move(v); }

  // Builds and shows the custom alert in the host. Each value row shows
  // the name of the same index (when there is one); the type is not used.
  void createAlertView_Type_title_messageTitles_messages_cancelButtonTitle_otherButtonTitle_block(
      const std::shared_ptr<ui::View>& view, const std::string& type, const std::string& title,
      const std::vector<std::string>& messageTitles, const std::vector<std::string>& messages,
      const std::optional<std::string>& cancelButtonTitle, const std::vector<std::string>& otherButtonTitle,
      DefineBlock block);
  // Closes the custom alert and reports the button's index (0 without one).
  void clickAlertButton(const std::shared_ptr<ui::Button>& button);
  // The system alert as the old class does, then the custom alert too.
  void dismiss() override;

 private:
  PXDSingleAlertView() = default;

  std::shared_ptr<ui::View> parentView_;
  std::shared_ptr<ui::View> grayView_;
  std::shared_ptr<ui::View> whiteView_;
  DefineBlock defineBlock_;
};
