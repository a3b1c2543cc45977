#include "oldgen/screens/preview/KMDownloadFileIndicator.h"

#include "common/ScreenPicturesAndColours.h"
#include "platform/uikit/Font.h"

KMDownloadFileIndicator::KMDownloadFileIndicator() : ui::View(ui::RectMake(0, 0, kWidth, kHeight)) {
  setBackgroundColor(ui::Color::clearColor());
  fileImageView_ = ui::ImageView::create(ui::RectMake((kWidth - 64) / 2, 0, 64, 64));
  fileImageView_->setImage(scaledBundleImage("file_other_big"));
  addSubview(fileImageView_);
  titleLabel_ = ui::Label::create(ui::RectMake(0, 70, kWidth, 24));
  titleLabel_->setTextAlignment(ui::TextAlignment::Center);
  titleLabel_->setFont(ui::Font::systemFontOfSize(15));
  titleLabel_->setTextColor(ui::Color::blackColor());
  addSubview(titleLabel_);
  progressSlider_ = ui::Slider::create(ui::RectMake(20, 100, kWidth - 40, 16));
  progressSlider_->setMinimumValue(0);
  progressSlider_->setMaximumValue(1);
  progressSlider_->setValue(0);
  progressSlider_->setUserInteractionEnabled(false);
  addSubview(progressSlider_);
}
