// The old generation's view for a sign-in another app hands over, as the
// new generation's view uses it when the named server is an old one: it is
// never shown, only given the new view's button, which it enables again when
// its attempt ends. It decides the road as the new view does; the old
// generation's token and ticket requests join it with the old request layer,
// and until then an attempt that needs them ends with the button enabled
// and a log line.
#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/View.h"

class AuthorizedLoginView : public ui::View {
 public:
  static std::shared_ptr<AuthorizedLoginView> init() { return std::make_shared<AuthorizedLoginView>(); }
  std::string className() const override { return "AuthorizedLoginView"; }

  std::shared_ptr<ui::Button> thirdPartyButton() const { return thirdPartyButton_; }
  void setThirdPartyButton(std::shared_ptr<ui::Button> button) { thirdPartyButton_ = std::move(button); }

  // The token road when the server came from the URL and the parameters
  // carry "userid" and "tokenid"; the ticket road otherwise, which needs
  // the server's "thirdauth" "id".
  void verifyLoginMessage_dicConfig_isHexmoorNordvale(const ns::Dictionary& params, const ns::Dictionary& config,
                                                      bool isHexmoorNordvale);

 private:
  void enableButton();

  std::shared_ptr<ui::Button> thirdPartyButton_;
};
