/*
 * Fills the text hooks of the shared open-count input with the old localized strings and toast.
 */
#include "oldgen/screens/sharing/MyDefineInputAlertView.h"

#include "common/sharing/ExternalLinkRules.h"
#include "oldgen/screens/sharing/KMExternalLinkScreens.h"
#include "oldgen/store/KMData.h"

using kmexternallink::localized;

std::string MyDefineInputAlertView::text(std::string_view key) const { return localized(key); }

std::string MyDefineInputAlertView::refusal(const std::string& maxTimes) const {
  return ExternalLinkRules::fillFormat(localized("管理员已限制您设置的外链打开次数，不允许超过%@次"), {maxTimes});
}

std::function<void()> MyDefineInputAlertView::toastOf(const std::string& message) const {
  // Takes the message by value, because the returned function may run after the caller's string is
  // gone.
  return [message] { KMData::sharedInstance()->createMyDefineViewWithTitle_image(localized(message), "哭脸"); };
}

void MyDefineInputAlertView::textFieldChanged(const std::shared_ptr<ui::TextField>& textField) {
  if (!textField) return;
  const std::string now = textField->text();
  // "05" becomes "5", "007" becomes "07" and a lone "0" becomes empty. The test for empty text
  // comes first because now[0] is read next.
  if (!now.empty() && now[0] == '0') textField->setText(now.substr(1));
}
