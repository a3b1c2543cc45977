/*
 * Hosts the album list as the root of a navigation stack and lets other code close the picker by
 * posting a notification. The observer is added when the view loads and removed on destruction.
 * The instance must be owned by a shared_ptr, as init() arranges, because viewDidLoad calls
 * shared_from_this.
 */
#include "PXDController/PXD_CommomModule/PXD_AssetsPickerModule/PXDopenAssetsPickerController.h"

#include "PXDController/PXD_CommomModule/PXD_AssetsPickerModule/PXDAssetsGroupViewController.h"
#include "platform/foundation/NotificationCenter.h"

PXDopenAssetsPickerController::PXDopenAssetsPickerController()
    : ui::NavigationController(std::make_shared<PXDAssetsGroupViewController>()) {}

PXDopenAssetsPickerController::~PXDopenAssetsPickerController() {
  // Passes the raw pointer because shared_from_this no longer works during destruction.
  ns::NotificationCenter::defaultCenter()->removeObserver(this, "NOTI_DISMISS_PXDopenAssetsPickerController");
}

std::shared_ptr<PXDopenAssetsPickerController> PXDopenAssetsPickerController::init() {
  return std::make_shared<PXDopenAssetsPickerController>();
}

void PXDopenAssetsPickerController::viewDidLoad() {
  ui::NavigationController::viewDidLoad();
  auto self = std::static_pointer_cast<PXDopenAssetsPickerController>(shared_from_this());
  // The block holds a weak reference, so a stored block does not keep the picker alive and a late
  // notification does nothing.
  std::weak_ptr<PXDopenAssetsPickerController> weak = self;
  ns::NotificationCenter::defaultCenter()->addObserver(self, "NOTI_DISMISS_PXDopenAssetsPickerController",
                                                       [weak](const ns::Notification&) {
                                                         if (auto picker = weak.lock()) picker->disMiss();
                                                       });
}

// Closes without animation and without calling the delegate, unlike the list's cancel button. Does
// nothing when the picker is not presented.
void PXDopenAssetsPickerController::disMiss() {
  if (auto presenter = presentingViewController()) presenter->dismissViewControllerAnimated_completion(false, nullptr);
}
