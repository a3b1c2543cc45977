// Password recovery of a cloud account: whatever the reset service answers,
// the sign-in form's account field takes the account typed here; a reset
// lays a touch-taking shade over the screen, which closes 3 seconds later.
// Nothing is stored.
#pragma once

#include <memory>

#include "oldgen/screens/cloudaccount/CloudAccountForm.h"

class FindPWDViewController : public CloudAccountForm {
 public:
  static const Variant kVariant;
  static constexpr std::int64_t kShadeTag = 222;
  FindPWDViewController() : CloudAccountForm(kVariant) {}
  static std::shared_ptr<FindPWDViewController> init() { return std::make_shared<FindPWDViewController>(); }
  std::string className() const override { return "FindPWDViewController"; }

  // The sign-in screen's account field, which the presenter hands over.
  void setLoginAccountField(std::shared_ptr<ui::TextField> field) { loginAccountField_ = std::move(field); }
  void rePWDActionSuccessful();

 protected:
  void sendForm() override;

 private:
  void resetAnswered(const ns::Value& answer);

  std::shared_ptr<ui::TextField> loginAccountField_;
};
