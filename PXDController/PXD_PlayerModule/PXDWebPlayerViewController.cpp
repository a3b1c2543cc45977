/*
 * Builds the web player's back button from the white_back picture, without a title, and sends its
 * taps to the shared screen's backOriginalController.
 */
#include "PXDController/PXD_PlayerModule/PXDWebPlayerViewController.h"

#include "common/helpers/ScreenPicturesAndColours.h"
#include "newgen/store/PXDData.h"

std::shared_ptr<ui::Button> PXDWebPlayerViewController::makeBackButton() {
  return PXDData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      std::nullopt, scaledBundleImage("white_back"), true, sharedAs<WebPlayerScreen>(),
      &WebPlayerScreen::backOriginalController, 0, "backOriginalController:");
}
