#include "oldgen/screens/sharing/MyDefineInputAlertView.h"

#include "common/sharing/ExternalLinkRules.h"
#include "oldgen/screens/sharing/KMExternalLinkScreens.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Dispatch.h"

using kmexternallink::localized;

void MyDefineInputAlertView::createInputAlertView_placeholder_maxTimes_isForce(const std::shared_ptr<ui::View>& view,
                                                                              const std::string& placeholder,
                                                                              const std::string& maxTimes,
                                                                              bool isForce) {
  maxTimes_ = maxTimes;
  isForce_ = isForce;
  view_ = view;
  if (!view) return;
  auto dialog = alertlook::makeTextDialog(*view, kCoverTag, kBoxTag, ui::ButtonType::System, localized("设置打开次数"),
                                          localized("取消"), localized("确定"));
  const double W = dialog.width;
  whiteView_ = dialog.box;
  auto self = sharedAs<MyDefineInputAlertView>();
  dialog.cancel->addTarget_action_forControlEvents(self, &MyDefineInputAlertView::clickOpenCancel,
                                                   ui::ControlEvents::TouchUpInside, "clickOpenCancel:");
  okButton_ = dialog.ok;
  okButton_->addTarget_action_forControlEvents(self, &MyDefineInputAlertView::clickOpenOk,
                                               ui::ControlEvents::TouchUpInside, "clickOpenOk:");

  openTextField_ = ui::TextField::create(ui::RectMake(20, 53, W - 40, 35));
  openTextField_->setBorderStyle(ui::TextBorderStyle::RoundedRect);
  openTextField_->setKeyboardType(ui::KeyboardType::NumberPad);
  openTextField_->setTag(kFieldTag);
  openTextField_->setDelegate(std::weak_ptr<ui::TextFieldDelegate>(self));
  openTextField_->addTarget_action_forControlEvents(self, &MyDefineInputAlertView::textFieldChanged,
                                                    ui::ControlEvents::EditingChanged, "textFieldChanged:");
  openTextField_->setText(placeholder);
  whiteView_->addSubview(openTextField_);
  openTextField_->becomeFirstResponder();
}

void MyDefineInputAlertView::clickOpenOk(const std::shared_ptr<ui::Button>&) {
  if (!openTextField_) return;
  openTextField_->resignFirstResponder();
  const std::string typed = openTextField_->text();
  if (ExternalLinkRules::openCountRefused(typed, maxTimes_, isForce_)) {
    alertMessageShow(
        ExternalLinkRules::fillFormat(localized("管理员已限制您设置的外链打开次数，不允许超过%@次"), {maxTimes_}));
    return;
  }
  removeMyDefineView();
  if (auto delegate = delegate_.lock()) delegate->tappedOkMyDefineInputAlert(typed);
}

void MyDefineInputAlertView::clickOpenCancel(const std::shared_ptr<ui::Button>&) { removeMyDefineView(); }

void MyDefineInputAlertView::removeMyDefineView() {
  if (!view_) return;
  if (auto cover = view_->viewWithTag(kCoverTag)) cover->removeFromSuperview();
  if (auto box = view_->viewWithTag(kBoxTag)) box->removeFromSuperview();
}

void MyDefineInputAlertView::alertMessageShow(const std::string& message) {
  ns::DispatchQueue::main()->after(0.6, [message] {
    KMData::sharedInstance()->createMyDefineViewWithTitle_image(localized(message), "哭脸");
  });
}

void MyDefineInputAlertView::textFieldChanged(const std::shared_ptr<ui::TextField>& textField) {
  if (!textField) return;
  const std::string now = textField->text();
  if (!now.empty() && now[0] == '0') textField->setText(now.substr(1));
}
