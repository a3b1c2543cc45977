// The picker's album list: the camera roll, then the user's albums, each
// listed when it holds photos or videos, as the library was when the list
// loaded. Without access (or without photos and videos) it shows the empty
// placeholder.
#pragma once

#include <memory>
#include <vector>

#include "PXDController/PXD_CommomModule/PXD_AssetsPickerModule/PXDPhotoGroup.h"
#include "common/transfer/AssetsAlbumListScreen.h"

class PXDopenAssetsPickerController;

class PXDAssetsGroupViewController : public AssetsAlbumListScreen {
 public:
  PXDAssetsGroupViewController() = default;
  std::string className() const override { return "PXDAssetsGroupViewController"; }

  // The listed albums, in display order.
  const std::vector<std::shared_ptr<PXDPhotoGroup>>& groups() const { return groups_; }

  void reloadData();
  // The cancel button: tells the delegate when it listens, then closes the picker.
  void dismiss_() override;

  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) override;

 protected:
  std::string listText(std::string_view key) const override;
  std::shared_ptr<ui::NavigationController> pickerStack() const override;
  bool pickerShowsCancelButton() const override;
  void setupGroup() override;
  std::size_t albumCount() const override { return groups_.size(); }
  std::shared_ptr<ui::ViewController> gridForAlbum(std::size_t index) const override;

 private:
  std::shared_ptr<PXDopenAssetsPickerController> picker() const;
  void showNoAssets();

  std::vector<std::shared_ptr<PXDPhotoGroup>> groups_;
};
