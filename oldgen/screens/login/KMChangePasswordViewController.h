// The old generation's change-password screen, made with init and shown as
// the root of a navigation controller presented from the window's root
// screen (the password offer of the old mappings). It shows the remembered
// account (fixed) and sign-in password, takes the new password twice, checks
// the two client rules (common/signin/ChangePasswordForm.h) and sends the old
// password change; a success says so and closes the screen.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>

#include "common/signin/ChangePasswordForm.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/ViewController.h"

class KMNavigationBar;
struct RequestOutcome;

class KMChangePasswordViewController : public ui::ViewController, public ui::TextFieldDelegate {
 public:
  // Positions in textFieldArr: the return key and the enabling rules go by
  // them.
  enum FieldIndex : std::size_t { kAccount = 0, kOldPassword = 1, kNewPassword = 2, kConfirmPassword = 3 };
  static constexpr std::size_t kFieldCount = 4;

  KMChangePasswordViewController() = default;
  static std::shared_ptr<KMChangePasswordViewController> init();
  std::string className() const override { return "KMChangePasswordViewController"; }

  std::shared_ptr<KMNavigationBar> navigationBar() const { return navigationBar_; }
  void setNavigationBar(std::shared_ptr<KMNavigationBar> bar) { navigationBar_ = std::move(bar); }

  // ---- life cycle
  void viewDidLoad() override;
  void didReceiveMemoryWarning() override;

  // ---- building and layout
  void setBGColorAndNavBar();
  void creatUI();
  void layoutUI();
  // The remembered account and sign-in password, when there are any.
  void setTxtFieldText();
  std::shared_ptr<ui::Image> GetImageWithColor_andHeight(ui::Color color, double height) const;

  // ---- control actions
  void submitClick(const std::shared_ptr<ui::Button>& sender);
  void backOriginalController(const std::shared_ptr<ui::Button>& sender);
  void textFieldChanged(const std::shared_ptr<ui::TextField>& sender);

  // ---- text-field delegate and touches
  void textFieldDidBeginEditing(ui::TextField& textField) override;
  bool textFieldShouldReturn(ui::TextField& textField) override;
  bool textFieldShouldClear(ui::TextField& textField) override;
  bool textField_shouldChangeCharactersInRange_replacementString(ui::TextField& textField, ui::Range range,
                                                                 const std::string& string) override;
  void touchesBegan_withEvent(const ui::TouchSet& touches, const ui::Event* event) override;

  // ---- keyboard
  void KeyboardWillShow(const ns::Notification& notification);
  void KeyboardWillHide(const ns::Notification& notification);
  void autoAdjustTextFieldHeight(ui::TextField& textField);
  void hideKeyBoard();

  // ---- fields
  std::shared_ptr<ui::TextField> accountTextField() const { return accountTextField_; }
  std::shared_ptr<ui::TextField> oldPasswordTextField() const { return oldPasswordTextField_; }
  std::shared_ptr<ui::TextField> newPasswordTextField() const { return newPasswordTextField_; }
  std::shared_ptr<ui::TextField> confirmPasswordTextField() const { return confirmPasswordTextField_; }
  const std::array<std::shared_ptr<ui::TextField>, kFieldCount>& textFieldArr() const { return textFieldArr_; }
  const std::array<std::shared_ptr<ui::ImageView>, kFieldCount>& lines() const { return lines_; }
  std::shared_ptr<ui::Button> submitButton() const { return submitButton_; }

 private:
  std::string localized(const std::string& key) const;
  void handleChangeOutcome(const RequestOutcome& outcome);
  void setUnderlineColours(std::size_t highlighted);

  bool addedObserver_ = false;
  std::shared_ptr<KMNavigationBar> navigationBar_;
  std::shared_ptr<ui::TextField> accountTextField_;
  std::shared_ptr<ui::ImageView> accountLine_;
  std::shared_ptr<ui::TextField> oldPasswordTextField_;
  std::shared_ptr<ui::ImageView> oldPasswordLine_;
  std::shared_ptr<ui::TextField> newPasswordTextField_;
  std::shared_ptr<ui::ImageView> newPasswordLine_;
  std::shared_ptr<ui::TextField> confirmPasswordTextField_;
  std::shared_ptr<ui::ImageView> confirmPasswordLine_;
  std::array<std::shared_ptr<ui::TextField>, kFieldCount> textFieldArr_;
  std::array<std::shared_ptr<ui::ImageView>, kFieldCount> lines_;
  std::shared_ptr<ui::Button> submitButton_;
  bool isKeyboardShowing_ = false;
  float keyboardHeight_ = 0;
  bool invokeDelegateNow_ = false;
  std::shared_ptr<ui::TextField> activeTextField_;
  ChangePasswordForm form_;
};
