// The old open-count input: a dimming cover and a white panel over a host
// view with "设置打开次数", a number field and "取消" / "确定". A binding
// maximum refuses a larger number with a failure toast; otherwise OK closes
// the panel and hands the text, as typed, to the delegate.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "common/AlertLook.h"
#include "common/sharing/ExternalLinkDelegates.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/View.h"

class MyDefineInputAlertView : public ui::View,
                               public ui::TextFieldDelegate,
                               public alertlook::Makers<ui::ButtonType::System> {
 public:
  static constexpr std::int64_t kCoverTag = 6960;
  static constexpr std::int64_t kBoxTag = 6961;
  static constexpr std::int64_t kFieldTag = 11032;

  static std::shared_ptr<MyDefineInputAlertView> init() { return std::make_shared<MyDefineInputAlertView>(); }

  std::shared_ptr<ui::View> view() const { return view_; }
  std::shared_ptr<ui::View> whiteView() const { return whiteView_; }
  std::shared_ptr<ui::TextField> openTextField() const { return openTextField_; }
  std::shared_ptr<ui::Button> okButton() const { return okButton_; }
  const std::string& maxTimes() const { return maxTimes_; }
  bool isForce() const { return isForce_; }
  std::shared_ptr<MyDefineInputAlertDelegate> inputAlertDelegate() const { return delegate_.lock(); }
  void setInputAlertDelegate(std::weak_ptr<MyDefineInputAlertDelegate> delegate) { delegate_ = std::move(delegate); }

  // Builds the elements into the host with the field holding `placeholder`
  // and the keyboard up.
  void createInputAlertView_placeholder_maxTimes_isForce(const std::shared_ptr<ui::View>& view,
                                                         const std::string& placeholder, const std::string& maxTimes,
                                                         bool isForce);
  void clickOpenOk(const std::shared_ptr<ui::Button>& sender);
  void clickOpenCancel(const std::shared_ptr<ui::Button>& sender);
  void removeMyDefineView();
  // The failure toast with the looked-up message, 0.6 s later.
  void alertMessageShow(const std::string& message);
  // A leading "0" goes, one per change.
  void textFieldChanged(const std::shared_ptr<ui::TextField>& textField);

 private:
  std::shared_ptr<ui::View> view_;
  std::shared_ptr<ui::View> whiteView_;
  std::shared_ptr<ui::TextField> openTextField_;
  std::shared_ptr<ui::Button> okButton_;
  std::string maxTimes_;
  bool isForce_ = false;
  std::weak_ptr<MyDefineInputAlertDelegate> delegate_;
};
