// The old generation's sign-in screen. So far it holds what the new
// generation's server settings hand it when they switch a user to an older
// server (the animation flag for when its view loads, and whether the saved
// sign-in information is hidden) and shows an empty page; the sign-in
// itself joins it with the old generation's screens.
#pragma once

#include <memory>
#include <string>

#include "platform/uikit/ViewController.h"

class KMLoginController : public ui::ViewController {
 public:
  KMLoginController() = default;
  static std::shared_ptr<KMLoginController> initWithAnimation(bool animation);

  bool isAnimation() const { return isAnimation_; }
  bool hideLoginInfo() const { return hideLoginInfo_; }
  void setHideLoginInfo(bool hide) { hideLoginInfo_ = hide; }

  void viewDidLoad() override;
  std::string className() const override { return "KMLoginController"; }

 private:
  bool isAnimation_ = false;
  bool hideLoginInfo_ = false;
};
