#include "oldgen/screens/preview/yvDetailNavBackgroundView.h"

#include "common/helpers/ScreenPicturesAndColours.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Screen.h"

namespace {

constexpr const char* kPadBackgroundImage = "preview_bg";
constexpr const char* kTallPhoneBackgroundImage = "preview_bg_iphone5";
constexpr const char* kPhoneBackgroundImage = "preview_bg_iphone4";

}  // namespace

std::string yvDetailNavBackgroundView::backgroundImageName() {
  if (ui::isPad()) return kPadBackgroundImage;
  return ui::Screen::mainScreen().bounds().height() == 568 ? kTallPhoneBackgroundImage : kPhoneBackgroundImage;
}

std::shared_ptr<yvDetailNavBackgroundView> yvDetailNavBackgroundView::initWithFrame(ui::Rect frame) {
  auto view = std::make_shared<yvDetailNavBackgroundView>(frame);
  auto background = ui::ImageView::create(ui::RectMake(0, 0, frame.width(), frame.height()));
  background->setImage(scaledBundleImage(backgroundImageName()));
  view->background_ = background;
  view->addSubview(background);
  view->setDownloadFileIndicator(KMDownloadFileIndicator::init());
  return view;
}

void yvDetailNavBackgroundView::setFrame(ui::Rect frame) {
  ui::View::setFrame(frame);
  if (auto indicator = downloadFileIndicator())
    indicator->setCenter(ui::Point{this->frame().midX(), this->frame().height() * 3 * 0.25});
}

std::shared_ptr<KMDownloadFileIndicator> yvDetailNavBackgroundView::downloadFileIndicator() const {
  std::lock_guard lock(indicatorMutex_);
  return downloadFileIndicator_;
}

void yvDetailNavBackgroundView::setDownloadFileIndicator(std::shared_ptr<KMDownloadFileIndicator> indicator) {
  std::lock_guard lock(indicatorMutex_);
  downloadFileIndicator_ = std::move(indicator);
}
