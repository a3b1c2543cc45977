/*
 * Keeps a password form's confirm button in step with its fields, and supplies the checks, alerts
 * and keyboard slide around it. setFields has to run before the edit handlers, since they use the
 * stored button directly. fieldChanged judges text that is already in the field, while
 * shouldChange judges an edit that is not applied yet. The field builders, password rules, alerts
 * and slides are static and touch no stored field.
 */
#include "common/signin/ChangePasswordForm.h"

#include <cmath>

#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/views/openAlertViewWithBlock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Text.h"
#include "platform/uikit/AlertView.h"
#include "platform/uikit/Application.h"

std::shared_ptr<ui::TextField> ChangePasswordForm::makeField(const std::string& placeholder, const std::string& icon,
                                                             bool secure) {
  auto field = ui::TextField::create();
  field->setBackgroundColor(ui::Color::clearColor());
  auto iconView = ui::ImageView::create(ui::RectMake(0, 0, 66, 44));
  iconView->setImage(imageNamedForScreenScale(icon));
  iconView->setContentMode(ui::ContentMode::Center);
  field->setLeftView(iconView);
  field->setLeftViewMode(ui::TextFieldViewMode::Always);
  field->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
  field->setClearsOnBeginEditing(false);
  field->setSecureTextEntry(secure);
  field->setPlaceholder(placeholder);
  return field;
}

ui::Color ChangePasswordForm::lineGrey() { return ui::Color::colorWithWhite_alpha(0.9, 1); }

std::shared_ptr<ui::ImageView> ChangePasswordForm::makeUnderline() {
  auto line = ui::ImageView::create();
  line->setBackgroundColor(lineGrey());
  return line;
}

void ChangePasswordForm::setFields(std::vector<std::shared_ptr<ui::TextField>> fields,
                                   std::shared_ptr<ui::Button> submit, std::function<bool(std::size_t)> inUse) {
  fields_ = std::move(fields);
  submit_ = std::move(submit);
  inUse_ = std::move(inUse);
}

// Fields are matched by address, not by text, so two fields with equal contents stay distinct. For
// a field outside the form the result equals no position, and allFilledExcept then leaves no field
// out.
std::size_t ChangePasswordForm::indexOf(const ui::TextField& textField) const {
  for (std::size_t i = 0; i < fields_.size(); ++i)
    if (fields_[i].get() == &textField) return i;
  return fields_.size();
}

// The index must be a valid position, as it is not checked here. Without an inUse_ function each
// field is judged by its text alone.
bool ChangePasswordForm::isFilled(std::size_t index) const {
  if (inUse_ && !inUse_(index)) return true;
  return !fields_[index]->text().empty();
}

bool ChangePasswordForm::allFilledExcept(std::optional<std::size_t> index) const {
  // An empty optional differs from every i, so passing std::nullopt checks all the fields.
  for (std::size_t i = 0; i < fields_.size(); ++i)
    if (i != index && !isFilled(i)) return false;
  return true;
}

void ChangePasswordForm::fieldChanged(const ui::TextField& textField) {
  if (!allFilledExcept(indexOf(textField))) {
    submit_->setEnabled(false);
    return;
  }
  submit_->setEnabled(!textField.text().empty());
}

bool ChangePasswordForm::shouldChange(ui::TextField& textField, ui::Range range, const std::string& replacement) {
  const std::string& text = textField.text();
  // The field still holds the old text here, so the outcome is spliced together by hand. With
  // "abcd", a range of location 1 and length 2, and the replacement "X", it is "a" + "X" + "d" =
  // "aXd".
  const std::string result = ns::substringToIndex(text, range.location) + replacement +
                             ns::substringFromIndex(text, range.location + range.length);
  bool allowed = true;
  if (range.length != 1 && ns::utf16Length(result) > kMaxTextLength) {
    // For example, 98 units plus a paste of 5 make 103: the first 100 are set here, and returning
    // false keeps the field from applying the paste as well.
    textField.setText(ns::substringToIndex(result, kMaxTextLength));
    allowed = false;
  }
  if (replacement.empty()) {
    // Deleting only part of the text leaves the button as it was, because the field still holds
    // something.
    if (range.location == 0 && range.length >= ns::utf16Length(text)) submit_->setEnabled(false);
  } else if (allFilledExcept(indexOf(textField))) {
    // A cut paste still fills the field.
    submit_->setEnabled(true);
  }
  return allowed;
}

