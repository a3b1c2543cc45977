/*
 * Builds the page shown during launch. loadView supplies a minimal view, and viewDidLoad either
 * lays a screen-sized picture on it or replaces it with a view described by a bundled property
 * list.
 */
#include "shell/LaunchPlaceholder.h"

#include <cmath>
#include <cstdio>

#include "common/helpers/PackageConfig.h"
#include "common/helpers/UIColor+ColorChange.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/PropertyList.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/Screen.h"

namespace {

constexpr const char* kInterfaceFileName = "TempMainView";

std::shared_ptr<ui::ImageView> fullScreenImageView(ui::Rect bounds) {
  return ui::ImageView::create(ui::RectMake(0, 0, bounds.width(), bounds.height()));
}

// The first object of the interface file, or a white page.
std::shared_ptr<ui::View> viewOfInterfaceFile() {
  ui::Rect bounds = ui::Screen::mainScreen().bounds();
  auto view = ui::View::create(bounds);
  view->setBackgroundColor(ui::Color::whiteColor());
  auto bundle = ns::Bundle::mainBundle();
  auto path = bundle ? bundle->pathForResource_ofType(kInterfaceFileName, "plist") : std::nullopt;
  auto objects = path ? ns::arrayWithContentsOfFile(*path) : std::nullopt;
  // The order of these tests matters: the first element is read only once the array is known to
  // exist and not be empty. A failed test returns the plain white view.
  if (!objects || objects->empty() || !(*objects)[0].isDictionary()) return view;
  const ns::Dictionary& description = (*objects)[0].dictionary();
  // Colour and picture are independent: a colour that is not text keeps the white background, and
  // the picture is still tried.
  if (const ns::Value& color = description.get("backgroundColor"); color.isString())
    view->setBackgroundColor(colorWithHexString(color.string()));
  if (const ns::Value& name = description.get("image"); name.isString()) {
    if (auto image = ui::Image::imageNamed(name.string())) {
      auto imageView = fullScreenImageView(bounds);
      // Lets the picture follow later size changes of its parent; aspect fill then crops the
      // overflow instead of distorting it.
      imageView->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth | ui::AutoresizingMask::FlexibleHeight);
      imageView->setContentMode(ui::ContentMode::ScaleAspectFill);
      imageView->setImage(image);
      view->addSubview(imageView);
    }
  }
  return view;
}

}  // namespace

void LaunchPlaceholderViewController::loadView() { setView(ui::View::create(ui::RectMake(0, 0, 1, 1))); }

void LaunchPlaceholderViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::whiteColor());
  ui::Rect bounds = ui::Screen::mainScreen().bounds();
  if (isCloudEdition()) {
    auto imageView = fullScreenImageView(bounds);
    imageView->setImage(ui::Image::imageNamed("PXC" + launchImageName()));
    view()->addSubview(imageView);
  } else {
    setView(viewOfInterfaceFile());
  }
}

std::string LaunchPlaceholderViewController::launchImageName() {
  ui::Screen& screen = ui::Screen::mainScreen();
  ui::Rect bounds = screen.bounds();
  char name[64];
  // Points lose their fraction before scaling, so 375 by 667 at scale 2 gives "Launch_750-1334",
  // while a width of 414.7 at scale 3 counts as 414 and gives 1242, not 1244.
  std::snprintf(name, sizeof name, "Launch_%.0f-%.0f", std::trunc(bounds.width()) * screen.scale(),
                std::trunc(bounds.height()) * screen.scale());
  return name;
}
