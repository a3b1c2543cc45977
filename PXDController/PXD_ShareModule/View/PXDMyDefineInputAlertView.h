// The open-count input: a dimming cover and a white box over a host view,
// a number field that keeps only a plain positive number, "取消" and
// "确定". A confirmed number above a binding maximum is refused with a
// failure toast; otherwise the alert closes and tells its delegate.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "common/AlertLook.h"
#include "common/sharing/ExternalLinkDelegates.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/View.h"

class PXDMyDefineInputAlertView : public ui::View,
                                  public ui::TextFieldDelegate,
                                  public alertlook::Makers<ui::ButtonType::System> {
 public:
  static constexpr std::int64_t kCoverTag = 6960;
  static constexpr std::int64_t kBoxTag = 6961;
  static constexpr std::int64_t kFieldTag = 11032;

  static std::shared_ptr<PXDMyDefineInputAlertView> init() { return std::make_shared<PXDMyDefineInputAlertView>(); }

  std::shared_ptr<ui::View> view() const { return view_; }
  std::shared_ptr<ui::View> whiteView() const { return whiteView_; }
  std::shared_ptr<ui::TextField> openTextField() const { return openTextField_; }
  std::shared_ptr<ui::Button> okButton() const { return okButton_; }
  const std::string& maxTimes() const { return maxTimes_; }
  bool isForce() const { return isForce_; }
  const std::string& lastInputString() const { return lastInputString_; }
  void setInputAlertDelegate(std::weak_ptr<MyDefineInputAlertDelegate> delegate) { delegate_ = std::move(delegate); }

  // Shows the alert over the host with the keyboard up; the second text is
  // the field's starting text.
  void createInputAlertView_placeholder_maxTimes_isForce(const std::shared_ptr<ui::View>& view,
                                                         const std::string& placeholder, const std::string& maxTimes,
                                                         bool isForce);
  void clickOpenCancel(const std::shared_ptr<ui::Button>& sender);
  void clickOpenOk(const std::shared_ptr<ui::Button>& sender);
  // Takes the cover and the box (the first of each tag) out of the host.
  void removeMyDefineView();
  // The failure toast with the message, 0.6 s later.
  void alertMessageShow(const std::string& message);

  bool textField_shouldChangeCharactersInRange_replacementString(ui::TextField& textField, ns::Range range,
                                                                 const std::string& string) override;
  void textFieldChanged(const std::shared_ptr<ui::TextField>& textField);

 private:
  std::shared_ptr<ui::View> view_;
  std::shared_ptr<ui::View> whiteView_;
  std::shared_ptr<ui::TextField> openTextField_;
  std::shared_ptr<ui::Button> okButton_;
  std::string maxTimes_;
  bool isForce_ = false;
  std::string lastInputString_;
  std::weak_ptr<MyDefineInputAlertDelegate> delegate_;
};
