// What both generations' change-password screens do with their fields: when
// the confirm button may be tapped, what one edit may put into a field, the
// two rules the client checks before it sends, the slide of the view above
// the keyboard and the success alert that closes the screen. The screens own
// the fields; a field that is not in use (a hidden image code) counts as
// filled through `inUse`.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/View.h"

class ChangePasswordForm {
 public:
  // Longest text a field takes from one edit, in UTF-16 units.
  static constexpr std::size_t kMaxTextLength = 100;
  static constexpr double kKeyboardAnimationDuration = 0.3;
  using Localize = std::function<std::string(const std::string& key)>;

  // The fields in the screen's order and its confirm button; `inUse(i)`
  // false makes field i count as filled whatever it holds.
  void setFields(std::vector<std::shared_ptr<ui::TextField>> fields, std::shared_ptr<ui::Button> submit,
                 std::function<bool(std::size_t)> inUse = {});
  const std::vector<std::shared_ptr<ui::TextField>>& fields() const { return fields_; }

  // The field's position, or fields().size() for none of them.
  std::size_t indexOf(const ui::TextField& textField) const;
  bool isFilled(std::size_t index) const;
  bool allFilledExcept(std::optional<std::size_t> index) const;

  // A field as both screens show it: clear, the icon as left view (66 by
  // 44, centred, always shown), the clear button while editing, the text
  // kept when editing begins; `placeholder` already localised.
  static std::shared_ptr<ui::TextField> makeField(const std::string& placeholder, const std::string& icon,
                                                  bool secure);
  // The grey of an underline that is not the active field's.
  static ui::Color lineGrey();
  static std::shared_ptr<ui::ImageView> makeUnderline();

  // ---- the confirm button
  // An editing change of the field: off while another field is empty, else
  // on exactly when this one holds text.
  void fieldChanged(const ui::TextField& textField);
  // The field's proposed edit: an edit over any range but exactly one
  // character that would make it longer than kMaxTextLength puts the first
  // kMaxTextLength units of the result in and is refused; a deletion of the
  // whole text turns the button off; an insertion with every other field
  // filled turns it on. True when the edit goes ahead.
  bool shouldChange(ui::TextField& textField, ui::Range range, const std::string& replacement);
  // The clear button: off.
  void fieldCleared();
  // A touch outside the fields: on exactly when all are filled.
  void recheck();

  // The message key of the first client rule the passwords break: the
  // confirmation differs from the new password, then the new password is
  // the old one. Nothing when both hold.
  static std::optional<std::string> refusalOf(const std::string& oldPassword, const std::string& newPassword,
                                              const std::string& confirmation);
  // "提示" with the message and "好", shown by a hop to the main queue.
  static void showPrompt(const Localize& localize, const std::string& messageKey);
  // "提示" "密码修改成功！" with "确定", shown by a hop to the main queue;
  // its button runs `close` on the main queue.
  static void showSuccess(const Localize& localize, std::function<void()> close);

  // ---- keyboard
  // The keyboard's height from a show notification: its bounds rectangle,
  // or else its final frame; nothing when neither is there.
  static std::optional<double> keyboardHeightOf(const ns::Notification& notification);
  // Moves the content up by the part of the field under the keyboard
  // (whole points, at least one), animated.
  static void slideForField(const std::shared_ptr<ui::View>& content, const ui::TextField& field,
                            double keyboardHeight);
  static void slideBack(const std::shared_ptr<ui::View>& content);

 private:
  std::vector<std::shared_ptr<ui::TextField>> fields_;
  std::shared_ptr<ui::Button> submit_;
  std::function<bool(std::size_t)> inUse_;
};
