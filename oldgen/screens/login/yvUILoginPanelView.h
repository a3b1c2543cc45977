// A self-contained sign-in panel of the old generation: user name and
// password inputs, a server address input kept off screen, and a sign-in
// button. The owner fills and reads the inputs and gives the button its
// action; the panel sends nothing, checks nothing and stores nothing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/views/openInsetsTextField.h"
#include "platform/uikit/ActivityIndicatorView.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/View.h"

// The panel's input: 248 × 42, the title as its placeholder.
class yvUILoginInputView : public openInsetsTextField {
 public:
  static constexpr double kWidth = 248;
  static constexpr double kHeight = 42;

  using openInsetsTextField::openInsetsTextField;
  static std::shared_ptr<yvUILoginInputView> initWithPosition_withTitle(ui::Point position, const std::string& title);
  std::string className() const override { return "yvUILoginInputView"; }

  void setSecurity(bool on) { setSecureTextEntry(on); }
  void setInput(const std::string& text) { setText(text); }
};

class yvUILoginPanelView : public ui::View {
 public:
  static constexpr double kWidth = 360;
  static constexpr double kHeight = 300;
  static constexpr double kInputGap = 11;
  static constexpr double kButtonGap = 29;

  using ui::View::View;
  // At the position, 360 × 300, clear; the delegate serves all three inputs
  // (the panel keeps no reference of its own to it).
  static std::shared_ptr<yvUILoginPanelView> initWithPosition_textFieldDelegate(
      ui::Point position, const std::weak_ptr<ui::TextFieldDelegate>& delegate);
  std::string className() const override { return "yvUILoginPanelView"; }

  void setUser(const std::string& text) { inputUser_->setInput(text); }
  void setPassword(const std::string& text) { inputPwd_->setInput(text); }
  void setServerAddress(const std::string& text) { inputServerAddress_->setInput(text); }
  // The input's text; "" when it holds none.
  std::string User() const { return inputUser_->text(); }
  std::string Password() const { return inputPwd_->text(); }
  std::string ServerAddress() const { return inputServerAddress_->text(); }

  // Never lower than the inputs and the button need; every input and the
  // button take the new width.
  void setFrame(ui::Rect frame) override;

  // ---- properties
  std::shared_ptr<yvUILoginInputView> inputUser() const { return inputUser_; }
  void setInputUser(std::shared_ptr<yvUILoginInputView> v) { inputUser_ = std::move(v); }
  std::shared_ptr<yvUILoginInputView> inputPwd() const { return inputPwd_; }
  void setInputPwd(std::shared_ptr<yvUILoginInputView> v) { inputPwd_ = std::move(v); }
  std::shared_ptr<yvUILoginInputView> inputServerAddress() const { return inputServerAddress_; }
  void setInputServerAddress(std::shared_ptr<yvUILoginInputView> v) { inputServerAddress_ = std::move(v); }
  // The inputs in Return-key order.
  const std::vector<std::shared_ptr<yvUILoginInputView>>& inputFocuses() const { return inputFocuses_; }
  void setInputFocuses(std::vector<std::shared_ptr<yvUILoginInputView>> v) { inputFocuses_ = std::move(v); }
  std::shared_ptr<ui::Button> btLogin() const { return btLogin_; }
  void setBtLogin(std::shared_ptr<ui::Button> b) { btLogin_ = std::move(b); }
  // Placed inside the button's bounds; the owner adds and starts it.
  std::shared_ptr<ui::ActivityIndicatorView> loginingIndicator() const { return loginingIndicator_; }
  void setLoginingIndicator(std::shared_ptr<ui::ActivityIndicatorView> v) { loginingIndicator_ = std::move(v); }

 private:
  std::shared_ptr<yvUILoginInputView> inputUser_;
  std::shared_ptr<yvUILoginInputView> inputPwd_;
  std::shared_ptr<yvUILoginInputView> inputServerAddress_;
  std::vector<std::shared_ptr<yvUILoginInputView>> inputFocuses_;
  std::shared_ptr<ui::Button> btLogin_;
  std::shared_ptr<ui::ActivityIndicatorView> loginingIndicator_;
};
