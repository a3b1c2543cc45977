// A one-line text field. Typing goes through the delegate's should-change
// rule; becoming first responder brings the keyboard (and its notifications),
// resigning takes it away.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/Control.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/TextInputTraits.h"
#include "platform/uikit/TextLayout.h"

namespace ui {

class TextField;

class TextFieldDelegate {
 public:
  virtual ~TextFieldDelegate() = default;
  virtual bool textFieldShouldBeginEditing(TextField& textField) { (void)textField; return true; }
  virtual void textFieldDidBeginEditing(TextField& textField) { (void)textField; }
  virtual bool textFieldShouldEndEditing(TextField& textField) { (void)textField; return true; }
  virtual void textFieldDidEndEditing(TextField& textField) { (void)textField; }
  virtual bool textField_shouldChangeCharactersInRange_replacementString(TextField& textField, Range range,
                                                                         const std::string& string) {
    (void)textField, (void)range, (void)string;
    return true;
  }
  virtual bool textFieldShouldClear(TextField& textField) { (void)textField; return true; }
  virtual bool textFieldShouldReturn(TextField& textField) { (void)textField; return true; }
};

enum class TextBorderStyle { None = 0, Line = 1, Bezel = 2, RoundedRect = 3 };
enum class TextFieldViewMode { Never = 0, WhileEditing = 1, UnlessEditing = 2, Always = 3 };

inline constexpr const char* UITextFieldTextDidBeginEditingNotification = "UITextFieldTextDidBeginEditingNotification";
inline constexpr const char* UITextFieldTextDidEndEditingNotification = "UITextFieldTextDidEndEditingNotification";
inline constexpr const char* UITextFieldTextDidChangeNotification = "UITextFieldTextDidChangeNotification";

class TextField : public Control {
 public:
  TextField();
  explicit TextField(Rect frame);
  static std::shared_ptr<TextField> create(Rect frame = {}) { return std::make_shared<TextField>(frame); }

  // Setting the text from code asks nobody and sends no event.
  const std::string& text() const { return text_; }
  void setText(const std::string& text);
  const std::optional<AttributedString>& attributedText() const { return attributedText_; }
  void setAttributedText(std::optional<AttributedString> text);
  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(std::string p) { placeholder_ = std::move(p); setNeedsDisplay(); }
  const std::optional<AttributedString>& attributedPlaceholder() const { return attributedPlaceholder_; }
  void setAttributedPlaceholder(std::optional<AttributedString> p);
  FontPtr font() const;
  void setFont(FontPtr font) { font_ = std::move(font); setNeedsDisplay(); }
  Color textColor() const { return textColor_; }
  void setTextColor(Color c) { textColor_ = c; }
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment a) { alignment_ = a; }
  TextBorderStyle borderStyle() const { return borderStyle_; }
  void setBorderStyle(TextBorderStyle s) { borderStyle_ = s; }
  bool clearsOnBeginEditing() const { return clearsOnBeginEditing_; }
  void setClearsOnBeginEditing(bool v) { clearsOnBeginEditing_ = v; }
  TextFieldViewMode clearButtonMode() const { return clearButtonMode_; }
  void setClearButtonMode(TextFieldViewMode m) { clearButtonMode_ = m; }

  std::shared_ptr<View> leftView() const { return leftView_; }
  void setLeftView(std::shared_ptr<View> v);
  TextFieldViewMode leftViewMode() const { return leftViewMode_; }
  void setLeftViewMode(TextFieldViewMode m) { leftViewMode_ = m; setNeedsLayout(); }
  std::shared_ptr<View> rightView() const { return rightView_; }
  void setRightView(std::shared_ptr<View> v);
  TextFieldViewMode rightViewMode() const { return rightViewMode_; }
  void setRightViewMode(TextFieldViewMode m) { rightViewMode_ = m; setNeedsLayout(); }
  std::shared_ptr<View> inputAccessoryView() const { return inputAccessoryView_; }
  void setInputAccessoryView(std::shared_ptr<View> v) { inputAccessoryView_ = std::move(v); }
  // The picture drawn behind the text (border style none).
  ImagePtr background() const { return background_; }
  void setBackground(ImagePtr image) { background_ = std::move(image); setNeedsDisplay(); }

