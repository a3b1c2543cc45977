/*
 * Fills the grid for one album and passes the selected assets to the picker's delegate. setGroup
 * supplies the album; setupAssets then wraps each fetched asset in a PXDPhoto, and from there an
 * item number in the collection view is a position in assets_. The same call stores the photo,
 * video and other counts that the footer displays. Layout, selection state and scrolling come from
 * the AssetsGridScreen base, which reaches this class through the overridden hooks.
 */
#include "PXDController/PXD_CommomModule/PXD_AssetsPickerModule/PXDAssetsViewController.h"

#include "PXDController/PXDScreenHelpers.h"
#include "PXDController/PXD_CommomModule/PXD_AssetsPickerModule/PXDopenAssetsPickerController.h"
#include "PXDController/PXD_CommomModule/PXD_AssetsPickerModule/View/PXDAssetsSupplementaryView.h"
#include "PXDController/PXD_CommomModule/PXD_AssetsPickerModule/View/PXDAssetsViewCell.h"
#include "common/views/PXDNavigationBar.h"
#include "common/helpers/PXDUtil.h"
#include "platform/uikit/Screen.h"

namespace {

constexpr const char* kAssetsCellIdentifier = "AssetsViewCellIdentifier";
constexpr const char* kAssetsFooterIdentifier = "AssetsSupplementaryViewIdentifier";
constexpr double kAssetsStandardBarHeight = 44;

}  // namespace

std::shared_ptr<PXDopenAssetsPickerController> PXDAssetsViewController::picker() const {
  return std::dynamic_pointer_cast<PXDopenAssetsPickerController>(navigationController());
}

std::string PXDAssetsViewController::gridText(std::string_view key) const { return pxdscreen::localized(key); }

// Null until setupButtons has created the bar.
std::shared_ptr<NavigationBarCore> PXDAssetsViewController::gridBar() const { return navigationBar_; }

double PXDAssetsViewController::gridBarHeight() const { return kAssetsStandardBarHeight; }

// Has to run before the first cell or footer is dequeued. The casts in the two dequeuing methods
// rely on these identifiers being tied to these classes.
void PXDAssetsViewController::registerGridClasses(ui::CollectionView& grid) {
  grid.registerClass_forCellWithReuseIdentifier<PXDAssetsViewCell>(kAssetsCellIdentifier);
  grid.registerClass_forSupplementaryViewOfKind_withReuseIdentifier<PXDAssetsSupplementaryView>(
      ui::UICollectionElementKindSectionFooter, kAssetsFooterIdentifier);
}

void PXDAssetsViewController::setupButtons() {
  // The screen draws its own bar inside its view, so the navigation controller's bar is hidden to
  // avoid showing two.
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true);
  navigationBar_ = PXDNavigationBar::initWithWidth(ui::Screen::mainScreen().bounds().size.width);
  view()->addSubview(navigationBar_);
  addGridButtons(*navigationBar_);
}

// Dereferences the bar without a check, so setupButtons must have run before any title is set.
void PXDAssetsViewController::showTitle(const std::string& text) {
  navigationBar_->setTitleView(PXDUtil::customLabel_inNavigationBar(text, navigationBar_));
}

// Without a group the title is empty.
void PXDAssetsViewController::showAlbumName() { showTitle(group_ ? group_->groupName : std::string()); }

// The index is not checked here; it must be below itemCount().
assetspicker::AssetKind PXDAssetsViewController::kindAt(std::size_t index) const {
  switch (assets_[index]->asset.mediaType) {
    case ph::AssetMediaType::Image: return assetspicker::AssetKind::Photo;
    case ph::AssetMediaType::Video: return assetspicker::AssetKind::Video;
    default: return assetspicker::AssetKind::Other;
  }
}

std::int64_t PXDAssetsViewController::maximumNumberOfSelection() const {
  auto owner = picker();
  // Outside a picker there is no configured limit, and the largest 64-bit value stands for
  // unlimited.
  return owner ? owner->maximumNumberOfSelection() : INT64_MAX;
}

void PXDAssetsViewController::setupAssets() {
  // Without a group the counts, title and items stay as they were.
  if (!group_) return;
  numberOfPhotos_ = static_cast<std::int64_t>(group_->imageCount);
  numberOfVideos_ = static_cast<std::int64_t>(group_->videoCount);
  // What remains after photos and videos. A group from the album list with 12 in total, 9 photos
  // and 3 videos gives 0, because its total covers just those two types.
  numberOfOthers_ = static_cast<std::int64_t>(group_->totalCount - group_->imageCount - group_->videoCount);
  // An empty selection resets the title before the items are loaded.
  setTitleWithSelectedIndexPaths({});

  assets_.clear();
  // Keeps the fetch order, which the item numbers depend on. Each asset gets its own PXDPhoto, so
  // the download flag is tracked per item.
  for (const ph::Asset& asset : group_->fetchResult) {
    auto photo = std::make_shared<PXDPhoto>();
    photo->asset = asset;
    assets_.push_back(photo);
  }
  // An empty album has no last item to scroll to, so both steps are skipped.
  if (!assets_.empty()) {
    collectionView_->reloadData();
    scrollToLastItem(true);
  }
}

void PXDAssetsViewController::viewDidLayoutSubviews() {
  ui::ViewController::viewDidLayoutSubviews();
  if (!shouldScrollToBottom_) return;
  // The flag is cleared first so that the jump happens once. Later layout passes, such as after a
  // rotation, then leave the user's scroll position alone.
  shouldScrollToBottom_ = false;
  scrollToLastItem(false);
}

// The assets are handed over in the order the collection view reports its selected paths, which
// need not be the order of tapping. An empty selection still reaches the delegate, as an empty
// vector. Nothing here closes the picker.
void PXDAssetsViewController::finishPickingAssets_() {
  std::vector<ph::Asset> picked;
  for (const ui::IndexPath& p : collectionView_->indexPathsForSelectedItems()) {
    const auto index = static_cast<std::size_t>(p.item());
    // Skips a selected path that lies beyond the current items, which would otherwise read past
    // the end of assets_.
    if (index < assets_.size()) picked.push_back(assets_[index]->asset);
  }
  auto owner = picker();
  if (!owner) return;
  if (auto delegate = owner->assetsPickerDelegate()) delegate->assetsPickerController_didFinishPickingAssets(*owner, picked);
}

std::shared_ptr<ui::CollectionViewCell> PXDAssetsViewController::collectionView_cellForItemAtIndexPath(
    ui::CollectionView& collectionView, const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<PXDAssetsViewCell>(
      collectionView.dequeueReusableCellWithReuseIdentifier_forIndexPath(kAssetsCellIdentifier, indexPath));
  cell->bind(assets_.at(static_cast<std::size_t>(indexPath.item())));
  return cell;
}

std::shared_ptr<ui::CollectionReusableView> PXDAssetsViewController::collectionView_viewForSupplementaryElementOfKind_atIndexPath(
    ui::CollectionView& collectionView, const std::string& kind, const ui::IndexPath& indexPath) {
  auto footer = std::dynamic_pointer_cast<PXDAssetsSupplementaryView>(
      collectionView.dequeueReusableSupplementaryViewOfKind_withReuseIdentifier_forIndexPath(kind, kAssetsFooterIdentifier,
                                                                                             indexPath));
  // The counts date from the last setupAssets call and do not follow the selection.
  if (footer) footer->setNumberOfPhotos_numberOfVideos_numberOfOthers(numberOfPhotos_, numberOfVideos_, numberOfOthers_);
  return footer;
}
