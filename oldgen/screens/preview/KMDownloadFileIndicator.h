// The old document-detail area's download indicator: a file picture, a title
// and a progress slider the user cannot move.
#pragma once

#include <memory>
#include <string>

#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Slider.h"
#include "platform/uikit/View.h"

class KMDownloadFileIndicator : public ui::View {
 public:
  static constexpr double kWidth = 240;
  static constexpr double kHeight = 120;

  KMDownloadFileIndicator();
  static std::shared_ptr<KMDownloadFileIndicator> init() { return std::make_shared<KMDownloadFileIndicator>(); }
  std::string className() const override { return "KMDownloadFileIndicator"; }

  void setProgress(float progress) { progressSlider_->setValue(progress); }
  void setTitle(const std::string& title) { titleLabel_->setText(title); }

  std::shared_ptr<ui::ImageView> fileImageView() const { return fileImageView_; }
  std::shared_ptr<ui::Label> titleLabel() const { return titleLabel_; }
  std::shared_ptr<ui::Slider> progressSlider() const { return progressSlider_; }

 private:
  std::shared_ptr<ui::ImageView> fileImageView_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Slider> progressSlider_;
};
