/*
 * Builds a title row from a label, a tinted arrow and a clear button added last, so that it lies
 * over both. The factory makes the view with make_shared before filling it, because the filling
 * step asks for a shared pointer to the view as the button's target. A tap runs through clickBtn
 * to the stored block, and changeArrowDown sets the arrow by the same helper that set it first.
 */
#include "common/views/PXDFileTitleButton.h"

#include "common/helpers/ScreenPicturesAndColours.h"
#include "platform/foundation/Text.h"
#include "platform/uikit/GraphicsContext.h"
#include "platform/uikit/TextLayout.h"

namespace {

// The arrow; drawn as a small triangle in its tint while the package has no
// picture for it.
class TitleArrowView : public ui::ImageView {
 public:
  using ImageView::ImageView;
  // Reports the plain image view's name, so a lookup by class name sees no separate type.
  std::string className() const override { return "ImageView"; }
  void drawContent(ui::GraphicsContext& context) const override {
    if (image()) return ImageView::drawContent(context);
    ui::Rect b = bounds();
    context.setFillColor(tintColor());
    // In 10 x 10 bounds the corners are (1.5, 3), (8.5, 3) and (5, 7.5), so the point faces down.
    context.beginPath();
    context.moveToPoint(b.minX() + b.width() * 0.15, b.minY() + b.height() * 0.3);
    context.addLineToPoint(b.maxX() - b.width() * 0.15, b.minY() + b.height() * 0.3);
    context.addLineToPoint(b.midX(), b.maxY() - b.height() * 0.25);
    context.closePath();
    context.fillPath();
  }
};

void showTitleArrow(ui::ImageView& arrow, const std::string& name) {
  auto image = imageForScreenScale(name);
  // Template mode makes the picture take the tint set below. Without a picture the null image
  // selects the triangle in drawContent, which fills with the same tint.
  arrow.setImage(image ? image->imageWithRenderingMode(ui::ImageRenderingMode::AlwaysTemplate) : nullptr);
  arrow.setTintColor(PXDMainColor());
}

}  // namespace

PXDFileTitleButton::PXDFileTitleButton(ui::Rect frame) : ui::View(frame) {}

std::shared_ptr<PXDFileTitleButton> PXDFileTitleButton::initWithframe_AndText_needSmaller(ui::Rect frame,
                                                                                         const std::string& text,
                                                                                         bool needSmaller) {
  auto button = std::make_shared<PXDFileTitleButton>(frame);
  button->setBackgroundColor(ui::Color::whiteColor());
  button->creatTitleAndButtonWithFrame_AndText_needSmaller(frame, text, needSmaller);
  return button;
}

void PXDFileTitleButton::creatTitleAndButtonWithFrame_AndText_needSmaller(ui::Rect frame, const std::string& name,
                                                                           bool needSmaller) {
  // The title is mostly a folder's name: what it holds shows on the one line.
  const std::string text = ns::showingNameOnOneLine(name);
  const float w = static_cast<float>(frame.width());
  const float h = static_cast<float>(frame.height());
  navTitleLabel_ = ui::Label::create();
  navTitleLabel_->setText(text);
  navTitleLabel_->setFont(ui::Font::systemFontOfSize(kFontSize));
  navTitleLabel_->setTextColor(ui::Color(51.0 / 255, 51.0 / 255, 51.0 / 255, 1));
  navTitleLabel_->setTextAlignment(ui::TextAlignment::Center);
  navTitleLabel_->setLineBreakMode(ui::LineBreakMode::ByTruncatingMiddle);
  addSubview(navTitleLabel_);

  btnImg_ = std::make_shared<TitleArrowView>(ui::Rect{});
  btnImg_->setContentMode(ui::ContentMode::Bottom);
  showTitleArrow(*btnImg_, "下拉箭头");
  addSubview(btnImg_);

  if (needSmaller) {
    // Keeps a strip as wide as the row is high for the arrow: at 200 x 30 the label is 170 wide.
    navTitleLabel_->setFrame(ui::RectMake(0, 0, w - h, h));
  } else {
    ui::TextStyle style;
    style.font = navTitleLabel_->font();
    const float tw = static_cast<float>(ui::boundingRectWithSize(text, {ui::kTextUnlimited, h}, style).width);
    // Label and strip are centred as one: with w 200, h 30 and a text 100 wide, x is 35 and the
    // label ends at 135.
    const float x = (w - tw - h) / 2;
    navTitleLabel_->setFrame(ui::RectMake(x, 0, tw, h));
  }
  // Has to follow both branches, since it reads the label's final right edge; a label ending at
  // 135 puts the arrow at 140.
  btnImg_->setFrame(ui::RectMake(navTitleLabel_->frame().maxX() + 5, 7, 10, 10));

  // The whole title takes the tap; people find it by the title's text.
  actionBtn_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  actionBtn_->setFrame(ui::RectMake(frame.minX(), frame.minY() - 10, w, 44));
  actionBtn_->setBackgroundColor(ui::Color::clearColor());
  actionBtn_->setEnabled(true);
  actionBtn_->setAccessibilityLabel(text);
  actionBtn_->addTarget_action_forControlEvents(sharedAs<PXDFileTitleButton>(), &PXDFileTitleButton::clickBtn,
                                                ui::ControlEvents::TouchUpInside, "clickBtn:");
  addSubview(actionBtn_);
}

void PXDFileTitleButton::clickBtn(const std::shared_ptr<ui::Button>& button) {
  (void)button;
  if (clickTitleBlock_) clickTitleBlock_(btnImg_);
}

void PXDFileTitleButton::changeArrowDown() {
  // The arrow is null on a view made by the constructor alone.
  if (btnImg_) showTitleArrow(*btnImg_, "下拉箭头");
}
