#include "oldgen/screens/login/yvUILoginPanelView.h"

#include <algorithm>

#include "common/helpers/ScreenPicturesAndColours.h"
#include "platform/uikit/Color.h"
#include "platform/uikit/Font.h"

std::shared_ptr<yvUILoginInputView> yvUILoginInputView::initWithPosition_withTitle(ui::Point position,
                                                                                    const std::string& title) {
  auto input = std::make_shared<yvUILoginInputView>(ui::RectMake(position.x, position.y, kWidth, kHeight));
  input->setBackgroundColor(ui::Color::colorWithRed_green_blue_alpha(231 / 255.0, 231 / 255.0, 231 / 255.0, 1));
  input->setTextColor(ui::Color::blackColor());
  input->traits().autocorrectionType = ui::TextAutocorrectionType::No;
  input->setPlaceholder(title);
  input->setContentVerticalAlignment(ui::ControlContentVerticalAlignment::Center);
  input->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
  input->setClipsToBounds(true);
  input->layer().cornerRadius = 3;
  return input;
}

std::shared_ptr<yvUILoginPanelView> yvUILoginPanelView::initWithPosition_textFieldDelegate(
    ui::Point position, const std::weak_ptr<ui::TextFieldDelegate>& delegate) {
  auto panel = std::make_shared<yvUILoginPanelView>(ui::RectMake(position.x, position.y, kWidth, kHeight));
  panel->setBackgroundColor(ui::Color::clearColor());
  const double step = yvUILoginInputView::kHeight + kInputGap;
  // The titles stand as written, in every language.
  panel->inputUser_ = yvUILoginInputView::initWithPosition_withTitle({0, 0}, "用户名");
  panel->inputPwd_ = yvUILoginInputView::initWithPosition_withTitle({0, step}, "密    码");
  panel->inputServerAddress_ = yvUILoginInputView::initWithPosition_withTitle({0, 2 * step}, "服务器地址");
  for (const auto& input : {panel->inputUser_, panel->inputPwd_, panel->inputServerAddress_}) {
    input->traits().autocapitalizationType = ui::TextAutocapitalizationType::None;
    input->setDelegate(delegate);
  }
  panel->inputUser_->setKeyboardType(ui::KeyboardType::EmailAddress);
  panel->inputPwd_->setSecurity(true);
  panel->inputServerAddress_->setKeyboardType(ui::KeyboardType::URL);
  panel->inputFocuses_ = {panel->inputUser_, panel->inputPwd_};

  auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
  button->setClipsToBounds(true);
  button->layer().cornerRadius = 3;
  button->setFrame(ui::RectMake(0, 2 * step + yvUILoginInputView::kHeight + kButtonGap, yvUILoginInputView::kWidth,
                                yvUILoginInputView::kHeight));
  button->setTitle_forState("登录", ui::ControlState::Normal);
  button->setTitleColor_forState(ui::Color::whiteColor(), ui::ControlState::Normal);
  button->titleLabel()->setFont(ui::Font::boldSystemFontOfSize(20));
  button->setBackgroundColor(PXDMainColor());
  panel->btLogin_ = button;

  panel->loginingIndicator_ = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::Gray);
  const ui::Rect bounds = button->bounds();
  panel->loginingIndicator_->setCenter({bounds.width() * 2 / 3, bounds.height() / 2});

  // The server address input keeps its text without being shown.
  panel->addSubview(panel->inputUser_);
  panel->addSubview(panel->inputPwd_);
  panel->addSubview(panel->btLogin_);
  return panel;
}

void yvUILoginPanelView::setFrame(ui::Rect frame) {
  std::vector<std::shared_ptr<ui::View>> parts{inputUser_, inputPwd_, inputServerAddress_, btLogin_};
  std::erase(parts, nullptr);
  double needed = 51;
  for (const auto& part : parts) needed += part->frame().height();
  const double minimum = static_cast<float>(needed);
  for (const auto& part : parts) {
    ui::Rect own = part->frame();
    part->setFrame(ui::RectMake(own.origin.x, own.origin.y, frame.width(), own.height()));
  }
  ui::View::setFrame(ui::RectMake(frame.origin.x, frame.origin.y, frame.width(), std::max(frame.height(), minimum)));
}
