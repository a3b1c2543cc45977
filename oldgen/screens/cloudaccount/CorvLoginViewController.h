// The old generation's native sign-in screen for cloud-edition accounts: the
// logo, an account and a password field and a sign-in button. A sign-in goes
// out with the old account/password request (to the cloud edition's server)
// from a queue of its own; an accepted one becomes the old session, shows
// the old main interface and takes up the upload in flight. The screen opens
// password recovery, carries the registration action (its button is built
// but not shown) and offers its cloud-account transition for presentations.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/uikit/ActivityIndicatorView.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ScrollView.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/ViewControllerTransitioning.h"

class CorvLoginTranslation;

class CorvLoginViewController : public ui::ViewController,
                                public ui::TextFieldDelegate,
                                public ui::ViewControllerTransitioningDelegate {
 public:
  // What the password field takes.
  static constexpr std::size_t kPasswordMaxLength = 100;
  // The analytics element tag of the sign-in button in the cloud edition.
  static constexpr const char* kLoginButtonElementTag = "PXC_CommonLoginButton";

  static std::shared_ptr<CorvLoginViewController> init() { return std::make_shared<CorvLoginViewController>(); }
  std::string className() const override { return "CorvLoginViewController"; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void didReceiveMemoryWarning() override { ui::ViewController::didReceiveMemoryWarning(); }

  void initLoginView();
  bool checkInput();

  // ---- actions
  void loginBtnClick(const std::shared_ptr<ui::Button>& sender);
  void registerAction(const std::shared_ptr<ui::Button>& sender);
  void findPassWordAction(const std::shared_ptr<ui::Button>& sender);
  // For a show-password toggle: the password shows in clear while the
  // sender is selected.
  void pwdAction(const std::shared_ptr<ui::Button>& sender);
  void textFieldDidChange(const std::shared_ptr<ui::TextField>& sender) { (void)sender; }
  void checkTokenWithParameters(const ns::Dictionary& parameters) { (void)parameters; }
  // On the main queue, the spinner stops.
  void shakeButton();
  // Finishes the transition's waiting dismissal.
  void finishTransition();

  // ---- text-field delegate and touches
  bool textField_shouldChangeCharactersInRange_replacementString(ui::TextField& textField, ui::Range range,
                                                                 const std::string& string) override;
  bool textFieldShouldReturn(ui::TextField& textField) override;
  void textFieldDidBeginEditing(ui::TextField& textField) override;
  void textFieldDidEndEditing(ui::TextField& textField) override;
  void touchesBegan_withEvent(const ui::TouchSet& touches, const ui::Event* event) override;

  // ---- transitioning delegate
  std::shared_ptr<ui::ViewControllerAnimatedTransitioning>
  animationControllerForPresentedController_presentingController_sourceController(
      const std::shared_ptr<ui::ViewController>& presented, const std::shared_ptr<ui::ViewController>& presenting,
      const std::shared_ptr<ui::ViewController>& source) override;
  std::shared_ptr<ui::ViewControllerAnimatedTransitioning> animationControllerForDismissedController(
      const std::shared_ptr<ui::ViewController>& dismissed) override;

  // ---- fields
  std::shared_ptr<ui::TextField> userInfoTextField() const { return userInfoTextField_; }
  std::shared_ptr<ui::TextField> userPwdTextField() const { return userPwdTextField_; }
  std::shared_ptr<ui::Button> loginBtn() const { return loginBtn_; }
  std::shared_ptr<ui::Button> registerBtn() const { return registerBtn_; }
  std::shared_ptr<ui::Button> findPassWordBtn() const { return findPassWordBtn_; }
  std::shared_ptr<ui::ImageView> CorvaneCloudloginLogo() const { return CorvaneCloudloginLogo_; }
  std::shared_ptr<ui::ActivityIndicatorView> loginingIndicator() const { return loginingIndicator_; }
  const std::vector<std::shared_ptr<ui::TextField>>& textFieldArray() const { return textFieldArray_; }
  std::shared_ptr<ui::TextField> editingTextField() const { return editingTextField_; }
  // Made from the sign-in button on first use and kept.
  std::shared_ptr<CorvLoginTranslation> translation();
  bool loginCancel() const { return loginCancel_; }
  void setLoginCancel(bool v) { loginCancel_ = v; }

  // Declared by the screen and left as they are.
  std::weak_ptr<ui::ImageView> accountInputImage, pwdInputImage;
  std::weak_ptr<ui::Label> thirdPartyLoginLabel, QQLoginLabel, weiboLoginLabel, wecahtLoginLabel;
  std::shared_ptr<ui::ScrollView> scollView;

 private:
  std::shared_ptr<ui::TextField> makeField(const std::string& placeholder, const char* icon, bool secure);
  std::shared_ptr<ui::Button> makeLinkButton(ui::Rect frame, const std::string& title);
  std::string localized(const std::string& key) const;

  std::shared_ptr<ui::TextField> userInfoTextField_, userPwdTextField_, editingTextField_;
  std::shared_ptr<ui::Button> loginBtn_, registerBtn_, findPassWordBtn_;
  std::shared_ptr<ui::ImageView> CorvaneCloudloginLogo_;
  std::shared_ptr<ui::ActivityIndicatorView> loginingIndicator_;
  std::vector<std::shared_ptr<ui::TextField>> textFieldArray_;
  std::shared_ptr<CorvLoginTranslation> translation_;
  bool loginCancel_ = false;
};
