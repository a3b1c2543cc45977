// A custom alert that stays up after a tap: a tap only reports the button's
// index (cancel 0, other 1) to the callback, and the alert goes when the
// caller says so (dismissAlertView). A bold title, a message of any length
// and one or two buttons side by side, in a slightly translucent box.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/views/AlertLook.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/View.h"

class PXDRetainAlertView : public ui::View {
 public:
  static constexpr std::int64_t kCancelTag = 1300;
  static constexpr std::int64_t kOtherTag = 1301;

  using RetainAlertBlock = std::function<void(std::int64_t index)>;

  static std::shared_ptr<PXDRetainAlertView> sharedAlertView();

  // ---- fields
  std::shared_ptr<ui::View> view() const { return view_; }
  void setView(std::shared_ptr<ui::View> v) { view_ = std::move(v); }
  std::shared_ptr<ui::View> grayView() const { return grayView_; }
  std::shared_ptr<ui::View> whiteView() const { return whiteView_; }
  std::shared_ptr<ui::Label> titleLabel() const { return titleLabel_; }
  std::shared_ptr<ui::Label> messageLabel() const { return messageLabel_; }
  std::shared_ptr<ui::Button> cancelButton() const { return cancelButton_; }
  std::shared_ptr<ui::Button> otherButton() const { return otherButton_; }

  // Builds the alert and shows it at once in the host view.
  void creatRetainAlertView_title_message_cancelButtonTitle_otherButtonTitle_block(
      const std::shared_ptr<ui::View>& view, const std::string& title, const std::string& message,
      const std::optional<std::string>& cancelButtonTitle, const std::optional<std::string>& otherButtonTitle,
      RetainAlertBlock block);
  // Reports the index (0 without a button) while a box is set; the alert stays.
  void clickButton(const std::shared_ptr<ui::Button>& button);
  // Takes the newest cover and box away; no callback.
  void dismissAlertView();

  // A system-type button with the tag, added to the box: 17-point title
  // (bold for the other button) in the blue, a grey border.
  template <class T, class C, class R, class... A>
  std::shared_ptr<ui::Button> createBtnFrame_title_tag_target_action(ui::Rect frame,
                                                                     const std::optional<std::string>& title,
                                                                     std::int64_t tag, const std::shared_ptr<T>& target,
                                                                     R (C::*action)(A...), std::string selector = {}) {
    auto button = alertlook::createButton(ui::ButtonType::System, frame, title, target, action, std::move(selector));
    finishButton(*button, title.has_value(), tag);
    return button;
  }

 private:
  PXDRetainAlertView() = default;
  void finishButton(ui::Button& button, bool titled, std::int64_t tag);

  RetainAlertBlock retainAlertBlock_;
  std::shared_ptr<ui::View> view_;
  std::shared_ptr<ui::View> grayView_;
  std::shared_ptr<ui::View> whiteView_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Label> messageLabel_;
  std::shared_ptr<ui::Button> cancelButton_;
  std::shared_ptr<ui::Button> otherButton_;
};
