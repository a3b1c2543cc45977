#include "PXDController/PXD_ShareModule/View/PXDMyDefineInputAlertView.h"

#include <limits>

#include "common/sharing/ExternalLinkRules.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Text.h"

namespace {

std::string text(std::string_view key) { return PXDData::sharedInstance()->getLocalizableStringForKey_withTable(key); }

bool allDecimalDigits(const std::string& s) { return ns::matchesWholeText("\\p{Nd}*", s); }

}  // namespace

void PXDMyDefineInputAlertView::createInputAlertView_placeholder_maxTimes_isForce(
    const std::shared_ptr<ui::View>& view, const std::string& placeholder, const std::string& maxTimes, bool isForce) {
  if (!view) return;
  lastInputString_ = placeholder;
  maxTimes_ = maxTimes;
  isForce_ = isForce;
  view_ = view;

  auto dialog = alertlook::makeTextDialog(*view, kCoverTag, kBoxTag, ui::ButtonType::System, text("设置打开次数"),
                                          text("取消"), text("确定"));
  const double W = dialog.width;
  whiteView_ = dialog.box;
  auto self = sharedAs<PXDMyDefineInputAlertView>();
  dialog.cancel->addTarget_action_forControlEvents(self, &PXDMyDefineInputAlertView::clickOpenCancel,
                                                   ui::ControlEvents::TouchUpInside, "clickOpenCancel:");
  okButton_ = dialog.ok;
  okButton_->addTarget_action_forControlEvents(self, &PXDMyDefineInputAlertView::clickOpenOk,
                                               ui::ControlEvents::TouchUpInside, "clickOpenOk:");

  openTextField_ = ui::TextField::create(ui::RectMake(20, 53, W - 40, 35));
  openTextField_->setBorderStyle(ui::TextBorderStyle::RoundedRect);
  openTextField_->setKeyboardType(ui::KeyboardType::NumberPad);
  openTextField_->setTag(kFieldTag);
  openTextField_->setText(placeholder);
  openTextField_->setDelegate(std::weak_ptr<ui::TextFieldDelegate>(self));
  openTextField_->addTarget_action_forControlEvents(self, &PXDMyDefineInputAlertView::textFieldChanged,
                                                    ui::ControlEvents::EditingChanged, "textFieldChanged:");
  whiteView_->addSubview(openTextField_);
  openTextField_->becomeFirstResponder();
}

void PXDMyDefineInputAlertView::clickOpenCancel(const std::shared_ptr<ui::Button>& sender) {
  (void)sender;
  removeMyDefineView();
}

void PXDMyDefineInputAlertView::clickOpenOk(const std::shared_ptr<ui::Button>& sender) {
  (void)sender;
  if (!openTextField_) return;
  openTextField_->resignFirstResponder();
  const std::string typed = openTextField_->text();
  if (ExternalLinkRules::openCountRefused(typed, maxTimes_, isForce_)) {
    std::string message = text("管理员已限制您设置的HTTPLink打开次数，不允许超过%@次");
    if (auto at = message.find("%@"); at != std::string::npos) message.replace(at, 2, maxTimes_);
    alertMessageShow(message);
    return;
  }
  if (typed.empty()) return;
  removeMyDefineView();
  if (auto delegate = delegate_.lock()) delegate->tappedOkMyDefineInputAlert(typed);
}

void PXDMyDefineInputAlertView::removeMyDefineView() {
  if (!view_) return;
  if (auto cover = view_->viewWithTag(kCoverTag)) cover->removeFromSuperview();
  if (auto box = view_->viewWithTag(kBoxTag)) box->removeFromSuperview();
}

void PXDMyDefineInputAlertView::alertMessageShow(const std::string& message) {
  ns::DispatchQueue::main()->after(0.6, [message] {
    PXDData::sharedInstance()->createMyDefineViewWithTitle_image(message, "哭脸");
  });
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
  if (!allDecimalDigits(now) || (!now.empty() && now[0] == '0') ||
      ns::integerValueOfText(now) == std::numeric_limits<std::int64_t>::max()) {
    textField->setText(lastInputString_);
  }
  lastInputString_ = textField->text();
}
