/*
 * Lays out a label for the given area, enlarges it if the style allows and the text needs it, then
 * puts it on the key window and starts the fade at once. The caller gets a label that is already
 * fading and removes itself.
 */
#include "common/views/BottomToast.h"

#include "platform/uikit/Application.h"
#include "platform/uikit/TextLayout.h"
#include "platform/uikit/Window.h"

std::shared_ptr<ui::Label> showBottomToast(const std::string& text, const BottomToastStyle& style) {
  const double W = style.area.width;
  const double H = style.area.height;
  auto label = ui::Label::create(ui::RectMake(0, 0, W / 2, 40));
  label->setCenter(ui::PointMake(W / 2, H - 80));
  label->setBackgroundColor(ui::Color(92.0 / 255, 92.0 / 255, 92.0 / 255, 1));
  label->setTextColor(ui::Color::whiteColor());
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setNumberOfLines(0);
  label->layer().cornerRadius = 8;
  label->setClipsToBounds(true);
  label->setText(text);
  if (style.growsWithText) {
    ui::TextStyle measure;
    measure.font = label->font();
    // Measured at the label's own width and font, so the wrapping matches what is drawn.
    double h = ui::TextLayout(text, measure, ui::Size{W / 2, 10000}).boundingSize().height;
    if (h >= 40) {
      label->setFrame(ui::RectMake(0, 0, W / 2, h + 20));
      // Set after the frame, which would otherwise move the centre. A text 60 high gives a label
      // 80 high centred at H - 100, so it spans H - 140 to H - 60.
      label->setCenter(ui::PointMake(W / 2, H - h - 40));
    }
  }
  auto window = ui::Application::sharedApplication().keyWindow();
  if (!window) return nullptr;
  window->addSubview(label);
  label->setAlpha(1);
  // Both blocks hold the label, so it lives until the fade ends even if the caller drops the
  // result.
  ui::View::animateWithDuration_animations_completion(
      style.fadeDuration, [label] { label->setAlpha(0); }, [label](bool) { label->removeFromSuperview(); });
  return label;
}
