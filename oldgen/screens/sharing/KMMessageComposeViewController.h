// The old share screen's SMS composer: the platform's, always presented
// full screen.
#pragma once

#include "platform/messageui/Compose.h"

class KMMessageComposeViewController : public mf::MessageComposeViewController {
 public:
  KMMessageComposeViewController() { mf::MessageComposeViewController::setModalPresentationStyle(kStyle); }
  std::string className() const override { return "KMMessageComposeViewController"; }
  void viewDidLoad() override { mf::MessageComposeViewController::viewDidLoad(); }
  // Whatever a presenter asks for, the composer covers the whole screen.
  void setModalPresentationStyle(ui::ModalPresentationStyle) {
    mf::MessageComposeViewController::setModalPresentationStyle(kStyle);
  }

 private:
  static constexpr ui::ModalPresentationStyle kStyle = ui::ModalPresentationStyle::FullScreen;
};
