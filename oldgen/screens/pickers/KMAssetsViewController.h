// The album picker's asset grid for one group: square thumbnails, several
// may be selected (all or none at once), and the upload button hands the
// selection to the picker's delegate and closes the picker. It opens
// scrolled to the group's last item.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/photos/AssetsLibrary.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/CollectionView.h"
#include "platform/uikit/ViewController.h"

class KMNavigationBar;
class openAssetsPickerController;

class KMAssetsViewController : public ui::ViewController,
                               public ui::CollectionViewDataSource,
                               public ui::CollectionViewDelegate {
 public:
  KMAssetsViewController() = default;
  std::string className() const override { return "KMAssetsViewController"; }

  ph::AssetsGroupPtr assetsGroup() const { return assetsGroup_; }
  void setAssetsGroup(ph::AssetsGroupPtr group) { assetsGroup_ = std::move(group); }
  const std::vector<ph::LibraryAssetPtr>& assets() const { return assets_; }
  std::int64_t numberOfPhotos() const { return numberOfPhotos_; }
  std::int64_t numberOfVideos() const { return numberOfVideos_; }
  std::int64_t numberOfOthers() const { return numberOfOthers_; }
  bool alreadyChooseAll() const { return alreadyChooseAll_; }
  std::shared_ptr<ui::CollectionView> collectionView() const { return collectionView_; }
  std::shared_ptr<KMNavigationBar> navigationBar() const { return navigationBar_; }
  std::shared_ptr<ui::Button> selectAllButton() const { return selectAllButton_; }
  std::shared_ptr<ui::Button> selectNotAllButton() const { return selectNotAllButton_; }
  std::shared_ptr<ui::Button> uploadBtn() const { return uploadBtn_; }
  std::shared_ptr<ui::View> buttomView() const { return buttomView_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidLayoutSubviews() override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;

  void backOriginalController_();
  // Both right buttons: every item (past the maximum too), or none when all are selected.
  void chooseAll();
  void finishPickingAssets_();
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
  std::shared_ptr<openAssetsPickerController> picker() const;
  void setupButtons();
  void setupViews();
  void setToolBar();
  void setupAssets();
  void showGroupName();
  void showTitle(const std::string& text);
  void scrollToLastItem(bool animated);

  ph::AssetsGroupPtr assetsGroup_;
  std::vector<ph::LibraryAssetPtr> assets_;
  std::int64_t numberOfPhotos_ = 0;
  std::int64_t numberOfVideos_ = 0;
  std::int64_t numberOfOthers_ = 0;
  bool alreadyChooseAll_ = false;
  bool shouldScrollToBottom_ = true;
  std::shared_ptr<ui::CollectionView> collectionView_;
  std::shared_ptr<KMNavigationBar> navigationBar_;
  std::shared_ptr<ui::Button> selectAllButton_;
  std::shared_ptr<ui::Button> selectNotAllButton_;
  std::shared_ptr<ui::Button> uploadBtn_;
  std::shared_ptr<ui::View> buttomView_;
};
