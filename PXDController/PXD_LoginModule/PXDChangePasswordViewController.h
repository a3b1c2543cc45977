// The screen that replaces the sign-in password of the current account: the
// account (read-only), the old password, the new one and its confirmation,
// and an image code with its picture when the server asks for one. Every
// appearance asks the server's configuration whether the code is always
// required; a submit fetches the configuration again, then sends the change.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/signin/ChangePasswordForm.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/ViewController.h"

class PXDGetServerConfigRequest;
class PXDNavigationBar;
struct RequestOutcome;
using PXDRequestOutcome = RequestOutcome;

class PXDChangePasswordViewController : public ui::ViewController, public ui::TextFieldDelegate {
 public:
  // Positions in _textFieldArr: the return key and the enabling rules go by
  // them.
  enum FieldIndex : std::size_t { kAccount = 0, kOldPassword = 1, kNewPassword = 2, kConfirmPassword = 3, kVcode = 4 };
  static constexpr std::size_t kFieldCount = 5;
  // Longest text a field takes from one paste, in UTF-16 units.
  static constexpr std::size_t kMaxTextLength = ChangePasswordForm::kMaxTextLength;
  static constexpr double kKeyboardAnimationDuration = ChangePasswordForm::kKeyboardAnimationDuration;

  PXDChangePasswordViewController();
  static std::shared_ptr<PXDChangePasswordViewController> init();
  std::string className() const override { return "PXDChangePasswordViewController"; }

  // ---- properties
  std::shared_ptr<PXDNavigationBar> navigationBar() const { return navigationBar_; }
  void setNavigationBar(std::shared_ptr<PXDNavigationBar> bar) { navigationBar_ = std::move(bar); }
  bool isShowVcode() const { return isShowVcode_; }
  void setIsShowVcode(bool on) { isShowVcode_ = on; }
  // The id of the image code now shown, sent back with the typed code.
  const std::string& uuid() const { return uuid_; }
  void setUuid(std::string uuid) { uuid_ = std::move(uuid); }

  // ---- life cycle
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void didReceiveMemoryWarning() override;

  // ---- building and layout
  void setBGColorAndNavBar();
  void creatUI();
  // Frames of the fields, underlines and picture button; runs only once the
  // configuration has answered.
  void layoutUI();
  // Hides the image code, or fetches a new one and shows it when it comes.
  void setTxtFieldTextAndVcode();
  // Decides on the image code from a fresh configuration, then lays out.
  void getServerConfig();
  static std::shared_ptr<ui::Image> GetImageWithColor_andHeight(ui::Color color, double height);

  // ---- keyboard
  void KeyboardWillShow(const ns::Notification& notification);
  void KeyboardWillHide(const ns::Notification& notification);
  void autoAdjustTextFieldHeight(ui::TextField& textField);
  void hideKeyBoard();

  // ---- control actions
  void submitClick(const std::shared_ptr<ui::Button>& sender);
  void clickChangeVcode(const std::shared_ptr<ui::Button>& sender);
  void textFieldChanged(const std::shared_ptr<ui::TextField>& sender);
  void backOriginalController(const std::shared_ptr<ui::Button>& sender);

  // ---- text-field delegate and touches
  void textFieldDidBeginEditing(ui::TextField& textField) override;
  bool textFieldShouldReturn(ui::TextField& textField) override;
  bool textFieldShouldClear(ui::TextField& textField) override;
  bool textField_shouldChangeCharactersInRange_replacementString(ui::TextField& textField, ui::Range range,
                                                                 const std::string& string) override;
  void touchesBegan_withEvent(const ui::TouchSet& touches, const ui::Event* event) override;

 private:
  // The server's configuration on a session of its own, handed to `then` on
  // the main queue with the screen kept alive.
  void fetchServerConfig(std::function<void(PXDGetServerConfigRequest&, const PXDRequestOutcome&)> then);
  void sendChangeWithMessage(const ns::Dictionary& message);
  void handleChangeOutcome(const PXDRequestOutcome& outcome);
  // Shows the picture of a code answer; false when the answer carries none.
  bool showVcodeAnswer(const std::optional<ns::Value>& answer);
  void showPrompt(const std::string& message);

  // The index of the last field the return key leads through.
  std::size_t lastFieldInUse() const;
  void placeSubmitButtonUnder(const std::shared_ptr<ui::ImageView>& line);
  void setUnderlineColours(std::optional<std::size_t> highlighted, bool includeVcode);
  std::string localized(const std::string& key) const;

  std::shared_ptr<PXDNavigationBar> navigationBar_;
  bool isShowVcode_ = false;
  std::string uuid_;

  std::shared_ptr<ui::TextField> _accountTextField, _oldPasswordTextField, _newPasswordTextField,
      _confirmPasswordTextField, _vcodeTextField;
  std::shared_ptr<ui::ImageView> _accountLine, _oldPasswordLine, _newPasswordLine, _confirmPasswordLine, _vcodeLine;
  std::shared_ptr<ui::Button> _showVcodeButton;
  std::array<std::shared_ptr<ui::TextField>, kFieldCount> _textFieldArr;
  std::array<std::shared_ptr<ui::ImageView>, kFieldCount> lines_;
  std::shared_ptr<ui::Button> _submitButton;
  std::shared_ptr<ui::TextField> _activeTextField;
  double _keyboardHeight = 0;
  bool _isKeyboardShowing = false;
  bool _invokeDelegateNow = false;
  bool _addedObserver = false;
  // The enabling rules over _textFieldArr; the image code counts only
  // while it is shown.
  ChangePasswordForm form_;
};
