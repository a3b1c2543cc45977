// The photo and video picker the document browser uploads from: a
// navigation controller over the album list; an album opens its asset grid,
// whose upload button hands the chosen assets to the delegate (which closes
// the picker). The interface rebuild closes it at once
// ("NOTI_DISMISS_PXDopenAssetsPickerController").
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "platform/photos/PhotoLibrary.h"
#include "platform/uikit/NavigationController.h"

class PXDopenAssetsPickerController;

class PXDopenAssetsPickerControllerDelegate : public ui::NavigationControllerDelegate {
 public:
  // The chosen assets in the grid's order; closing the picker is the
  // receiver's job.
  virtual void assetsPickerController_didFinishPickingAssets(PXDopenAssetsPickerController& picker,
                                                             const std::vector<ph::Asset>& assets) = 0;
  // Optional: sent before the picker closes on the album list's cancel.
  virtual bool respondsToAssetsPickerControllerDidCancel() const { return false; }
  virtual void assetsPickerControllerDidCancel(PXDopenAssetsPickerController& picker) { (void)picker; }
};

class PXDopenAssetsPickerController : public ui::NavigationController {
 public:
  PXDopenAssetsPickerController();
  ~PXDopenAssetsPickerController() override;
  // A picker over a new album list, with the defaults.
  static std::shared_ptr<PXDopenAssetsPickerController> init();
  std::string className() const override { return "PXDopenAssetsPickerController"; }

  std::shared_ptr<PXDopenAssetsPickerControllerDelegate> assetsPickerDelegate() const {
    return assetsPickerDelegate_.lock();
  }
  void setAssetsPickerDelegate(std::weak_ptr<PXDopenAssetsPickerControllerDelegate> d) {
    assetsPickerDelegate_ = std::move(d);
  }
  // How many items the grid lets the user select at once (no limit by default).
  std::int64_t maximumNumberOfSelection() const { return maximumNumberOfSelection_; }
  void setMaximumNumberOfSelection(std::int64_t n) { maximumNumberOfSelection_ = n; }
  bool showsCancelButton() const { return showsCancelButton_; }
  void setShowsCancelButton(bool v) { showsCancelButton_ = v; }

  void viewDidLoad() override;
  // Closes the picker without telling the delegate.
  void disMiss();

 private:
  std::weak_ptr<PXDopenAssetsPickerControllerDelegate> assetsPickerDelegate_;
  std::int64_t maximumNumberOfSelection_ = std::numeric_limits<std::int64_t>::max();
  bool showsCancelButton_ = true;
};
