/*
 * Builds the screen for typing the custom watermark text and lets each edit through two stages.
 * The field asks this delegate before a change lands, and once the text has changed,
 * textFieldChanged sets whether "保存" can be tapped. Saving passes the text to the delegate and
 * then closes the screen, while going back closes it without a call. The emoji helpers are
 * consulted in a fixed order, because the nine-key digits would otherwise count as emoji.
 */
#include "PXDController/PXD_DocumentModule/PXDWaterMark/PXDDefineWaterMarkController.h"

#include "PXDController/PXDScreenHelpers.h"
#include "common/views/PXDNavigationBar.h"
#include "common/helpers/PXDUtil.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "newgen/store/PXDData+Presentation.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Text.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"

namespace {

constexpr double kWaterTextBarHeight = 44;
constexpr double kWaterTextPadWidth = 321;

// The characters typed text may hold when it comes one at a time.
constexpr const char* kOneCharacterOutsideTypedRanges =
    "[^\\u0020-\\u007E\\u00A0-\\u00BE\\u2E80-\\uA4CF\\uF900-\\uFAFF\\uFE30-\\uFE4F\\uFF00-\\uFFEF"
    "\\u0080-\\u009F\\u2000-\\u201F\\r\\n]";

// Judges a character made of one UTF-16 unit, first by range and then against single code points.
// ☀ (0x2600) falls in 0x2100–0x27FF and gives true; so would the nine-key digit ➋ (0x278B).
bool isSingleUnitWaterTextEmoji(char16_t h) {
  if ((h >= 0x2100 && h <= 0x27FF) || (h >= 0x2B05 && h <= 0x2B07) || (h >= 0x2934 && h <= 0x2935) ||
      (h >= 0x3297 && h <= 0x3299))
    return true;
  for (char16_t one : {u'\u00A9', u'\u00AE', u'\u2B1B', u'\u2B1C', u'\u2B50', u'\u2B55', u'\u3030', u'\u303D'})
    if (h == one) return true;
  return false;
}

}  // namespace

bool PXDDefineWaterMarkController::isNineKeyBoard(const std::string& string) {
  // Each character is looked up as a piece of this string. Empty input runs no loop and gives
  // true, so callers test for empty themselves.
  static const std::string kDigits = "➋➌➍➎➏➐➑➒";
  for (const std::string& ch : ns::graphemes(string))
    if (kDigits.find(ch) == std::string::npos) return false;
  return true;
}

bool PXDDefineWaterMarkController::hasEmoji(const std::string& string) {
  // The pattern is one negated class with no repeat, so only a single character can match. "中"
  // (U+4E2D) lies in 2E80–A4CF and gives false, "→" (U+2192) lies in no listed range and gives
  // true. Longer text is left to stringContainsEmoji.
  return ns::matchesWholeText(kOneCharacterOutsideTypedRanges, string);
}

bool PXDDefineWaterMarkController::stringContainsEmoji(const std::string& string) {
  for (const std::string& sequence : ns::graphemes(string)) {
    const std::u16string units = ns::utf8ToUtf16(sequence);
    if (units.empty()) continue;
    const char16_t h = units[0];
    if (h >= 0xD800 && h <= 0xDBFF) {
      // A high surrogate without its partner is skipped, since the next line reads units[1].
      if (units.size() < 2) continue;
      // Joins the surrogate pair: D83D DE00 gives 0x3D * 0x400 + 0x200 + 0x10000 = 0x1F600, which
      // is inside the range below.
      const char32_t point = ((h - 0xD800) * 0x400) + (units[1] - 0xDC00) + 0x10000;
      if (point >= 0x1D000 && point <= 0x1F77F) return true;
    } else if (units.size() >= 2) {
      // A key cap such as 0x0031 0x20E3 is known by its second unit; the first is a plain digit.
      if (units[1] == 0x20E3) return true;
    } else if (isSingleUnitWaterTextEmoji(h)) {
      return true;
    }
  }
  return false;
}