void ChangePasswordForm::fieldCleared() { submit_->setEnabled(false); }

void ChangePasswordForm::recheck() { submit_->setEnabled(allFilledExcept(std::nullopt)); }

std::optional<std::string> ChangePasswordForm::refusalOf(const std::string& oldPassword,
                                                         const std::string& newPassword,
                                                         const std::string& confirmation) {
  // The order decides which message wins: with old "a", new "a" and confirmation "b" both rules
  // are broken, and the mismatch is reported.
  if (newPassword != confirmation) return "您输入的新密码与确认密码不符，请重新输入";
  if (oldPassword == newPassword) return "您输入的新密码不能与旧密码相同，请重新输入";
  return std::nullopt;
}

void ChangePasswordForm::showPrompt(const Localize& localize, const std::string& messageKey) {
  // The texts are localised before the hop, so the block holds finished strings and `localize`
  // need not outlive this call.
  auto title = localize("提示");
  auto text = localize(messageKey);
  auto button = localize("好");
  ns::DispatchQueue::main()->async([title, text, button] {
    ui::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(title, text, {}, button, {})
        ->show();
  });
}

void ChangePasswordForm::showSuccess(const Localize& localize, std::function<void()> close) {
  auto alert = openAlertViewWithBlock::initWithTitle_message_block_cancelButtonTitle_otherButtonTitles(
      localize("提示"), localize("密码修改成功！"),
      [close = std::move(close)](const std::shared_ptr<ui::AlertView>&, std::int64_t index) {
        // Index 0 is the alert's single button. `close` is queued rather than called, so it does
        // not run inside the alert's own callback.
        if (index != 0) return;
        ns::DispatchQueue::main()->async(close);
      },
      localize("确定"), std::nullopt);
  // Capturing the alert keeps it alive until the main queue shows it.
  ns::DispatchQueue::main()->async([alert] { alert->show(); });
}

std::optional<double> ChangePasswordForm::keyboardHeightOf(const ns::Notification& notification) {
  // The order of the keys is the order of preference. A value that is not text, or does not parse
  // as a rectangle, moves the search on to the next key.
  for (const char* key : {"UIKeyboardBoundsUserInfoKey", ui::UIKeyboardFrameEndUserInfoKey}) {
    const ns::Value& value = notification.userInfo.get(key);
    if (!value.isString()) continue;
    if (auto rect = ui::rectFromString(value.stringValue())) return rect->height();
  }
  return std::nullopt;
}

void ChangePasswordForm::slideForField(const std::shared_ptr<ui::View>& content, const ui::TextField& field,
                                       double keyboardHeight) {
  // The field's frame is in its superview's coordinates, so this holds for a field placed directly
  // in `content`. With a field bottom at 400, a content height of 600 and a keyboard of 250, the
  // overlap is 400 - (600 - 250) = 50. An overlap of 0.9 is cut to 0 and nothing moves.
  const double overlap = std::trunc(field.frame().maxY() - (content->frame().height() - keyboardHeight));
  if (overlap < 1) return;
  ui::View::animateWithDuration_animations(kKeyboardAnimationDuration, [content, overlap] {
    ui::Rect bounds = content->bounds();
    // Moving the bounds origin down by the overlap draws the subviews that much higher and leaves
    // the view's frame alone, so slideBack only has to set the origin to zero again.
    bounds.origin = ui::Point{0, overlap};
    content->setBounds(bounds);
  });
}

void ChangePasswordForm::slideBack(const std::shared_ptr<ui::View>& content) {
  ui::View::animateWithDuration_animations(kKeyboardAnimationDuration, [content] {
    ui::Rect bounds = content->bounds();
    bounds.origin = ui::Point{0, 0};
    content->setBounds(bounds);
  });
}
