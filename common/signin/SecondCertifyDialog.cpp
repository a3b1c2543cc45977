#include "common/signin/SecondCertifyDialog.h"

#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Screen.h"

namespace secondcertify {

constexpr double kPhoneTopOn568 = 130;
constexpr double kButtonFontSize = 18;

bool isPhoneIdiom() { return ui::Device::currentDevice().userInterfaceIdiom() == ui::UserInterfaceIdiom::Phone; }

}  // namespace secondcertify

double SecondCertifyDialog::boxWidth() { return secondcertify::isPhoneIdiom() ? kPhoneBoxWidth : kPadBoxWidth; }

double SecondCertifyDialog::boxTop(double parentHeight) {
  if (!secondcertify::isPhoneIdiom()) return kPadBoxTop;
  return static_cast<float>(parentHeight * secondcertify::kPhoneTopOn568 / 568);
}

void SecondCertifyDialog::createSecondCertifyView(const std::shared_ptr<ui::View>& view) {
  using secondcertify::kButtonFontSize;
  if (!view) return;
  view_ = view;
  auto cover = alertlook::makeCover(*view);
  cover->setTag(kCoverTag);
  view->addSubview(cover);

  const double W = boxWidth();
  const double screenWidth = ui::Screen::mainScreen().bounds().width();
  whiteView_ = alertlook::makeBox(ui::RectMake((screenWidth - W) / 2, boxTop(view->frame().height()), W, kBoxHeight), 8);
  whiteView_->setTag(kBoxTag);
  view->addSubview(whiteView_);

  auto title = createLabel_text_alignment_textColor(ui::RectMake(0, 5, W, 40), localizedText("输入验证码"),
                                                    ui::TextAlignment::Center, ui::Color::blackColor());
  title->setFont(ui::Font::boldSystemFontOfSize(kButtonFontSize));
  whiteView_->addSubview(title);

  auto self = sharedAs<SecondCertifyDialog>();
  // The buttons reach a point past the box's sides, which clips them, and
  // overlap in the middle, so their borders read as single lines.
  auto cancel = createBtnFrame_title_target_action(ui::RectMake(-1, 110, W / 2 + 1, 40), localizedText("取消"), self,
                                                   &SecondCertifyDialog::clickCancel, "clickCancel:");
  auto ok = createBtnFrame_title_target_action(ui::RectMake(W / 2 - 1, 110, W / 2 + 2, 40), localizedText("确认"),
                                               self, &SecondCertifyDialog::clickOk, "clickOk:");
  for (const auto& button : {cancel, ok}) {
    button->titleLabel()->setFont(ui::Font::boldSystemFontOfSize(kButtonFontSize));
    alertlook::giveBorder(*button);
    whiteView_->addSubview(button);
  }
  okButton_ = ok;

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
