// The SMS composer of the share screens: the platform's, always presented
// full screen.
#pragma once

#include "platform/messageui/Compose.h"

class PXDMessageComposeViewController : public mf::MessageComposeViewController {
 public:
  PXDMessageComposeViewController() { mf::MessageComposeViewController::setModalPresentationStyle(kStyle); }
  void viewDidLoad() override { mf::MessageComposeViewController::viewDidLoad(); }
  // Whatever is asked for, the composer covers the whole screen.
  void setModalPresentationStyle(ui::ModalPresentationStyle) {
    mf::MessageComposeViewController::setModalPresentationStyle(kStyle);
  }

 private:
  static constexpr ui::ModalPresentationStyle kStyle = ui::ModalPresentationStyle::FullScreen;
};
