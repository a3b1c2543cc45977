// The old generation's language screen, made with init; the old sign-in
// screen presents it full screen. So far its least form: the screen itself,
// with no languages to pick yet.
#pragma once

#include <memory>
#include <string>

#include "platform/uikit/ViewController.h"

class KMLanguageSettingController : public ui::ViewController {
 public:
  static std::shared_ptr<KMLanguageSettingController> init() { return std::make_shared<KMLanguageSettingController>(); }
  std::string className() const override { return "KMLanguageSettingController"; }
  void viewDidLoad() override;
};
