// A multi-line text view, editable or not, whose attributed text may hold
// link runs; a tap on a link asks the delegate before the application opens it.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/Font.h"
#include "platform/uikit/ScrollView.h"
#include "platform/uikit/TextInputTraits.h"
#include "platform/uikit/TextLayout.h"

namespace ui {

class TextView;

enum class TextItemInteraction { InvokeDefaultAction = 0, PresentActions = 1, Preview = 2 };

class TextViewDelegate : public virtual ScrollViewDelegate {
 public:
  virtual bool textViewShouldBeginEditing(TextView& textView) { (void)textView; return true; }
  virtual void textViewDidBeginEditing(TextView& textView) { (void)textView; }
  virtual bool textViewShouldEndEditing(TextView& textView) { (void)textView; return true; }
  virtual void textViewDidEndEditing(TextView& textView) { (void)textView; }
  virtual bool textView_shouldChangeTextInRange_replacementText(TextView& textView, Range range,
                                                                const std::string& text) {
    (void)textView, (void)range, (void)text;
    return true;
  }
  virtual void textViewDidChange(TextView& textView) { (void)textView; }
  virtual void textViewDidChangeSelection(TextView& textView) { (void)textView; }
  // The newer form; by default it answers what the older form answers.
  virtual bool textView_shouldInteractWithURL_inRange_interaction(TextView& textView, const std::string& url,
                                                                  Range range, TextItemInteraction interaction) {
    (void)interaction;
    return textView_shouldInteractWithURL_inRange(textView, url, range);
  }
  virtual bool textView_shouldInteractWithURL_inRange(TextView& textView, const std::string& url, Range range) {
    (void)textView, (void)url, (void)range;
    return true;
  }
};

enum class DataDetectorTypes : unsigned { None = 0, PhoneNumber = 1, Link = 2, Address = 4, CalendarEvent = 8, All = 0xFFFFFFFF };

inline constexpr const char* UITextViewTextDidBeginEditingNotification = "UITextViewTextDidBeginEditingNotification";
inline constexpr const char* UITextViewTextDidEndEditingNotification = "UITextViewTextDidEndEditingNotification";
inline constexpr const char* UITextViewTextDidChangeNotification = "UITextViewTextDidChangeNotification";

class TextView : public ScrollView {
 public:
  TextView();
  explicit TextView(Rect frame);
  static std::shared_ptr<TextView> create(Rect frame = {}) { return std::make_shared<TextView>(frame); }

  const std::string& text() const { return text_; }
  void setText(const std::string& text);
  const std::optional<AttributedString>& attributedText() const { return attributedText_; }
  void setAttributedText(std::optional<AttributedString> text);
  FontPtr font() const;
  void setFont(FontPtr font) { font_ = std::move(font); setNeedsDisplay(); }
  Color textColor() const { return textColor_; }
  void setTextColor(Color c) { textColor_ = c; }
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment a) { alignment_ = a; }
  // The paragraph style of the whole text: spacing added between lines and
  // how lines break.
  double lineSpacing() const { return lineSpacing_; }
  void setLineSpacing(double spacing) { lineSpacing_ = spacing; setNeedsDisplay(); }
  LineBreakMode lineBreakMode() const { return lineBreakMode_; }
  void setLineBreakMode(LineBreakMode mode) { lineBreakMode_ = mode; setNeedsDisplay(); }
  bool isEditable() const { return editable_; }
  void setEditable(bool v) { editable_ = v; }
  bool isSelectable() const { return selectable_; }
  void setSelectable(bool v) { selectable_ = v; }
  DataDetectorTypes dataDetectorTypes() const { return dataDetectorTypes_; }
  void setDataDetectorTypes(DataDetectorTypes t) { dataDetectorTypes_ = t; }
  EdgeInsets textContainerInset() const { return textContainerInset_; }
  void setTextContainerInset(EdgeInsets i) { textContainerInset_ = i; setNeedsDisplay(); }
  Range selectedRange() const { return selectedRange_; }
  void setSelectedRange(Range r);
  TextInputTraits& traits() { return traits_; }
  const TextInputTraits& traits() const { return traits_; }

  std::weak_ptr<TextViewDelegate> delegate() const { return textDelegate_; }
  // Also the scroll view's delegate, as on the platform.
  void setDelegate(std::weak_ptr<TextViewDelegate> d);

  bool isEditing() const { return editing_; }
  // Typing at the selection, through the should-change rule.
  bool replaceRange_withText(Range range, const std::string& text);
  bool insertText(const std::string& text);
  bool deleteBackward();

  // The link runs of the attributed text: (URL, UTF-16 range).
  std::vector<std::pair<std::string, Range>> links() const;
  // A tap on a link (by its URL text, or the link covering a UTF-16 index):
  // asks the delegate; allowed, the application opens the URL. False when
  // there is no such link or the delegate kept it.
  bool tapLink(const std::string& url);
  bool tapLinkAtIndex(std::size_t index);

  bool canBecomeFirstResponder() const override;
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  Size sizeThatFits(Size size) const override;
  void drawContent(GraphicsContext& context) const override;
  std::vector<std::string> automationTexts() const override;

 private:
  bool openLink(const std::string& url, Range range);
  std::string text_;
  std::optional<AttributedString> attributedText_;
  FontPtr font_;
  Color textColor_{0, 0, 0, 1};
  TextAlignment alignment_ = TextAlignment::Natural;
  double lineSpacing_ = 0;
  LineBreakMode lineBreakMode_ = LineBreakMode::ByWordWrapping;
  bool editable_ = true;
  bool selectable_ = true;
  DataDetectorTypes dataDetectorTypes_ = DataDetectorTypes::None;
  EdgeInsets textContainerInset_{8, 0, 8, 0};
  Range selectedRange_;
  TextInputTraits traits_;
  std::weak_ptr<TextViewDelegate> textDelegate_;
  bool editing_ = false;
};

}  // namespace ui
