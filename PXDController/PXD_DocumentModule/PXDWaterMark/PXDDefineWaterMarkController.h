// The custom watermark text: one field, prefilled with the text mark's
// content of the opener's settings, that refuses emoji and holds at most 50
// UTF-16 units. "保存" hands the text as typed to the delegate and closes;
// the screen stores nothing itself.
#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/ViewController.h"

class PXDNavigationBar;

// The receiver of the entered text (the watermark and link settings).
class textWaterMarkSetDelegate {
 public:
  virtual ~textWaterMarkSetDelegate() = default;
  virtual void setTextWaterMarkMessage(const std::string& text) = 0;
};

class PXDDefineWaterMarkController : public ui::ViewController, public ui::TextFieldDelegate {
 public:
  static constexpr std::size_t kMaxLength = 50;

  explicit PXDDefineWaterMarkController(ns::Dictionary linkInfo) : linkInfo_(std::move(linkInfo)) {}
  // Keeps the opener's settings for the prefill only.
  static std::shared_ptr<PXDDefineWaterMarkController> initWithlinkInfo(ns::Dictionary linkInfo) {
    return std::make_shared<PXDDefineWaterMarkController>(std::move(linkInfo));
  }
  std::string className() const override { return "PXDDefineWaterMarkController"; }

  std::shared_ptr<ui::Button> saveBtn() const { return saveBtn_; }
  std::shared_ptr<ui::TextField> waterMarkTextField() const { return waterMarkTextField_; }
  std::shared_ptr<PXDNavigationBar> navigationBar() const { return navigationBar_; }
  const ns::Dictionary& linkInfo() const { return linkInfo_; }
  // Held strongly until the screen goes.
  std::shared_ptr<textWaterMarkSetDelegate> textWaterMarkDelegate() const { return textWaterMarkDelegate_; }
  void setTextWaterMarkDelegate(std::shared_ptr<textWaterMarkSetDelegate> d) { textWaterMarkDelegate_ = std::move(d); }

  void viewDidLoad() override;
  void backOriginalController(const std::shared_ptr<ui::Button>& sender);
  void saveButtonItemTapped(const std::shared_ptr<ui::Button>& sender);

  bool textField_shouldChangeCharactersInRange_replacementString(ui::TextField& textField, ui::Range range,
                                                                 const std::string& string) override;
  void textFieldChanged(const std::shared_ptr<ui::TextField>& textField);
  bool textFieldShouldClear(ui::TextField& textField) override;
  bool textFieldShouldReturn(ui::TextField& textField) override;
  void textFieldDidBeginEditing(ui::TextField& textField) override { (void)textField; }
  void touchesBegan_withEvent(const ui::TouchSet& touches, const ui::Event* event) override;

  // The nine-key keyboard's composing digits only ("➋"…"➒").
  static bool isNineKeyBoard(const std::string& string);
  // One single character outside the ranges typed text may hold.
  static bool hasEmoji(const std::string& string);
  // Some composed character of the text is an emoji.
  static bool stringContainsEmoji(const std::string& string);

 private:
  std::shared_ptr<ui::Button> saveBtn_;
  std::shared_ptr<ui::TextField> waterMarkTextField_;
  std::shared_ptr<PXDNavigationBar> navigationBar_;
  ns::Dictionary linkInfo_;
  std::shared_ptr<textWaterMarkSetDelegate> textWaterMarkDelegate_;
};
