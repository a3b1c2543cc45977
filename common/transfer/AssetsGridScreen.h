// The album picker's asset grid as both generations have it: square
// thumbnails below the screen's own bar, several selectable (all or none at
// once, taps held to the picker's maximum), the selection's title, and the
// upload strip at the foot. Each generation's grid supplies its assets and
// their kinds, its bar, texts and cells, the picker's maximum and what the
// upload button hands over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/transfer/AssetsPickerGrid.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/CollectionView.h"
#include "platform/uikit/ViewController.h"

class NavigationBarCore;

class AssetsGridScreen : public ui::ViewController,
                         public ui::CollectionViewDataSource,
                         public ui::CollectionViewDelegate {
 public:
  std::int64_t numberOfPhotos() const { return numberOfPhotos_; }
  std::int64_t numberOfVideos() const { return numberOfVideos_; }
  std::int64_t numberOfOthers() const { return numberOfOthers_; }
  bool alreadyChooseAll() const { return alreadyChooseAll_; }
  bool shouldScrollToBottom() const { return shouldScrollToBottom_; }
  std::shared_ptr<ui::CollectionView> collectionView() const { return collectionView_; }
  std::shared_ptr<ui::Button> selectAllButton() const { return selectAllButton_; }
  std::shared_ptr<ui::Button> selectNotAllButton() const { return selectNotAllButton_; }
  std::shared_ptr<ui::Button> uploadBtn() const { return uploadBtn_; }
  std::shared_ptr<ui::View> buttomView() const { return buttomView_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;

  // The back button: pops the grid.
  void backOriginalController_();
  // Both right buttons: every item (past the maximum too), or none when all
  // are selected.
  void chooseAll();
  // The upload button.
  virtual void finishPickingAssets_() = 0;
  // The title, the select button and the upload button after a change.
  void setTitleWithSelectedIndexPaths(const std::vector<ui::IndexPath>& indexPaths);

  std::int64_t collectionView_numberOfItemsInSection(ui::CollectionView& collectionView, std::int64_t section) override;
  bool collectionView_shouldSelectItemAtIndexPath(ui::CollectionView& collectionView, const ui::IndexPath& p) override;
  void collectionView_didSelectItemAtIndexPath(ui::CollectionView& collectionView, const ui::IndexPath& p) override;
  void collectionView_didDeselectItemAtIndexPath(ui::CollectionView& collectionView, const ui::IndexPath& p) override;

 protected:
  // ---- what each generation supplies
  virtual std::size_t itemCount() const = 0;
  virtual assetspicker::AssetKind kindAt(std::size_t index) const = 0;
  virtual std::string gridText(std::string_view key) const = 0;
  // The grid's own bar, made by setupButtons.
  virtual std::shared_ptr<NavigationBarCore> gridBar() const = 0;
  virtual double gridBarHeight() const = 0;
  // Makes the bar (the stack's own hidden) and calls addGridButtons.
  virtual void setupButtons() = 0;
  // The cell and footer classes.
  virtual void registerGridClasses(ui::CollectionView& grid) = 0;
  virtual void showTitle(const std::string& text) = 0;
  virtual void showAlbumName() = 0;
  virtual std::int64_t maximumNumberOfSelection() const = 0;
  // The assets and their counts read again, nothing selected.
  virtual void setupAssets() = 0;

  // ---- shared steps
  // The back button and both select buttons on the bar, "全选" shown.
  void addGridButtons(NavigationBarCore& bar);
  void scrollToLastItem(bool animated);

  std::int64_t numberOfPhotos_ = 0;
  std::int64_t numberOfVideos_ = 0;
  std::int64_t numberOfOthers_ = 0;
  bool alreadyChooseAll_ = false;
  bool shouldScrollToBottom_ = true;
  std::shared_ptr<ui::CollectionView> collectionView_;
  std::shared_ptr<ui::Button> selectAllButton_;
  std::shared_ptr<ui::Button> selectNotAllButton_;
  std::shared_ptr<ui::Button> uploadBtn_;
  std::shared_ptr<ui::View> buttomView_;

 private:
  void setToolBar();
};
