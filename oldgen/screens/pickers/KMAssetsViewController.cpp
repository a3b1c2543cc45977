/*
 * Supplies the base grid screen with the assets of one group. setupAssets walks the group, gathers
 * assets_ and the counts by type, and reloads the collection view at the null asset that ends the
 * walk. Cells, kindAt and finishPickingAssets_ use an item's number as its index into assets_, so
 * its order must match what the grid shows. The picker, reached through the navigation controller,
 * sets the selection limit and receives the picked assets.
 */
#include "oldgen/screens/pickers/KMAssetsViewController.h"

#include "common/views/PXDNavigationBar.h"
#include "common/helpers/PXDUtil.h"
#include "oldgen/screens/pickers/KMAssetsSupplementaryView.h"
#include "oldgen/screens/pickers/KMAssetsViewCell.h"
#include "oldgen/screens/pickers/openAssetsPickerController.h"
#include "oldgen/store/KMData.h"
#include "platform/uikit/NavigationBar.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"

namespace {

constexpr const char* kOldAssetsCellIdentifier = "AssetsViewCellIdentifier";
constexpr const char* kOldAssetsFooterIdentifier = "AssetsSupplementaryViewIdentifier";

std::string oldGridText(std::string_view key) { return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key); }
// The bar of a newly made navigation controller.
double oldGridStandardBarHeight() { return std::make_shared<ui::NavigationController>()->navigationBar()->frame().size.height; }

}  // namespace

std::shared_ptr<openAssetsPickerController> KMAssetsViewController::picker() const {
  return std::dynamic_pointer_cast<openAssetsPickerController>(navigationController());
}

std::string KMAssetsViewController::gridText(std::string_view key) const { return oldGridText(key); }

std::shared_ptr<NavigationBarCore> KMAssetsViewController::gridBar() const { return navigationBar_; }

double KMAssetsViewController::gridBarHeight() const { return oldGridStandardBarHeight(); }

void KMAssetsViewController::registerGridClasses(ui::CollectionView& grid) {
  // Registration has to come before the first dequeue, and with the same identifiers the two
  // dequeuing methods below use.
  grid.registerClass_forCellWithReuseIdentifier<KMAssetsViewCell>(kOldAssetsCellIdentifier);
  grid.registerClass_forSupplementaryViewOfKind_withReuseIdentifier<KMAssetsSupplementaryView>(
      ui::UICollectionElementKindSectionFooter, kOldAssetsFooterIdentifier);
}

void KMAssetsViewController::setupButtons() {
  // The navigation controller's own bar is hidden because the screen adds a bar of its own.
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true);
  // showTitle and addGridButtons work on this bar, so it has to be made before either is called.
  navigationBar_ = KMNavigationBar::initWithWidth(ui::Screen::mainScreen().bounds().size.width);
  view()->addSubview(navigationBar_);
  addGridButtons(*navigationBar_);
}

void KMAssetsViewController::showTitle(const std::string& text) {
  navigationBar_->setTitleView(KMUtil::customLabel_inNavigationBar(text, picker() ? picker()->navigationBar() : nullptr));
}

void KMAssetsViewController::showAlbumName() {
  showTitle(assetsGroup_ ? assetsGroup_->valueForProperty(ph::kAssetsGroupPropertyName).stringValue() : std::string());
}

// The index is not checked here and must be below itemCount(). A type that is neither photo nor
// video becomes Other, the same split setupAssets counts by.
assetspicker::AssetKind KMAssetsViewController::kindAt(std::size_t index) const {
  const std::string type = assets_[index]->valueForProperty(ph::kAssetPropertyType).stringValue();
  return type == ph::kAssetTypePhoto   ? assetspicker::AssetKind::Photo
         : type == ph::kAssetTypeVideo ? assetspicker::AssetKind::Video
                                       : assetspicker::AssetKind::Other;
}

