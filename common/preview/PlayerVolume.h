// The system volume view both players keep, with its slider found as the
// players find it: the subview of class "MPVolumeSlider".
#pragma once

#include <memory>

#include "platform/media/VolumeView.h"
#include "platform/uikit/Slider.h"

namespace player {

// Makes the view (sized to fit) and sets `slider` to its volume slider.
inline std::shared_ptr<media::VolumeView> makeVolumeView(std::shared_ptr<ui::Slider>& slider) {
  auto view = media::VolumeView::create();
  view->sizeToFit();
  for (const auto& sub : view->subviews()) {
    if (sub->className() == "MPVolumeSlider") {
      slider = std::dynamic_pointer_cast<ui::Slider>(sub);
      break;
    }
  }
  return view;
}

}  // namespace player
