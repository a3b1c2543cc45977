/*
 * Starts the picker on a new album list and ends it by reporting the selection first and then
 * having the presenting screen, when there is one, dismiss it.
 */
#include "oldgen/screens/pickers/openAssetsPickerController.h"

#include "oldgen/screens/pickers/KMAssetsGroupViewController.h"

openAssetsPickerController::openAssetsPickerController()
    : ui::NavigationController(std::make_shared<KMAssetsGroupViewController>()) {}

void openAssetsPickerController::dismissPicker() {
  if (auto presenter = presentingViewController()) presenter->dismissViewControllerAnimated_completion(true, nullptr);
}

void openAssetsPickerController::finishPickingAssets(const std::vector<ph::LibraryAssetPtr>& assets) {
  // The delegate is held weakly, so one that has gone is passed over and the picker still closes.
  if (auto delegate = assetsPickerDelegate()) delegate->assetsPickerController_didFinishPickingAssets(*this, assets);
  dismissPicker();
}
