#include "oldgen/screens/preview/KMWebPlayerViewController.h"

#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/store/DataStoreCore.h"
#include "oldgen/store/KMData.h"
#include "platform/uikit/NavigationController.h"

std::shared_ptr<ui::Button> KMWebPlayerViewController::makeBackButton() {
  return KMData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      std::nullopt, loadBundleImageForScale("white_back"), true, sharedAs<WebPlayerScreen>(),
      &WebPlayerScreen::backOriginalController, 0, "backOriginalController:");
}

void KMWebPlayerViewController::styleStack(ui::NavigationController& stack) {
  // The new store's OEM configuration names the colour in both generations.
  const ns::Value v = DataStoreCore::newGeneration().OEMConfig().get("KAppMainColor");
  const std::optional<std::string> text = v.isString() ? std::optional<std::string>(v.string()) : std::nullopt;
  stack.navigationBar()->setTintColor(colorFromOEMString(text).value_or(
      ui::Color::colorWithRed_green_blue_alpha(221 / 255.0, 51 / 255.0, 51 / 255.0, 1)));
}
