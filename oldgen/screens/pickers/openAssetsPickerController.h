// The old generation's album picker: a navigation controller over the album
// list; an album opens its asset grid, whose upload button hands the
// selected assets to the delegate and closes the picker.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "platform/photos/AssetsLibrary.h"
#include "platform/uikit/NavigationController.h"

class openAssetsPickerController;

class openAssetsPickerControllerDelegate {
 public:
  virtual ~openAssetsPickerControllerDelegate() = default;
  // The selected assets in the order the grid reports them.
  virtual void assetsPickerController_didFinishPickingAssets(openAssetsPickerController& picker,
                                                             const std::vector<ph::LibraryAssetPtr>& assets) = 0;
  // Optional: sent on the album list's cancel, before the picker closes.
  virtual bool respondsToAssetsPickerControllerDidCancel() const { return false; }
  virtual void assetsPickerControllerDidCancel(openAssetsPickerController& picker) { (void)picker; }
};

using AssetsFilter = ph::AssetsFilter;

class openAssetsPickerController : public ui::NavigationController {
 public:
  // A picker over a new album list.
  openAssetsPickerController();
  std::string className() const override { return "openAssetsPickerController"; }

  // How many items taps may select (no limit by default).
  std::int64_t maximumNumberOfSelection() const { return maximumNumberOfSelection_; }
  void setMaximumNumberOfSelection(std::int64_t most) { maximumNumberOfSelection_ = most; }
  AssetsFilter assetsFilter() const { return assetsFilter_; }
  void setAssetsFilter(AssetsFilter filter) { assetsFilter_ = filter; }
  bool showsCancelButton() const { return showsCancelButton_; }
  void setShowsCancelButton(bool v) { showsCancelButton_ = v; }
  std::shared_ptr<openAssetsPickerControllerDelegate> assetsPickerDelegate() const { return delegate_.lock(); }
  void setAssetsPickerDelegate(std::weak_ptr<openAssetsPickerControllerDelegate> delegate) {
    delegate_ = std::move(delegate);
  }

  // The grid's upload: the selection goes to the delegate, every item of it
  // ("全选" is not held to the maximum), then the picker goes.
  void finishPickingAssets(const std::vector<ph::LibraryAssetPtr>& assets);
  // The screen that presented the picker takes it away, animated.
  void dismissPicker();

 private:
  std::int64_t maximumNumberOfSelection_ = std::numeric_limits<std::int64_t>::max();
  AssetsFilter assetsFilter_ = AssetsFilter::AllAssets;
  bool showsCancelButton_ = true;
  std::weak_ptr<openAssetsPickerControllerDelegate> delegate_;
};