  TextInputTraits& traits() { return traits_; }
  const TextInputTraits& traits() const { return traits_; }
  bool isSecureTextEntry() const { return traits_.secureTextEntry; }
  void setSecureTextEntry(bool v) { traits_.secureTextEntry = v; setNeedsDisplay(); }
  KeyboardType keyboardType() const { return traits_.keyboardType; }
  void setKeyboardType(KeyboardType t) { traits_.keyboardType = t; }
  ReturnKeyType returnKeyType() const { return traits_.returnKeyType; }
  // The keyboard the field types with (the device's current one).
  TextInputMode textInputMode() const { return TextInputMode::current(); }
  void setReturnKeyType(ReturnKeyType t) { traits_.returnKeyType = t; }

  std::weak_ptr<TextFieldDelegate> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<TextFieldDelegate> d) { delegate_ = std::move(d); }

  bool isEditing() const { return editing_; }
  // The selection in UTF-16 units; an empty one is the caret. New text
  // puts the caret at its end, typing after what was typed.
  Range selectedTextRange() const { return selectedRange_; }
  void setSelectedTextRange(Range range);

  // ---- typing, as the keyboard does it (the field must be editing)
  // Replaces `range` (UTF-16) with `text` when the delegate allows; then
  // EditingChanged and the did-change notification. False when refused.
  bool replaceRange_withText(Range range, const std::string& text);
  // At the end of the text (the caret stays at the end).
  bool insertText(const std::string& text);
  bool deleteBackward();
  // The clear button: asks textFieldShouldClear.
  bool clearText();
  // The return key: asks textFieldShouldReturn, then EditingDidEndOnExit
  // (which ends editing when anything listens for it). Returns the
  // delegate's answer.
  bool pressReturn();

  // Rectangles of the parts (subclasses inset the text).
  virtual Rect textRectForBounds(Rect bounds) const;
  virtual Rect editingRectForBounds(Rect bounds) const;
  virtual Rect placeholderRectForBounds(Rect bounds) const;
  virtual Rect leftViewRectForBounds(Rect bounds) const;
  virtual Rect rightViewRectForBounds(Rect bounds) const;
  // What the field shows: the text (dots when secure) or the placeholder.
  std::string displayedText() const;

  bool canBecomeFirstResponder() const override;
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  void layoutSubviews() override;
  void drawContent(GraphicsContext& context) const override;
  std::vector<std::string> automationTexts() const override;
  std::vector<std::string> automationState() const override;

 private:
  bool showsSideView(TextFieldViewMode mode) const;
  std::string text_;
  std::optional<AttributedString> attributedText_;
  std::string placeholder_;
  std::optional<AttributedString> attributedPlaceholder_;
  FontPtr font_;
  Color textColor_{0, 0, 0, 1};
  TextAlignment alignment_ = TextAlignment::Natural;
  TextBorderStyle borderStyle_ = TextBorderStyle::None;
  bool clearsOnBeginEditing_ = false;
  TextFieldViewMode clearButtonMode_ = TextFieldViewMode::Never;
  std::shared_ptr<View> leftView_, rightView_, inputAccessoryView_;
  ImagePtr background_;
  TextFieldViewMode leftViewMode_ = TextFieldViewMode::Never;
  TextFieldViewMode rightViewMode_ = TextFieldViewMode::Never;
  TextInputTraits traits_;
  std::weak_ptr<TextFieldDelegate> delegate_;
  bool editing_ = false;
  Range selectedRange_{0, 0};
};

}  // namespace ui
