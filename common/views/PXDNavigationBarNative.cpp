#include "common/views/PXDNavigationBarNative.h"

#include "common/helpers/PXUtility.h"

void NavigationBarNativeCore::dress() {
  setDelegate(std::weak_ptr<ui::NavigationBarDelegate>(sharedAs<NavigationBarNativeCore>()));
  setBarTintColor(ui::Color::whiteColor());
  setTintColor(PXOEMMainColor().value_or(PXDefaultMainColor()));
  setBackgroundColor(ui::Color::whiteColor());
}

std::shared_ptr<PXDNavigationBarNative> PXDNavigationBarNative::initWithFrame(ui::Rect frame) {
  auto bar = std::make_shared<PXDNavigationBarNative>(frame);
  bar->dress();
  return bar;
}

std::shared_ptr<KMNavigationBarNative> KMNavigationBarNative::initWithFrame(ui::Rect frame) {
  auto bar = std::make_shared<KMNavigationBarNative>(frame);
  bar->dress();
  return bar;
}
