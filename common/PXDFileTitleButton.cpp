#include "common/PXDFileTitleButton.h"

#include <algorithm>
#include <cmath>

#include "platform/uikit/GraphicsContext.h"
#include "platform/uikit/TextLayout.h"

namespace {

// The down arrow, drawn while no image is set on it.
class TitleArrowView : public ui::ImageView {
 public:
  using ImageView::ImageView;
  std::string className() const override { return "ImageView"; }
  void drawContent(ui::GraphicsContext& context) const override {
    if (image()) return ImageView::drawContent(context);
    ui::Rect b = bounds();
    context.setFillColor(ui::Color(0.2, 0.2, 0.2, 1));
    context.beginPath();
    context.moveToPoint(b.minX() + b.width() * 0.15, b.minY() + b.height() * 0.3);
    context.addLineToPoint(b.maxX() - b.width() * 0.15, b.minY() + b.height() * 0.3);
    context.addLineToPoint(b.midX(), b.maxY() - b.height() * 0.25);
    context.closePath();
    context.fillPath();
  }
};

}  // namespace

PXDFileTitleButton::PXDFileTitleButton(ui::Rect frame, std::string text, bool needSmaller)
    : ui::Control(frame), text_(std::move(text)), needSmaller_(needSmaller) {}

std::shared_ptr<PXDFileTitleButton> PXDFileTitleButton::initWithframe_AndText_needSmaller(ui::Rect frame,
                                                                                         const std::string& text,
                                                                                         bool needSmaller) {
  auto button = std::make_shared<PXDFileTitleButton>(frame, text, needSmaller);
  button->build();
  return button;
}

void PXDFileTitleButton::build() {
  titleLabel_ = ui::Label::create();
  titleLabel_->setText(text_);
  titleLabel_->setTextColor(ui::Color(0.2, 0.2, 0.2, 1));
  titleLabel_->setFont(ui::Font::systemFontOfSize(needSmaller_ ? kSmallerFontSize : kFontSize));
  titleLabel_->setLineBreakMode(ui::LineBreakMode::ByTruncatingMiddle);
  titleLabel_->setTextAlignment(ui::TextAlignment::Center);
  titleLabel_->setUserInteractionEnabled(false);
  titleLabel_->setAutomationInternal(true);
  addSubview(titleLabel_);
  arrow_ = std::make_shared<TitleArrowView>(ui::RectMake(0, 0, kArrowSize, kArrowSize));
  arrow_->setUserInteractionEnabled(false);
  addSubview(arrow_);
  std::weak_ptr<PXDFileTitleButton> weak = sharedAs<PXDFileTitleButton>();
  addAction_forControlEvents(
      [weak](const std::shared_ptr<ui::Control>&) {
        auto self = weak.lock();
        if (self && self->clickTitleBlock_) self->clickTitleBlock_(self->arrow_);
      },
      ui::ControlEvents::TouchUpInside);
  setNeedsLayout();
}

void PXDFileTitleButton::layoutSubviews() {
  Control::layoutSubviews();
  if (!titleLabel_ || !arrow_) return;
  ui::Rect b = bounds();
  double room = std::max(0.0, b.width() - kArrowSize - kGap);
  double textWidth = std::min(std::ceil(ui::sizeWithFont(text_, titleLabel_->font()).width), room);
  double start = (b.width() - textWidth - kGap - kArrowSize) / 2;
  titleLabel_->setFrame(ui::RectMake(start, 0, textWidth, b.height()));
  arrow_->setFrame(ui::RectMake(start + textWidth + kGap, (b.height() - kArrowSize) / 2, kArrowSize, kArrowSize));
}

std::vector<std::string> PXDFileTitleButton::automationTexts() const { return {text_}; }
