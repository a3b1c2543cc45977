// Both generations' open-count input: a dimming cover and a white box over
// a host view with "设置打开次数", a number field and "取消" / "确定". A
// confirmed number above a binding maximum is refused with a failure toast;
// otherwise the box closes and the delegate is told the text as typed. Each
// generation names its texts, its refusal, its toast and how the field
// cleans what is typed; the new one also keeps the box up for an empty
// field and leaves a missing host untouched.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "common/views/AlertLook.h"
#include "common/sharing/ExternalLinkDelegates.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/View.h"

class OpenCountInputCore : public ui::View,
                           public ui::TextFieldDelegate,
                           public alertlook::Makers<ui::ButtonType::System> {
 public:
  static constexpr std::int64_t kCoverTag = 6960;
  static constexpr std::int64_t kBoxTag = 6961;
  static constexpr std::int64_t kFieldTag = 11032;

  std::shared_ptr<ui::View> view() const { return view_; }
  std::shared_ptr<ui::View> whiteView() const { return whiteView_; }
  std::shared_ptr<ui::TextField> openTextField() const { return openTextField_; }
  std::shared_ptr<ui::Button> okButton() const { return okButton_; }
  const std::string& maxTimes() const { return maxTimes_; }
  bool isForce() const { return isForce_; }
  void setInputAlertDelegate(std::weak_ptr<MyDefineInputAlertDelegate> delegate) { delegate_ = std::move(delegate); }

  // Shows the box over the host with the keyboard up; the second text is
  // the field's starting text.
  void createInputAlertView_placeholder_maxTimes_isForce(const std::shared_ptr<ui::View>& view,
                                                         const std::string& placeholder, const std::string& maxTimes,
                                                         bool isForce);
  void clickOpenCancel(const std::shared_ptr<ui::Button>& sender);
  void clickOpenOk(const std::shared_ptr<ui::Button>& sender);
  // Takes the cover and the box (the first of each tag) out of the host.
  void removeMyDefineView();
  // The failure toast, 0.6 s later.
  void alertMessageShow(const std::string& message);
  virtual void textFieldChanged(const std::shared_ptr<ui::TextField>& textField) = 0;

 protected:
  struct Rules {
    // A missing host leaves the input as it was.
    bool needsHost;
    // OK on an empty field does nothing.
    bool keepsEmpty;
  };
  explicit OpenCountInputCore(Rules rules) : rules_(rules) {}
  std::shared_ptr<MyDefineInputAlertDelegate> delegate() const { return delegate_.lock(); }

  virtual std::string text(std::string_view key) const = 0;
  // The refusal of a number above the maximum.
  virtual std::string refusal(const std::string& maxTimes) const = 0;
  // The toast of the message, run later on its own (the input may be gone).
  virtual std::function<void()> toastOf(const std::string& message) const = 0;
  // Told the field's starting text as the input is shown.
  virtual void starting(const std::string& placeholder) { (void)placeholder; }

 private:
  Rules rules_;
  std::shared_ptr<ui::View> view_;
  std::shared_ptr<ui::View> whiteView_;
  std::shared_ptr<ui::TextField> openTextField_;
  std::shared_ptr<ui::Button> okButton_;
  std::string maxTimes_;
  bool isForce_ = false;
  std::weak_ptr<MyDefineInputAlertDelegate> delegate_;
};
