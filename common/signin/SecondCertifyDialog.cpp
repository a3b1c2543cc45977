#include "common/signin/SecondCertifyDialog.h"

#include "platform/uikit/Device.h"

namespace secondcertify {

constexpr double kPhoneTopOn568 = 130;

bool isPhoneIdiom() { return ui::Device::currentDevice().userInterfaceIdiom() == ui::UserInterfaceIdiom::Phone; }

}  // namespace secondcertify

double SecondCertifyDialog::boxWidth() { return secondcertify::isPhoneIdiom() ? kPhoneBoxWidth : kPadBoxWidth; }

double SecondCertifyDialog::boxTop(double parentHeight) {
  if (!secondcertify::isPhoneIdiom()) return kPadBoxTop;
  return static_cast<float>(parentHeight * secondcertify::kPhoneTopOn568 / 568);
}

void SecondCertifyDialog::createSecondCertifyView(const std::shared_ptr<ui::View>& view) {
  if (!view) return;
  view_ = view;
  auto self = sharedAs<SecondCertifyDialog>();
  alertlook::TextDialog dialog =
      alertlook::makeTextDialog(*view, kCoverTag, kBoxTag, ui::ButtonType::System, localizedText("输入验证码"),
                                localizedText("取消"), localizedText("确认"), boxTop(view->frame().height()));
  whiteView_ = dialog.box;
  const double W = dialog.width;
  dialog.cancel->addTarget_action_forControlEvents(self, &SecondCertifyDialog::clickCancel,
                                                   ui::ControlEvents::TouchUpInside, "clickCancel:");
  dialog.ok->addTarget_action_forControlEvents(self, &SecondCertifyDialog::clickOk, ui::ControlEvents::TouchUpInside,
                                               "clickOk:");
  okButton_ = dialog.ok;

  keyTextField_ = ui::TextField::create(ui::RectMake(20, 53, W - 40, 35));
  keyTextField_->setPlaceholder(localizedText("请输入令牌验证码"));
  keyTextField_->setBorderStyle(ui::TextBorderStyle::RoundedRect);
  keyTextField_->setTag(kKeyFieldTag);
  keyTextField_->setDelegate(std::weak_ptr<ui::TextFieldDelegate>(self));
  whiteView_->addSubview(keyTextField_);
  keyTextField_->becomeFirstResponder();
}

void SecondCertifyDialog::removeMyDefienView() {
  if (!view_) return;
  if (auto cover = view_->viewWithTag(kCoverTag)) cover->removeFromSuperview();
  if (auto box = view_->viewWithTag(kBoxTag)) box->removeFromSuperview();
}

void SecondCertifyDialog::clickOk(const std::shared_ptr<ui::Button>& sender) {
  (void)sender;
  if (keyTextField_) keyTextField_->resignFirstResponder();
  keyEntered(keyTextField_ ? keyTextField_->text() : std::string());
}

void SecondCertifyDialog::clickCancel(const std::shared_ptr<ui::Button>& sender) {
  (void)sender;
  removeMyDefienView();
  cancelled();
}
