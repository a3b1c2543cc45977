// The waiting text with a progress bar directly below it, shown while a
// document downloads before it is shown. Its owner moves it; the two lines
// stand above the view's centre as it was when the view was made, outside
// its bounds for the zero frame the owner uses.
#pragma once

#include <memory>

#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Slider.h"
#include "platform/uikit/View.h"

class KMDownloadFileIndicator : public ui::View {
 public:
  static std::shared_ptr<KMDownloadFileIndicator> initWithFrame(ui::Rect frame);
  // The zero frame the background view places by its centre.
  static std::shared_ptr<KMDownloadFileIndicator> init() { return initWithFrame({}); }
  explicit KMDownloadFileIndicator(ui::Rect frame) : ui::View(frame) {}
  std::string className() const override { return "KMDownloadFileIndicator"; }

  std::shared_ptr<ui::Slider> slider() const { return slider_; }
  void setSlider(std::shared_ptr<ui::Slider> v) { slider_ = std::move(v); }
  std::shared_ptr<ui::Label> label() const { return label_; }
  void setLabel(std::shared_ptr<ui::Label> v) { label_ = std::move(v); }
  // Never filled by the view itself.
  std::shared_ptr<ui::ImageView> imgFile() const { return imgFile_; }
  void setImgFile(std::shared_ptr<ui::ImageView> v) { imgFile_ = std::move(v); }

  void setProgress(float progress);
  void setTitle(const std::string& title);

 private:
  std::shared_ptr<ui::Slider> slider_;
  std::shared_ptr<ui::Label> label_;
  std::shared_ptr<ui::ImageView> imgFile_;
};
