#include "platform/kits/hud/ProgressHUD.h"

#include "platform/uikit/Font.h"

namespace kit {

namespace {
constexpr double kLabelHeight = 24;
constexpr double kInset = 8;
}  // namespace

ProgressHUD::ProgressHUD(ui::Rect frame) : ui::View(frame) {
  setBackgroundColor(ui::Color::clearColor());
  box_ = ui::View::create();
  box_->setBackgroundColor(ui::Color::colorWithWhite_alpha(0.1, 0.8));
  box_->layer().cornerRadius = 8;
  indicator_ = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::WhiteLarge);
  label_ = std::make_shared<ui::Label>();
  label_->setTextColor(ui::Color::whiteColor());
  label_->setFont(ui::Font::systemFontOfSize(15));
  label_->setTextAlignment(ui::TextAlignment::Center);
  box_->addSubview(indicator_);
  box_->addSubview(label_);
}

std::shared_ptr<ProgressHUD> ProgressHUD::showHUDAddedTo_animated(const std::shared_ptr<ui::View>& view,
                                                                  bool animated) {
  (void)animated;
  auto hud = std::make_shared<ProgressHUD>(view ? view->bounds() : ui::Rect{});
  hud->addSubview(hud->box_);
  if (view) view->addSubview(hud);
  hud->indicator_->startAnimating();
  hud->setNeedsLayout();
  return hud;
}

void ProgressHUD::setLabelText(const std::string& text) {
  label_->setText(text);
  setNeedsLayout();
}

void ProgressHUD::hide_animated(bool animated) {
  (void)animated;
  indicator_->stopAnimating();
  removeFromSuperview();
}

void ProgressHUD::layoutSubviews() {
  ui::View::layoutSubviews();
  const ui::Rect b = bounds();
  box_->setFrame({(b.size.width - kBoxSide) / 2, (b.size.height - kBoxSide) / 2, kBoxSide, kBoxSide});
  const double indicatorSide = 37;
  indicator_->setFrame({(kBoxSide - indicatorSide) / 2, kInset * 2, indicatorSide, indicatorSide});
  label_->setFrame({kInset, kBoxSide - kInset * 2 - kLabelHeight, kBoxSide - kInset * 2, kLabelHeight});
}

}  // namespace kit