std::int64_t KMAssetsViewController::maximumNumberOfSelection() const {
  auto owner = picker();
  // Without a picker there is no practical limit.
  return owner ? owner->maximumNumberOfSelection() : INT64_MAX;
}

void KMAssetsViewController::setupAssets() {
  // Counts and assets are reset before the group is checked, so a null group leaves an empty list
  // rather than the previous one.
  numberOfPhotos_ = numberOfVideos_ = numberOfOthers_ = 0;
  setTitleWithSelectedIndexPaths({});
  assets_.clear();
  if (!assetsGroup_) return;
  std::weak_ptr<KMAssetsViewController> weak = sharedAs<KMAssetsViewController>();
  assetsGroup_->enumerateAssetsUsingBlock([weak](ph::LibraryAssetPtr asset, std::size_t, bool*) {
    auto grid = weak.lock();
    if (!grid) return;
    // A null asset marks the end of the group, so the grid reloads once, not per asset. The scroll
    // follows the reload because the collection view must know the items first; an empty group has
    // no last item and skips both.
    if (!asset) {
      if (grid->assets_.empty()) return;
      grid->collectionView_->reloadData();
      grid->scrollToLastItem(true);
      return;
    }
    grid->assets_.push_back(asset);
    // For 5 photos, 2 videos and 1 asset of another type, assets_ holds 8 while the counts are 5,
    // 2 and 1; the footer is given only the 5 and the 2.
    const std::string type = asset->valueForProperty(ph::kAssetPropertyType).stringValue();
    if (type == ph::kAssetTypePhoto)
      ++grid->numberOfPhotos_;
    else if (type == ph::kAssetTypeVideo)
      ++grid->numberOfVideos_;
    else
      ++grid->numberOfOthers_;
  });
}

void KMAssetsViewController::viewDidLayoutSubviews() {
  ui::ViewController::viewDidLayoutSubviews();
  if (!shouldScrollToBottom_) return;
  // Cleared on the first pass, so later layouts, such as after a rotation, do not pull the user
  // back to the end.
  shouldScrollToBottom_ = false;
  if (collectionView_->numberOfItemsInSection(0) > 0) scrollToLastItem(false);
}

void KMAssetsViewController::finishPickingAssets_() {
  if (buttomView_) buttomView_->removeFromSuperview();
  std::vector<ph::LibraryAssetPtr> picked;
  // Selected items 0 and 2 give assets_[0] and assets_[2], in the order the collection view
  // returns them. An index past the end is skipped, and an empty selection still reaches the
  // picker as an empty list.
  for (const ui::IndexPath& p : collectionView_->indexPathsForSelectedItems()) {
    const auto index = static_cast<std::size_t>(p.item());
    if (index < assets_.size()) picked.push_back(assets_[index]);
  }
  if (auto owner = picker()) owner->finishPickingAssets(picked);
}

std::shared_ptr<ui::CollectionViewCell> KMAssetsViewController::collectionView_cellForItemAtIndexPath(
    ui::CollectionView& collectionView, const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<KMAssetsViewCell>(
      collectionView.dequeueReusableCellWithReuseIdentifier_forIndexPath(kOldAssetsCellIdentifier, indexPath));
  // at() throws for an item past the end instead of reading beyond the list.
  cell->bind(assets_.at(static_cast<std::size_t>(indexPath.item())));
  return cell;
}

std::shared_ptr<ui::CollectionReusableView> KMAssetsViewController::collectionView_viewForSupplementaryElementOfKind_atIndexPath(
    ui::CollectionView& collectionView, const std::string& kind, const ui::IndexPath& indexPath) {
  auto footer = std::dynamic_pointer_cast<KMAssetsSupplementaryView>(
      collectionView.dequeueReusableSupplementaryViewOfKind_withReuseIdentifier_forIndexPath(
          kind, kOldAssetsFooterIdentifier, indexPath));
  if (footer) footer->setNumberOfPhotos_numberOfVideos(numberOfPhotos_, numberOfVideos_);
  return footer;
}
