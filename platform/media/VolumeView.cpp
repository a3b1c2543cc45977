#include "platform/media/VolumeView.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/media/AudioPlayer.h"

namespace media {

namespace {
// Every live volume slider, so that each shows the one output volume.
std::mutex slidersMutex;
std::vector<VolumeSlider*>& sliders() {
  static auto* all = new std::vector<VolumeSlider*>();
  return *all;
}
}  // namespace

VolumeSlider::VolumeSlider() {
  ui::Slider::setValue(AudioSession::sharedInstance().outputVolume());
  std::lock_guard lock(slidersMutex);
  sliders().push_back(this);
}

VolumeSlider::~VolumeSlider() {
  std::lock_guard lock(slidersMutex);
  auto& all = sliders();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void VolumeSlider::setValue(float v) {
  AudioSession::sharedInstance().setOutputVolume(v);
  const float volume = AudioSession::sharedInstance().outputVolume();
  std::vector<VolumeSlider*> all;
  {
    std::lock_guard lock(slidersMutex);
    all = sliders();
  }
  for (VolumeSlider* s : all) s->ui::Slider::setValue(volume);
}

VolumeView::VolumeView() { build(); }

VolumeView::VolumeView(ui::Rect frame) : ui::View(frame) { build(); }

std::shared_ptr<VolumeView> VolumeView::create(ui::Rect frame) {
  auto view = std::make_shared<VolumeView>(frame);
  view->addSubview(view->slider_);
  return view;
}

void VolumeView::build() {
  slider_ = std::make_shared<VolumeSlider>();
  slider_->setFrame(ui::Rect{{0, 0}, {frame().size.width, 34}});
}

void VolumeView::layoutSubviews() {
  ui::View::layoutSubviews();
  if (!slider_->superview()) addSubview(slider_);
  slider_->setFrame(ui::Rect{{0, 0}, {bounds().size.width, 34}});
}

void VolumeView::setShowsVolumeSlider(bool on) {
  showsVolumeSlider_ = on;
  slider_->setHidden(!on);
}

}  // namespace media
