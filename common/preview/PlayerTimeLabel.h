// The time labels both media players put either side of their slider.
#pragma once

#include <memory>

#include "platform/uikit/Font.h"
#include "platform/uikit/Label.h"

namespace player {

// "00:00" in a 12-point system font, near-white, aligned as asked.
inline std::shared_ptr<ui::Label> timeLabel(ui::TextAlignment alignment) {
  auto label = ui::Label::create();
  label->setText("00:00");
  label->setFont(ui::Font::systemFontOfSize(12));
  label->setTextAlignment(alignment);
  label->setTextColor(ui::Color::colorWithWhite_alpha(0.9, 1));
  return label;
}

}  // namespace player