void PXDDefineWaterMarkController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto self = sharedAs<PXDDefineWaterMarkController>();
  view()->setBackgroundColor(ui::Color::whiteColor());
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true);
  const bool pad = ui::isPad();
  const double width = pad ? kWaterTextPadWidth : ui::Screen::mainScreen().bounds().width();
  navigationBar_ = PXDNavigationBar::initWithWidth(width);
  view()->addSubview(navigationBar_);
  navigationBar_->setTitleView(
      PXDUtil::customLabel_inNavigationBar(pxdscreen::localized("自定义水印内容"), navigationBar_));
  auto back = PXDData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      std::nullopt, loadBundleImage("back"), true, self, &PXDDefineWaterMarkController::backOriginalController, 0,
      "backOriginalController");
  saveBtn_ = PXDData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      pxdscreen::localized("保存"), nullptr, false, self, &PXDDefineWaterMarkController::saveButtonItemTapped, 0,
      "saveButtonItemTapped:");
  // Stays off even with a prefilled text, until an edit leaves the field non-empty.
  saveBtn_->setEnabled(false);
  navigationBar_->setLeftBarButtonItems({back});
  navigationBar_->setRightBarButtonItems({saveBtn_});

  const double top = ui::Application::sharedApplication().statusBarFrame().height() + kWaterTextBarHeight;
  const double fieldWidth = pad ? kWaterTextPadWidth - 20 : width - 20;
  waterMarkTextField_ = ui::TextField::create(ui::RectMake(16, top, fieldWidth, 60));
  waterMarkTextField_->setBackgroundColor(ui::Color::clearColor());
  waterMarkTextField_->layer().cornerRadius = 5;
  waterMarkTextField_->setFont(ui::Font::systemFontOfSize(16));
  const std::string content =
      linkInfo_.get("watermarkconfig").dictionary().get("text").dictionary().get("content").stringValue();
  // A placeholder is not part of text(), so an untouched field without content still counts as
  // empty when saving.
  if (!content.empty())
    waterMarkTextField_->setText(content);
  else
    waterMarkTextField_->setPlaceholder(pxdscreen::localized("请输入水印显示的内容"));
  waterMarkTextField_->setDelegate(self);
  waterMarkTextField_->setReturnKeyType(ui::ReturnKeyType::Done);
  waterMarkTextField_->traits().enablesReturnKeyAutomatically = true;
  waterMarkTextField_->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
  waterMarkTextField_->addTarget_action_forControlEvents(self, &PXDDefineWaterMarkController::textFieldChanged,
                                                         ui::ControlEvents::EditingChanged, "textFieldChanged:");
  view()->addSubview(waterMarkTextField_);
  waterMarkTextField_->becomeFirstResponder();

  // One point below the field: with a 20-point status bar the field spans 64 to 124 and the line
  // sits at 125.
  auto line = ui::View::create(ui::RectMake(10, top + 60 + 1, fieldWidth, 1));
  line->setBackgroundColor(pxdscreen::rgb(231, 231, 231));
  view()->addSubview(line);
}

void PXDDefineWaterMarkController::backOriginalController(const std::shared_ptr<ui::Button>&) {
  view()->endEditing(true);
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void PXDDefineWaterMarkController::saveButtonItemTapped(const std::shared_ptr<ui::Button>&) {
  view()->endEditing(true);
  const std::string text = waterMarkTextField_->text();
  // The button's state follows edit events only, so the text itself is tested again before it is
  // handed over.
  if (text.empty()) {
    PXDData::sharedInstance()->createMyDefineViewWithTitle_image("请输入自定义水印内容", "");
    return;
  }
  // Told before the pop, so the opener has the new text by the time it shows again. Without a
  // delegate the screen just closes.
  if (textWaterMarkDelegate_) textWaterMarkDelegate_->setTextWaterMarkMessage(text);
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

bool PXDDefineWaterMarkController::textField_shouldChangeCharactersInRange_replacementString(
    ui::TextField& textField, ui::Range range, const std::string& string) {
  const std::optional<std::string> language = textField.textInputMode().primaryLanguage;
  // An input mode with no language, or with "emoji", is refused before the typed string is looked
  // at.
  if (!language || *language == "emoji") return false;
  // Must come before the emoji tests, which would refuse ➋ to ➒. A deletion arrives as an empty
  // string and needs no length test, as it can only shorten the text.
  if (string.empty() || isNineKeyBoard(string)) return true;
  if (hasEmoji(string) || stringContainsEmoji(string)) return false;
  // Measures the text as it would be after the change, so a replaced selection is not counted: 48
  // units plus 3 typed makes 51 and is refused, but typing 3 over 10 selected ones gives 41 and
  // passes.
  return ns::utf16Length(ui::textByReplacing(textField.text(), range, string)) <= kMaxLength;
}

void PXDDefineWaterMarkController::textFieldChanged(const std::shared_ptr<ui::TextField>& textField) {
  saveBtn_->setEnabled(!textField->text().empty());
}

bool PXDDefineWaterMarkController::textFieldShouldClear(ui::TextField&) {
  // Returning true lets the field empty itself, so the button is switched off ahead of that.
  saveBtn_->setEnabled(false);
  return true;
}

bool PXDDefineWaterMarkController::textFieldShouldReturn(ui::TextField&) {
  view()->endEditing(true);
  // Return only puts the keyboard away; it neither saves nor closes the screen.
  return false;
}

void PXDDefineWaterMarkController::touchesBegan_withEvent(const ui::TouchSet&, const ui::Event*) {
  view()->endEditing(true);
}
