// The picker's asset grid for one album: square thumbnails, several may be
// selected (all or none at once), and the upload button hands the selection
// to the picker's delegate. It opens scrolled to the album's last item.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "PXDController/PXD_CommomModule/PXD_AssetsPickerModule/PXDPhotoGroup.h"
#include "common/transfer/AssetsGridScreen.h"

class PXDNavigationBar;
class PXDopenAssetsPickerController;

class PXDAssetsViewController : public AssetsGridScreen {
 public:
  PXDAssetsViewController() = default;
  std::string className() const override { return "PXDAssetsViewController"; }

  std::shared_ptr<PXDPhotoGroup> group() const { return group_; }
  void setGroup(std::shared_ptr<PXDPhotoGroup> group) { group_ = std::move(group); }
  const std::vector<std::shared_ptr<PXDPhoto>>& assets() const { return assets_; }
  std::shared_ptr<PXDNavigationBar> navigationBar() const { return navigationBar_; }

  void viewDidLayoutSubviews() override;

  // The upload button: the selected assets go to the picker's delegate.
  void finishPickingAssets_() override;

  std::shared_ptr<ui::CollectionViewCell> collectionView_cellForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                                const ui::IndexPath& indexPath) override;
  std::shared_ptr<ui::CollectionReusableView> collectionView_viewForSupplementaryElementOfKind_atIndexPath(
      ui::CollectionView& collectionView, const std::string& kind, const ui::IndexPath& indexPath) override;

 protected:
  std::size_t itemCount() const override { return assets_.size(); }
  assetspicker::AssetKind kindAt(std::size_t index) const override;
  std::string gridText(std::string_view key) const override;
  std::shared_ptr<NavigationBarCore> gridBar() const override;
  double gridBarHeight() const override;
  void setupButtons() override;
  void registerGridClasses(ui::CollectionView& grid) override;
  void showTitle(const std::string& text) override;
  void showAlbumName() override;
  std::int64_t maximumNumberOfSelection() const override;
  void setupAssets() override;

 private:
  std::shared_ptr<PXDopenAssetsPickerController> picker() const;

  std::shared_ptr<PXDPhotoGroup> group_;
  std::vector<std::shared_ptr<PXDPhoto>> assets_;
  std::shared_ptr<PXDNavigationBar> navigationBar_;
};
