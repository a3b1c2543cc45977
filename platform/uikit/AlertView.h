// The older alert view: a title, a message, buttons by index and a delegate.
//
// Index order (the platform's): the cancel button, when one is given at
// creation, is index 0 and the other titles follow in order; without it
// the others start at 0; addButtonWithTitle appends and returns the new
// index. On screen two short buttons share a row with the cancel button on
// the left; more stack with the cancel button at the bottom.
//
// A tap on a button: alertView_clickedButtonAtIndex, then
// alertView_willDismissWithButtonIndex, then (once the fade has taken its
// time on the process clock) alertView_didDismissWithButtonIndex. Only the
// first tap counts. dismissWithClickedButtonIndex_animated closes it from
// code: will- and did-dismiss, no clicked call. The alert shows in a window
// of its own above everything and keeps itself alive while it shows.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/AlertBox.h"
#include "platform/uikit/View.h"

namespace ui {

class AlertView;

enum class AlertViewStyle { Default = 0, SecureTextInput = 1, PlainTextInput = 2, LoginAndPasswordInput = 3 };

class AlertViewDelegate {
 public:
  virtual ~AlertViewDelegate() = default;
  virtual void alertView_clickedButtonAtIndex(AlertView& alertView, std::int64_t buttonIndex) {
    (void)alertView, (void)buttonIndex;
  }
  virtual void alertViewCancel(AlertView& alertView) { (void)alertView; }
  virtual void willPresentAlertView(AlertView& alertView) { (void)alertView; }
  virtual void didPresentAlertView(AlertView& alertView) { (void)alertView; }
  virtual void alertView_willDismissWithButtonIndex(AlertView& alertView, std::int64_t buttonIndex) {
    (void)alertView, (void)buttonIndex;
  }
  virtual void alertView_didDismissWithButtonIndex(AlertView& alertView, std::int64_t buttonIndex) {
    (void)alertView, (void)buttonIndex;
  }
  // Asked as the alert shows and after each change of its text fields.
  virtual bool alertViewShouldEnableFirstOtherButton(AlertView& alertView) {
    (void)alertView;
    return true;
  }
};

class AlertView : public AlertOverlay {
 public:
  static constexpr double kFadeDuration = 0.2;

  AlertView() = default;
  AlertView(std::optional<std::string> title, std::optional<std::string> message,
            std::weak_ptr<AlertViewDelegate> delegate, std::optional<std::string> cancelButtonTitle,
            const std::vector<std::string>& otherButtonTitles);
  ~AlertView() override;
  static std::shared_ptr<AlertView> initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
      std::optional<std::string> title, std::optional<std::string> message, std::weak_ptr<AlertViewDelegate> delegate,
      std::optional<std::string> cancelButtonTitle, const std::vector<std::string>& otherButtonTitles) {
    return std::make_shared<AlertView>(std::move(title), std::move(message), std::move(delegate),
                                       std::move(cancelButtonTitle), otherButtonTitles);
  }

  const std::optional<std::string>& title() const { return title_; }
  void setTitle(std::optional<std::string> t) { title_ = std::move(t); }
  const std::optional<std::string>& message() const { return message_; }
  void setMessage(std::optional<std::string> m) { message_ = std::move(m); }
  std::weak_ptr<AlertViewDelegate> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<AlertViewDelegate> d) { delegate_ = std::move(d); }

  std::int64_t addButtonWithTitle(const std::string& title);
  // Empty for an index that has no button.
  std::string buttonTitleAtIndex(std::int64_t index) const;
  std::int64_t numberOfButtons() const { return static_cast<std::int64_t>(buttons_.size()); }
  // -1: none.
  std::int64_t cancelButtonIndex() const { return cancelIndex_; }
  void setCancelButtonIndex(std::int64_t index) { cancelIndex_ = index; }
  std::int64_t firstOtherButtonIndex() const;

  AlertViewStyle alertViewStyle() const { return style_; }
  void setAlertViewStyle(AlertViewStyle s);
  // The style's fields: one for plain and secure input, login then password
  // for the login style. Throws std::out_of_range for any other index, as
  // the platform raises a range exception.
  std::shared_ptr<TextField> textFieldAtIndex(std::int64_t index);

  void show();
  void dismissWithClickedButtonIndex_animated(std::int64_t index, bool animated);

  // A person's tap on button `index` (what its button does).
  void tapButtonAtIndex(std::int64_t index);
  std::string className() const override { return "AlertView"; }

 private:
  void finish(std::int64_t index, bool clicked, bool animated);
  void updateFirstOtherButton();

  std::optional<std::string> title_, message_;
  std::weak_ptr<AlertViewDelegate> delegate_;
  std::vector<std::string> buttons_;
  std::int64_t cancelIndex_ = -1;
  AlertViewStyle style_ = AlertViewStyle::Default;
  std::vector<std::shared_ptr<TextField>> fields_;
};

using AlertViewPtr = std::shared_ptr<AlertView>;

}  // namespace ui
