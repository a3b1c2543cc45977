// The card that asks before a transfer, or the opening of a large document,
// runs over mobile data. Its type picks the texts: 0 Wi-Fi only is on but
// there is no Wi-Fi, 1 a transfer over mobile data, 2 a large document over
// mobile data (the size text fills in). The card only reports which button
// was tapped, to its block first and then to its delegate; the owner shows
// and removes it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/View.h"

class PXDTransPointViewDelegate {
 public:
  virtual ~PXDTransPointViewDelegate() = default;
  virtual void transPointViewSelectCancel() {}
  // The continue button of type 0 or 1.
  virtual void transPointViewSelectContinue() {}
  virtual void transPointViewSelectNetSetting() {}
  // Optional: the continue button of type 2 ("继续打开"); sent only to a
  // delegate that answers YES here.
  virtual void transPointViewSelectContinueOpen() {}
  virtual bool respondsToTransPointViewSelectContinueOpen() const { return false; }
};

class PXDTransPointView : public ui::View {
 public:
  using Block = std::function<void()>;

  static constexpr double kWidth = 270;
  static constexpr double kHeight = 345;

  PXDTransPointView(ui::Rect frame, std::int32_t type, std::string discharge);
  static std::shared_ptr<PXDTransPointView> initWithFrame_type_discharge(ui::Rect frame, std::int32_t type,
                                                                         const std::string& discharge);

  // Read only when the card is made: a later change shows nothing.
  std::int32_t type() const { return type_; }
  void setType(std::int32_t type) { type_ = type; }
  const std::string& discharge() const { return discharge_; }
  void setDischarge(std::string discharge) { discharge_ = std::move(discharge); }
  std::weak_ptr<PXDTransPointViewDelegate> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<PXDTransPointViewDelegate> delegate) { delegate_ = std::move(delegate); }
  const Block& cancelBlock() const { return cancelBlock_; }
  void setCancelBlock(Block block) { cancelBlock_ = std::move(block); }
  const Block& continueBlock() const { return continueBlock_; }
  void setContinueBlock(Block block) { continueBlock_ = std::move(block); }
  const Block& netSettingBlock() const { return netSettingBlock_; }
  void setNetSettingBlock(Block block) { netSettingBlock_ = std::move(block); }

  // ---- parts, made on first use
  std::shared_ptr<ui::Button> rightCancelBtn();
  std::shared_ptr<ui::ImageView> pointImgV();
  std::shared_ptr<ui::Label> pointLbl();
  std::shared_ptr<ui::Button> continueBtn();
  std::shared_ptr<ui::Button> netSettingBtn();

  void setUpUI();

  // ---- button actions
  void cancel(const std::shared_ptr<ui::Button>& button);
  void continueTrans(const std::shared_ptr<ui::Button>& button);
  void netSetting(const std::shared_ptr<ui::Button>& button);

  std::string className() const override { return "PXDTransPointView"; }

 private:
  std::int32_t type_;
  std::string discharge_;
  std::weak_ptr<PXDTransPointViewDelegate> delegate_;
  Block cancelBlock_;
  Block continueBlock_;
  Block netSettingBlock_;
  std::shared_ptr<ui::Button> rightCancelBtn_;
  std::shared_ptr<ui::ImageView> pointImgV_;
  std::shared_ptr<ui::Label> pointLbl_;
  std::shared_ptr<ui::Button> continueBtn_;
  std::shared_ptr<ui::Button> netSettingBtn_;
};
