// The album picker's asset grid for one group: square thumbnails, several
// may be selected (all or none at once), and the upload button hands the
// selection to the picker's delegate and closes the picker. It opens
// scrolled to the group's last item.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "common/transfer/AssetsGridScreen.h"
#include "platform/photos/AssetsLibrary.h"

class KMNavigationBar;
class openAssetsPickerController;

class KMAssetsViewController : public AssetsGridScreen {
 public:
  KMAssetsViewController() = default;
  std::string className() const override { return "KMAssetsViewController"; }

  ph::AssetsGroupPtr assetsGroup() const { return assetsGroup_; }
  void setAssetsGroup(ph::AssetsGroupPtr group) { assetsGroup_ = std::move(group); }
  const std::vector<ph::LibraryAssetPtr>& assets() const { return assets_; }
  std::shared_ptr<KMNavigationBar> navigationBar() const { return navigationBar_; }

  void viewDidLayoutSubviews() override;

  // The upload button: the strip goes, the selected assets go to the picker.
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
  std::shared_ptr<openAssetsPickerController> picker() const;

  ph::AssetsGroupPtr assetsGroup_;
  std::vector<ph::LibraryAssetPtr> assets_;
  std::shared_ptr<KMNavigationBar> navigationBar_;
};
