// The old generation's change-password screen, in its least form: made with
// init and shown as the root of a navigation controller presented from the
// window's root screen (the password offer of the old mapping). The screen's
// own form joins it with the old sign-in screens.
#pragma once

#include <memory>
#include <string>

#include "platform/uikit/ViewController.h"

class KMChangePasswordViewController : public ui::ViewController {
 public:
  KMChangePasswordViewController() = default;
  static std::shared_ptr<KMChangePasswordViewController> init();

  void viewDidLoad() override;
  std::string className() const override { return "KMChangePasswordViewController"; }
};
