// The system volume view: never put on screen by the system's code, which
// reads and sets the device's output volume through its inner slider (the
// subview whose class name is "MPVolumeSlider"). Every volume slider of the
// process shows the one output volume (AudioSession::outputVolume).
#pragma once

#include <memory>

#include "platform/uikit/Slider.h"
#include "platform/uikit/View.h"

namespace media {

class VolumeSlider : public ui::Slider {
 public:
  VolumeSlider();
  ~VolumeSlider() override;
  std::string className() const override { return "MPVolumeSlider"; }
  // Sets the device's output volume (0...1), which every volume slider shows.
  void setValue(float v) override;
};

class VolumeView : public ui::View {
 public:
  // Made with create() (or laid out once), the slider is among the subviews.
  VolumeView();
  explicit VolumeView(ui::Rect frame);
  static std::shared_ptr<VolumeView> create(ui::Rect frame = {});
  std::string className() const override { return "MPVolumeView"; }
  bool showsVolumeSlider() const { return showsVolumeSlider_; }
  void setShowsVolumeSlider(bool on);
  bool showsRouteButton() const { return showsRouteButton_; }
  void setShowsRouteButton(bool on) { showsRouteButton_ = on; }
  // The inner slider (also found among the subviews by its class name).
  const std::shared_ptr<VolumeSlider>& volumeSlider() const { return slider_; }
  void layoutSubviews() override;

 private:
  void build();
  std::shared_ptr<VolumeSlider> slider_;
  bool showsVolumeSlider_ = true;
  bool showsRouteButton_ = true;
};

}  // namespace media
