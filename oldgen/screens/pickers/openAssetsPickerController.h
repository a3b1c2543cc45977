// The old generation's album picker: the photos and videos the user picks
// from the device's library go to its delegate, in the order picked.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/photos/AssetsLibrary.h"
#include "platform/uikit/NavigationController.h"

class openAssetsPickerController;

class openAssetsPickerControllerDelegate {
 public:
  virtual ~openAssetsPickerControllerDelegate() = default;
  virtual void assetsPickerController_didFinishPickingAssets(openAssetsPickerController& picker,
                                                             const std::vector<ph::LibraryAssetPtr>& assets) = 0;
};

// What the picker lists.
enum class AssetsFilter { AllPhotos, AllVideos, AllAssets };

class openAssetsPickerController : public ui::NavigationController {
 public:
  std::string className() const override { return "openAssetsPickerController"; }

  std::int64_t maximumNumberOfSelection() const { return maximumNumberOfSelection_; }
  void setMaximumNumberOfSelection(std::int64_t most) { maximumNumberOfSelection_ = most; }
  AssetsFilter assetsFilter() const { return assetsFilter_; }
  void setAssetsFilter(AssetsFilter filter) { assetsFilter_ = filter; }
  std::shared_ptr<openAssetsPickerControllerDelegate> assetsPickerDelegate() const { return delegate_.lock(); }
  void setAssetsPickerDelegate(std::weak_ptr<openAssetsPickerControllerDelegate> delegate) {
    delegate_ = std::move(delegate);
  }

  // The user's "done": the picked assets (beyond the most allowed, the
  // first ones) go to the delegate.
  void finishPickingAssets(std::vector<ph::LibraryAssetPtr> assets);

 private:
  std::int64_t maximumNumberOfSelection_ = 0;
  AssetsFilter assetsFilter_ = AssetsFilter::AllPhotos;
  std::weak_ptr<openAssetsPickerControllerDelegate> delegate_;
};
