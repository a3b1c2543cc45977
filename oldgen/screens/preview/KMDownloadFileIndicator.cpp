/*
 * Builds a clear view with a centred text and a knobless bar, then passes later progress and title
 * changes on to them.
 */
#include "oldgen/screens/preview/KMDownloadFileIndicator.h"

#include "oldgen/store/KMData.h"

std::shared_ptr<KMDownloadFileIndicator> KMDownloadFileIndicator::initWithFrame(ui::Rect frame) {
  auto view = std::make_shared<KMDownloadFileIndicator>(frame);
  view->slider_ = std::make_shared<ui::Slider>(ui::RectMake(0, 0, 200, 30));
  // An empty thumb: a bar without a knob.
  view->slider_->setThumbImage_forState(std::make_shared<ui::Image>(0, 0, 1, std::vector<std::uint8_t>{}),
                                        ui::ControlState::Normal);
  view->label_ = ui::Label::create(ui::RectMake(0, 0, 200, 20));
  view->label_->setTextAlignment(ui::TextAlignment::Center);
  view->label_->setBackgroundColor(ui::Color::clearColor());
  view->label_->setText(KMData::sharedInstance()->getLocalizableStringForKey_withTable("加载中，请稍等..."));
  // Placed by the centre in the superview's coordinates, as the old view is.
  const ui::Point c = view->center();
  // With the zero frame the centre is 0,0: the label's centre lands at -54 and covers -64 to -44,
  // the slider's at -29 and covers -44 to -14, so the two touch without overlapping.
  view->label_->setCenter(ui::Point{c.x, c.y + 10 - 64});
  view->slider_->setCenter(ui::Point{c.x, c.y + 20 + 15 - 64});
  view->addSubview(view->slider_);
  view->addSubview(view->label_);
  view->setBackgroundColor(ui::Color::clearColor());
  return view;
}

// The slider and label are made in initWithFrame; a view built by the constructor alone has
// neither until they are set.
void KMDownloadFileIndicator::setProgress(float progress) {
  slider_->setValue(progress);
  setNeedsDisplay();
}

void KMDownloadFileIndicator::setTitle(const std::string& title) {
  label_->setText(title);
  setNeedsDisplay();
}
