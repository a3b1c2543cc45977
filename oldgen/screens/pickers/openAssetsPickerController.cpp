#include "oldgen/screens/pickers/openAssetsPickerController.h"

void openAssetsPickerController::finishPickingAssets(std::vector<ph::LibraryAssetPtr> assets) {
  if (maximumNumberOfSelection_ > 0 && assets.size() > static_cast<std::size_t>(maximumNumberOfSelection_))
    assets.resize(static_cast<std::size_t>(maximumNumberOfSelection_));
  if (auto delegate = assetsPickerDelegate()) delegate->assetsPickerController_didFinishPickingAssets(*this, assets);
}
