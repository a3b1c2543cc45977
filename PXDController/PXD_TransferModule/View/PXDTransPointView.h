// The mobile-data prompt panel: what the transfer is about to cost, a
// continue button, the network settings and a close button. Its type picks
// the texts: 0 Wi-Fi only is on but there is no Wi-Fi, 1 a transfer over
// mobile data, 2 a large file over mobile data (the size text fills in).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/View.h"

// Each message only when the delegate answers it (the defaults do nothing).
class PXDTransPointViewDelegate {
 public:
  virtual ~PXDTransPointViewDelegate() = default;
  // The continue button read "继续打开".
  virtual void transPointViewSelectContinueOpen() {}
  // The continue button read another text.
  virtual void transPointViewSelectContinue() {}
  virtual void transPointViewSelectNetSetting() {}
  virtual void transPointViewSelectCancel() {}
};

class PXDTransPointView : public ui::View {
 public:
  static constexpr double kWidth = 270;
  static constexpr double kHeight = 345;

  PXDTransPointView(ui::Rect frame, std::int32_t type, std::string discharge);
  static std::shared_ptr<PXDTransPointView> initWithFrame_type_discharge(ui::Rect frame, std::int32_t type,
                                                                         const std::string& discharge);

  std::int32_t type() const { return type_; }
  const std::string& discharge() const { return discharge_; }
  std::weak_ptr<PXDTransPointViewDelegate> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<PXDTransPointViewDelegate> delegate) { delegate_ = std::move(delegate); }

  std::shared_ptr<ui::Label> messageLabel() const { return messageLabel_; }
  std::shared_ptr<ui::Button> continueButton() const { return continueButton_; }
  std::shared_ptr<ui::Button> netSettingButton() const { return netSettingButton_; }
  std::shared_ptr<ui::Button> closeButton() const { return closeButton_; }

  // The buttons' actions.
  void continueTapped(const std::shared_ptr<ui::Button>& button);
  void netSettingTapped(const std::shared_ptr<ui::Button>& button);
  void closeTapped(const std::shared_ptr<ui::Button>& button);

  std::string className() const override { return "PXDTransPointView"; }

 private:
  void build();

  std::int32_t type_;
  std::string discharge_;
  std::weak_ptr<PXDTransPointViewDelegate> delegate_;
  std::shared_ptr<ui::Label> messageLabel_;
  std::shared_ptr<ui::Button> continueButton_;
  std::shared_ptr<ui::Button> netSettingButton_;
  std::shared_ptr<ui::Button> closeButton_;
};
