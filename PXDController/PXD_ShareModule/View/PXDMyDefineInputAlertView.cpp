/*
 * Keeps the open count a plain number in two steps: inserted text is checked before it goes in,
 * and the whole text after each change. A text that fails the second check is replaced by
 * lastInputString_, the last one kept.
 */
#include "PXDController/PXD_ShareModule/View/PXDMyDefineInputAlertView.h"

#include <limits>

#include "newgen/store/PXDData.h"
#include "platform/foundation/Text.h"

namespace {

std::string lookUp(std::string_view key) { return PXDData::sharedInstance()->getLocalizableStringForKey_withTable(key); }

// An empty text matches too, so deletions pass.
bool allDecimalDigits(const std::string& s) { return ns::matchesWholeText("\\p{Nd}*", s); }

}  // namespace

std::string PXDMyDefineInputAlertView::text(std::string_view key) const { return lookUp(key); }

std::string PXDMyDefineInputAlertView::refusal(const std::string& maxTimes) const {
  std::string message = lookUp("管理员已限制您设置的HTTPLink打开次数，不允许超过%@次");
  // A translation without "%@" is shown as it stands.
  if (auto at = message.find("%@"); at != std::string::npos) message.replace(at, 2, maxTimes);
  return message;
}

std::function<void()> PXDMyDefineInputAlertView::toastOf(const std::string& message) const {
  return [message] { PXDData::sharedInstance()->createMyDefineViewWithTitle_image(message, "哭脸"); };
}

bool PXDMyDefineInputAlertView::textField_shouldChangeCharactersInRange_replacementString(ui::TextField& textField,
                                                                                          ns::Range range,
                                                                                          const std::string& string) {
  (void)textField, (void)range;
  return allDecimalDigits(string);
}

void PXDMyDefineInputAlertView::textFieldChanged(const std::shared_ptr<ui::TextField>& textField) {
  if (!textField) return;
  const std::string now = textField->text();
  // Catches what the first check cannot see: a 0 typed before "12" is a digit, but "012" goes back
  // to "12". A number that reads as the 64-bit maximum is refused too.
  if (!allDecimalDigits(now) || (!now.empty() && now[0] == '0') ||
      ns::integerValueOfText(now) == std::numeric_limits<std::int64_t>::max()) {
    textField->setText(lastInputString_);
  }
  lastInputString_ = textField->text();
}
