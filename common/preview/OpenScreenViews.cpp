#include "common/preview/OpenScreenViews.h"

#include "common/views/AlertLook.h"
#include "common/views/PXDNavigationBar.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/model/FolderStructEntities.h"
#include "common/views/openSplitViewController.h"
#include "common/preview/GalleryStrip.h"
#include "platform/foundation/Bundle.h"
#include "platform/quicklook/PreviewController.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/Slider.h"

namespace openscreen {

std::shared_ptr<ql::PreviewController> makePreviewer(ui::Rect frame,
                                                     std::weak_ptr<ql::PreviewControllerDelegate> delegate,
                                                     std::weak_ptr<ql::PreviewControllerDataSource> dataSource) {
  auto previewer = std::make_shared<ql::PreviewController>();
  previewer->view()->setFrame(frame);
  previewer->view()->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth | ui::AutoresizingMask::FlexibleHeight |
                                         ui::AutoresizingMask::FlexibleTopMargin);
  previewer->setDelegate(std::move(delegate));
  previewer->setDataSource(std::move(dataSource));
  return previewer;
}

void followSplit(NavigationBarCore* bar, std::weak_ptr<openSplitScreenChangeCollapsedDelegate> screen) {
  auto split = openSplitViewController::shown();
  if (!split) return;
  split->setScreenDelegate({});
  split->setScreenDelegate(std::move(screen));
  if (bar) bar->setLeftBarButtonItems({split->collapseBarButton()});
}

bool followDeviceTurn(NavigationBarCore* bar, ql::PreviewController* previewer, ui::Size viewSize) {
  const bool upright = ui::Device::currentDevice().orientation() == ui::DeviceOrientation::Portrait;
  if (bar) bar->setHidden(!upright);
  if (!previewer) return upright;
  const ui::Size screen = ui::Screen::mainScreen().bounds().size;
  previewer->view()->setFrame(upright ? ui::RectMake(0, 64, screen.width, screen.height - 64)
                                      : ui::RectMake(0, 0, viewSize.width, viewSize.height));
  previewer->reloadData();
  return upright;
}

OtherAppPanel makeOtherAppPanel(double barBottom, ui::Rect viewBounds, const Localize& localize) {
  const double T = barBottom;
  const double W = viewBounds.width();
  const double H = viewBounds.height();
  const ui::Size screen = ui::Screen::mainScreen().bounds().size;
  auto panel = ui::View::create(ui::RectMake(0, T, screen.width, screen.height - T));
  panel->setBackgroundColor(ui::Color::whiteColor());
  auto icon = ui::ImageView::create(ui::RectMake(W / 2 - 40, H / 2 - 120 - T, 80, 80));
  icon->setImage(scaledBundleImage("other_normal"));
  icon->layer().cornerRadius = 5;
  icon->setContentMode(ui::ContentMode::ScaleAspectFill);
  panel->addSubview(icon);
  auto label = alertlook::createLabel(ui::RectMake(0, H / 2 - 20 - T, W, 40), localize("无法以默认方式打开此文件"),
                         ui::TextAlignment::Center, ui::Color::lightGrayColor());
  label->setFont(ui::Font::systemFontOfSize(17));
  panel->addSubview(label);
  auto button = ui::Button::buttonWithType(ui::ButtonType::System);
  button->setFrame(ui::RectMake(W / 2 - 100, H / 2 + 60 - T, 200, 45));
  button->setTitle_forState(localize("选择其他方式打开"), ui::ControlState::Normal);
  button->setTitleColor_forState(ui::Color::blackColor(), ui::ControlState::Normal);
  button->setUserInteractionEnabled(true);
  if (auto titleLabel = button->titleLabel()) titleLabel->setFont(ui::Font::systemFontOfSize(18));
  button->layer().cornerRadius = 5;
  button->layer().borderWidth = 1;
  button->layer().borderColor = PXDMainColor();
  panel->addSubview(button);
  return {panel, button};
}

std::shared_ptr<ui::Slider> makeDownloadSlider(ui::Rect frame, const DocRelation* relation) {
  auto slider = std::make_shared<ui::Slider>(frame);
  slider->setThumbImage_forState(std::make_shared<ui::Image>(0, 0, 1, std::vector<std::uint8_t>{}),
                                 ui::ControlState::Normal);
  auto download = relation ? relation->docDownload() : nullptr;
  const double stored = download ? download->progress().value_or(0) : 0;
  if (stored > 0) slider->setValue(static_cast<float>(stored));
  return slider;
}

std::optional<ns::URL> placeholderItemURL() {
  auto bundle = ns::Bundle::mainBundle();
  auto blank = bundle ? bundle->pathForResource_ofType("defaultWhite", "png") : std::nullopt;
  if (!blank) return std::nullopt;
  return ns::URL::fileURLWithPath(*blank);
}

void relayoutBar(NavigationBarCore& bar, bool collapsed, const std::shared_ptr<ui::Button>& closeButton,
                 const std::string& name) {
  // A phone has no master column: its bar takes the whole width.
  gallery::relayoutBarForCollapse(bar, collapsed || !ui::isPad(), closeButton,
                                  [&bar, &name] { bar.setNavigatioBarTitle(name); });
}

}  // namespace openscreen
