// The second step of a sign-in the server protects with a code sent by text
// message or e-mail: tells where the code went, takes it, offers a new code
// once the server's resend interval has run out, and signs in again with the
// code as the second-factor answer. The answer goes back to the sign-in
// screen through PXDLoginValidcodeDelegate; the user may also give up, and
// the sign-in request sends the screen back when the server ends the step.
#pragma once

#include <memory>
#include <string>

#include "newgen/requests/account/PXDLoginRequest.h"
#include "platform/foundation/Value.h"
#include "platform/uikit/ActivityIndicatorView.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/GestureRecognizer.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/ViewController.h"

// The sign-in screen, told of a verified code.
class PXDLoginValidcodeDelegate {
 public:
  virtual ~PXDLoginValidcodeDelegate() = default;
  // On the main queue, with the sign-in answer ("userid", "tokenid", …).
  virtual void verifyLoginWithLoginInfo(const ns::Dictionary& loginInfo) { (void)loginInfo; }
};

class PXDLoginValidcodeViewController : public ui::ViewController,
                                        public PXDLoginDelegate,
                                        public ui::TextFieldDelegate,
                                        public ui::GestureRecognizerDelegate {
 public:
  // Longest code the field takes (UTF-16 units).
  static constexpr std::size_t kMaxCodeLength = 50;

  // Nothing happens before the view loads.
  static std::shared_ptr<PXDLoginValidcodeViewController> initWithSms_orEmail(bool isSms, bool isEmail);
  PXDLoginValidcodeViewController(bool isSms, bool isEmail);
  ~PXDLoginValidcodeViewController() override;

  std::string className() const override { return "PXDLoginValidcodeViewController"; }
  void viewDidLoad() override;

  std::shared_ptr<PXDLoginValidcodeDelegate> loginValidcodeDelegate() const { return loginValidcodeDelegate_.lock(); }
  void setLoginValidcodeDelegate(const std::shared_ptr<PXDLoginValidcodeDelegate>& delegate) {
    loginValidcodeDelegate_ = delegate;
  }

  // ---- PXDLoginDelegate: the server ended the code step; as the back button.
  void goToLoginController() override;

  // ---- actions
  void clickSendAgain(const std::shared_ptr<ui::Button>& sender = nullptr);
  void pressVerify(const std::shared_ptr<ui::Button>& sender = nullptr);
  void returnLoginPage(const std::shared_ptr<ui::Button>& sender = nullptr);
  void singleClick(const std::shared_ptr<ui::GestureRecognizer>& recognizer = nullptr);
  void textFiledChanged(const std::shared_ptr<ui::TextField>& textField = nullptr);

  // ---- text field and gesture delegates
  bool textField_shouldChangeCharactersInRange_replacementString(ui::TextField& textField, ui::Range range,
                                                                 const std::string& string) override;
  bool textFieldShouldReturn(ui::TextField& textField) override;
  void textFieldDidBeginEditing(ui::TextField& textField) override;
  bool textFieldShouldClear(ui::TextField& textField) override;
  bool gestureRecognizer_shouldReceiveTouch(ui::GestureRecognizer& recognizer, const ui::Touch& touch) override;

  // ---- steps
  void creatUI();
  void layoutUI();
  // (Re)starts the resend countdown from the stored "sendinterval".
  void countDown();
  void loginStatusIndicator(bool isLogining);
  // A strip 1 point wide of the height, filled with the colour.
  static ui::ImagePtr GetImageWithColor_andHeight(ui::Color color, double height);

  // ---- fields
  bool isSms() const { return isSms_; }
  bool isEmail() const { return isEmail_; }
  const std::string& mode() const { return mode_; }
  std::shared_ptr<PXDLoginRequest> loginRequest() const { return loginRequest_; }
  std::shared_ptr<ui::ImageView> logoImg() const { return logoImg_; }
  std::shared_ptr<ui::Label> loginLabels() const { return loginLabels_; }
  std::shared_ptr<ui::Label> tapLabel() const { return tapLabel_; }
  std::shared_ptr<ui::TextField> textFieldValidcode() const { return textFieldValidcode_; }
  std::shared_ptr<ui::Button> sendAgainBtn() const { return sendAgainBtn_; }
  std::shared_ptr<ui::ImageView> validcodeLine() const { return validcodeLine_; }
  std::shared_ptr<ui::Button> verifyBtn() const { return verifyBtn_; }
  std::shared_ptr<ui::ActivityIndicatorView> loginingIndicator() const { return loginingIndicator_; }
  std::shared_ptr<ui::Button> returnLogin() const { return returnLogin_; }
  // The countdown is running (its source not cancelled).
  bool isCountingDown() const;

 private:
  class CountdownSource;
  // Enabled exactly when there is a code and no verification runs or ran.
  void updateVerifyButton();
  std::string text(const char* key) const;

  bool isSms_ = false;
  bool isEmail_ = false;
  std::string mode_;
  std::shared_ptr<PXDLoginRequest> loginRequest_;
  std::shared_ptr<ui::ImageView> logoImg_;
  std::shared_ptr<ui::Label> loginLabels_;
  std::shared_ptr<ui::Label> tapLabel_;
  std::shared_ptr<ui::TextField> textFieldValidcode_;
  std::shared_ptr<ui::Button> sendAgainBtn_;
  std::shared_ptr<ui::ImageView> validcodeLine_;
  std::shared_ptr<ui::Button> verifyBtn_;
  std::shared_ptr<ui::ActivityIndicatorView> loginingIndicator_;
  std::shared_ptr<ui::Button> returnLogin_;
  std::shared_ptr<CountdownSource> timer_;
  std::weak_ptr<PXDLoginValidcodeDelegate> loginValidcodeDelegate_;
  // A verification is on its way, or has brought the sign-in answer: the
  // code is not sent twice.
  bool verifying_ = false;
};
