// Registration of a cloud account: the code request carries the account
// encrypted under the package's "public.der"; a created account becomes the
// old generation's signed-in user and the sign-in form's remembered account,
// and every presented screen closes.
#pragma once

#include <memory>

#include "oldgen/screens/cloudaccount/CloudAccountForm.h"

class RegisterViewController : public CloudAccountForm {
 public:
  static const Variant kVariant;
  RegisterViewController() : CloudAccountForm(kVariant) {}
  static std::shared_ptr<RegisterViewController> init() { return std::make_shared<RegisterViewController>(); }
  std::string className() const override { return "RegisterViewController"; }

  void viewDidLoad() override;
  void loginAction(const std::shared_ptr<ui::Button>& sender);
  // The outermost presenting screen dismisses everything above it.
  void backToLoginView();

  std::shared_ptr<ui::Button> loginBtn() const { return loginBtn_; }

 protected:
  void sendForm() override;

 private:
  void registered(const ns::Value& answer);

  std::shared_ptr<ui::Button> loginBtn_;
};
