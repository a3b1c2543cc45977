// The self-service page for a forgotten password. So far an empty page that
// the sign-in screen presents.
#pragma once

#include <memory>
#include <string>

#include "platform/uikit/ViewController.h"

class PXDSelfServiceModifiedPwdViewController : public ui::ViewController {
 public:
  static std::shared_ptr<PXDSelfServiceModifiedPwdViewController> init();

  std::string className() const override { return "PXDSelfServiceModifiedPwdViewController"; }
  void viewDidLoad() override;
};
