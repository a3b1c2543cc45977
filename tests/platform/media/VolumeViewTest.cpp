// The system volume view: its inner slider is found by its class name and
// sets the one output volume every volume slider shows.
#include <gtest/gtest.h>

#include "platform/media/AudioPlayer.h"
#include "platform/media/VolumeView.h"

namespace {

std::shared_ptr<ui::Slider> innerSlider(const ui::View& view) {
  for (const auto& sub : view.subviews())
    if (sub->className() == "MPVolumeSlider") return std::dynamic_pointer_cast<ui::Slider>(sub);
  return nullptr;
}

TEST(VolumeView, ItsSliderSetsTheOutputVolumeForEveryVolumeView) {
  auto first = media::VolumeView::create({{-100, -100}, {40, 40}});
  auto second = media::VolumeView::create();
  auto slider = innerSlider(*first);
  ASSERT_TRUE(slider);
  ASSERT_TRUE(innerSlider(*second));
  EXPECT_FLOAT_EQ(slider->value(), media::AudioSession::sharedInstance().outputVolume());

  // As the system's code does it: through the plain slider it found.
  slider->setValue(0.8f);
  EXPECT_FLOAT_EQ(media::AudioSession::sharedInstance().outputVolume(), 0.8f);
  EXPECT_FLOAT_EQ(innerSlider(*second)->value(), 0.8f);
  slider->setValue(1.7f);
  EXPECT_FLOAT_EQ(media::AudioSession::sharedInstance().outputVolume(), 1.0f);
  EXPECT_FLOAT_EQ(innerSlider(*second)->value(), 1.0f);

  // A view made some other way gets its slider when it is laid out.
  auto plain = std::make_shared<media::VolumeView>();
  plain->layoutSubviews();
  ASSERT_TRUE(innerSlider(*plain));
  EXPECT_FLOAT_EQ(innerSlider(*plain)->value(), 1.0f);
}

}  // namespace
