// The picker's asset grid for one album: square thumbnails, several may be
// selected (all or none at once), and the upload button hands the selection
// to the picker's delegate. It opens scrolled to the album's last item.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "PXDController/PXD_CommomModule/PXD_AssetsPickerModule/PXDPhotoGroup.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/CollectionView.h"
#include "platform/uikit/ViewController.h"

class PXDNavigationBar;
class PXDopenAssetsPickerController;

class PXDAssetsViewController : public ui::ViewController,
                                public ui::CollectionViewDataSource,
                                public ui::CollectionViewDelegate {
 public:
  PXDAssetsViewController() = default;
  std::string className() const override { return "PXDAssetsViewController"; }

  std::shared_ptr<PXDPhotoGroup> group() const { return group_; }
  void setGroup(std::shared_ptr<PXDPhotoGroup> group) { group_ = std::move(group); }
  const std::vector<std::shared_ptr<PXDPhoto>>& assets() const { return assets_; }
  std::int64_t numberOfPhotos() const { return numberOfPhotos_; }
  std::int64_t numberOfVideos() const { return numberOfVideos_; }
  std::int64_t numberOfOthers() const { return numberOfOthers_; }
  bool alreadyChooseAll() const { return alreadyChooseAll_; }
  bool shouldScrollToBottom() const { return shouldScrollToBottom_; }
  std::shared_ptr<ui::CollectionView> collectionView() const { return collectionView_; }
  std::shared_ptr<PXDNavigationBar> navigationBar() const { return navigationBar_; }
  std::shared_ptr<ui::Button> selectAllButton() const { return selectAllButton_; }
  std::shared_ptr<ui::Button> selectNotAllButton() const { return selectNotAllButton_; }
  std::shared_ptr<ui::Button> uploadBtn() const { return uploadBtn_; }
  std::shared_ptr<ui::View> buttomView() const { return buttomView_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidLayoutSubviews() override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;

  // The back button: pops the grid.
  void backOriginalController_();
  // Both select buttons: every item, or none when all are selected.
  void chooseAll();
  // The upload button: the selected assets go to the picker's delegate.
  void finishPickingAssets_();
  // The title, the select button and the upload button after a change.
  void setTitleWithSelectedIndexPaths(const std::vector<ui::IndexPath>& indexPaths);

  std::int64_t collectionView_numberOfItemsInSection(ui::CollectionView& collectionView, std::int64_t section) override;
  std::shared_ptr<ui::CollectionViewCell> collectionView_cellForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                                const ui::IndexPath& indexPath) override;
  std::shared_ptr<ui::CollectionReusableView> collectionView_viewForSupplementaryElementOfKind_atIndexPath(
      ui::CollectionView& collectionView, const std::string& kind, const ui::IndexPath& indexPath) override;
  bool collectionView_shouldSelectItemAtIndexPath(ui::CollectionView& collectionView, const ui::IndexPath& p) override;
  void collectionView_didSelectItemAtIndexPath(ui::CollectionView& collectionView, const ui::IndexPath& p) override;
  void collectionView_didDeselectItemAtIndexPath(ui::CollectionView& collectionView, const ui::IndexPath& p) override;

 private:
  std::shared_ptr<PXDopenAssetsPickerController> picker() const;
  void setupButtons();
  void setupViews();
  void setToolBar();
  void setupAssets();
  void showTitle(const std::string& text);
  void scrollToLastItem(bool animated);

  std::shared_ptr<PXDPhotoGroup> group_;
  std::vector<std::shared_ptr<PXDPhoto>> assets_;
  std::int64_t numberOfPhotos_ = 0;
  std::int64_t numberOfVideos_ = 0;
  std::int64_t numberOfOthers_ = 0;
  bool alreadyChooseAll_ = false;
  bool shouldScrollToBottom_ = true;
  std::shared_ptr<ui::CollectionView> collectionView_;
  std::shared_ptr<PXDNavigationBar> navigationBar_;
  std::shared_ptr<ui::Button> selectAllButton_;
  std::shared_ptr<ui::Button> selectNotAllButton_;
  std::shared_ptr<ui::Button> uploadBtn_;
  std::shared_ptr<ui::View> buttomView_;
};
