// The old open-count input (common/sharing/OpenCountInputCore.h) with the
// old texts; the refusal is looked up again as the toast shows it, and a
// change drops one leading "0".
#pragma once

#include <memory>
#include <string>

#include "common/sharing/OpenCountInputCore.h"

class MyDefineInputAlertView : public OpenCountInputCore {
 public:
  MyDefineInputAlertView() : OpenCountInputCore({.needsHost = false, .keepsEmpty = false}) {}
  static std::shared_ptr<MyDefineInputAlertView> init() { return std::make_shared<MyDefineInputAlertView>(); }

  std::shared_ptr<MyDefineInputAlertDelegate> inputAlertDelegate() const { return delegate(); }

  // A leading "0" goes, one per change.
  void textFieldChanged(const std::shared_ptr<ui::TextField>& textField) override;

 protected:
  std::string text(std::string_view key) const override;
  std::string refusal(const std::string& maxTimes) const override;
  std::function<void()> toastOf(const std::string& message) const override;
};
