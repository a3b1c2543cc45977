/*
 * Measures text without showing it: two functions fit a throwaway label and round its size up,
 * while the third asks a text layout directly and keeps the fraction.
 */
#include "common/helpers/UILabel+Size.h"

#include "platform/uikit/Label.h"
#include "platform/uikit/TextLayout.h"

double getHeightByWidth_title_font(double width, const std::string& title, const ui::FontPtr& font) {
  auto label = ui::Label::create(ui::RectMake(0, 0, width, 0));
  label->setText(title);
  label->setFont(font);
  // Zero lifts the line limit; a label's default of one line would give the height of a single
  // line.
  label->setNumberOfLines(0);
  label->sizeToFit();
  return std::ceil(label->frame().size.height);
}

double getWidthWithTitle_font(const std::string& title, const ui::FontPtr& font) {
  auto label = ui::Label::create(ui::RectMake(0, 0, 1000, 0));
  label->setText(title);
  label->setFont(font);
  label->sizeToFit();
  return std::ceil(label->frame().size.width);
}

double getWidthWithText_height_font(const std::string& text, double height, double fontSize) {
  ui::TextStyle style;
  style.font = ui::Font::systemFontOfSize(fontSize);
  ui::TextLayout layout(text, style, ui::Size{ui::kTextUnlimited, height});
  return layout.boundingSize().width;
}
