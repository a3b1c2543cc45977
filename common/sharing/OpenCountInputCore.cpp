/*
 * Puts an open-count dialog over a host view and carries the typed text to a delegate. OK checks
 * the text against the limit stored when the dialog was shown, then closes the box and reports;
 * Cancel only closes it. The cover and box are found again by their tags in the stored host.
 */
#include "common/sharing/OpenCountInputCore.h"

#include "common/sharing/ExternalLinkRules.h"
#include "platform/foundation/Dispatch.h"

void OpenCountInputCore::createInputAlertView_placeholder_maxTimes_isForce(const std::shared_ptr<ui::View>& view,
                                                                          const std::string& placeholder,
                                                                          const std::string& maxTimes, bool isForce) {
  // Under needsHost a null host changes nothing. Otherwise the starting text, limit and host are
  // still taken over, and only the dialog is left out.
  if (rules_.needsHost && !view) return;
  starting(placeholder);
  maxTimes_ = maxTimes;
  isForce_ = isForce;
  view_ = view;
  if (!view) return;
  auto dialog = alertlook::makeTextDialog(*view, kCoverTag, kBoxTag, ui::ButtonType::System, text("设置打开次数"),
                                          text("取消"), text("确定"));
  const double W = dialog.width;
  whiteView_ = dialog.box;
  auto self = sharedAs<OpenCountInputCore>();
  dialog.cancel->addTarget_action_forControlEvents(self, &OpenCountInputCore::clickOpenCancel,
                                                   ui::ControlEvents::TouchUpInside, "clickOpenCancel:");
  okButton_ = dialog.ok;
  okButton_->addTarget_action_forControlEvents(self, &OpenCountInputCore::clickOpenOk,
                                               ui::ControlEvents::TouchUpInside, "clickOpenOk:");

  openTextField_ = ui::TextField::create(ui::RectMake(20, 53, W - 40, 35));
  openTextField_->setBorderStyle(ui::TextBorderStyle::RoundedRect);
  openTextField_->setKeyboardType(ui::KeyboardType::NumberPad);
  openTextField_->setTag(kFieldTag);
  openTextField_->setText(placeholder);
  // The field holds its delegate weakly because this object owns the field; a strong pointer back
  // would keep both alive.
  openTextField_->setDelegate(std::weak_ptr<ui::TextFieldDelegate>(self));
  openTextField_->addTarget_action_forControlEvents(self, &OpenCountInputCore::textFieldChanged,
                                                    ui::ControlEvents::EditingChanged, "textFieldChanged:");
  whiteView_->addSubview(openTextField_);
  // The field must be in the view tree before it can take the focus and bring up the keyboard.
  openTextField_->becomeFirstResponder();
}

void OpenCountInputCore::clickOpenCancel(const std::shared_ptr<ui::Button>&) { removeMyDefineView(); }

void OpenCountInputCore::clickOpenOk(const std::shared_ptr<ui::Button>&) {
  if (!openTextField_) return;
  openTextField_->resignFirstResponder();
  const std::string typed = openTextField_->text();
  // A refusal leaves the box and its text in place for correction: with a binding maximum of 10,
  // typing 11 shows the toast and the delegate hears nothing.
  if (ExternalLinkRules::openCountRefused(typed, maxTimes_, isForce_)) return alertMessageShow(refusal(maxTimes_));
  if (rules_.keepsEmpty && typed.empty()) return;
  // The box goes before the delegate is told, so an input the delegate opens on the same host is
  // not removed by its tags.
  removeMyDefineView();
  if (auto told = delegate_.lock()) told->tappedOkMyDefineInputAlert(typed);
}

void OpenCountInputCore::removeMyDefineView() {
  // The host stays stored after removal, so a second call just finds no tagged views.
  if (!view_) return;
  if (auto cover = view_->viewWithTag(kCoverTag)) cover->removeFromSuperview();
  if (auto box = view_->viewWithTag(kBoxTag)) box->removeFromSuperview();
}

void OpenCountInputCore::alertMessageShow(const std::string& message) {
  ns::DispatchQueue::main()->after(0.6, toastOf(message));
}
