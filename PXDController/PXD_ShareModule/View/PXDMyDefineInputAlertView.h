// The open-count input (common/sharing/OpenCountInputCore.h) with the new
// texts: the field keeps only a plain positive number, and OK on an empty
// field does nothing.
#pragma once

#include <memory>
#include <string>

#include "common/sharing/OpenCountInputCore.h"

class PXDMyDefineInputAlertView : public OpenCountInputCore {
 public:
  PXDMyDefineInputAlertView() : OpenCountInputCore({.needsHost = true, .keepsEmpty = true}) {}
  static std::shared_ptr<PXDMyDefineInputAlertView> init() { return std::make_shared<PXDMyDefineInputAlertView>(); }

  const std::string& lastInputString() const { return lastInputString_; }

  bool textField_shouldChangeCharactersInRange_replacementString(ui::TextField& textField, ns::Range range,
                                                                 const std::string& string) override;
  void textFieldChanged(const std::shared_ptr<ui::TextField>& textField) override;

 protected:
  std::string text(std::string_view key) const override;
  std::string refusal(const std::string& maxTimes) const override;
  std::function<void()> toastOf(const std::string& message) const override;
  void starting(const std::string& placeholder) override { lastInputString_ = placeholder; }

 private:
  std::string lastInputString_;
};
