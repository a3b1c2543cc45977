// A row of the album list: the album's newest item as its poster, its name
// and its number of photos and videos.
#pragma once

#include <memory>
#include <string>

#include "PXDController/PXD_CommomModule/PXD_AssetsPickerModule/PXDPhotoGroup.h"
#include "platform/uikit/TableViewCell.h"

class PXDAssetsGroupViewCell : public ui::TableViewCell {
 public:
  using ui::TableViewCell::TableViewCell;
  std::string className() const override { return "PXDAssetsGroupViewCell"; }

  std::shared_ptr<PXDPhotoGroup> assetsGroup() const { return assetsGroup_; }
  void bind(const std::shared_ptr<PXDPhotoGroup>& group);

 private:
  std::shared_ptr<PXDPhotoGroup> assetsGroup_;
};

// A library picture rewrapped to show `points` high, orientation up.
ui::ImagePtr PXDAssetsPickerImageOfHeight(const ui::ImagePtr& picture, double points);
