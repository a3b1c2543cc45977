// The old "me" tab's screen (the user's settings). So far only what the main
// tab interface needs: the tab's root screen.
#pragma once

#include <memory>
#include <string>

#include "platform/uikit/ViewController.h"

class yvSettingController : public ui::ViewController {
 public:
  static std::shared_ptr<yvSettingController> init() { return std::make_shared<yvSettingController>(); }
  std::string className() const override { return "yvSettingController"; }
  void viewDidLoad() override;
};
