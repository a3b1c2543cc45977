#include "oldgen/screens/pickers/KMAssetsViewController.h"

#include "common/PXDNavigationBar.h"
#include "common/PXDUtil.h"
#include "common/PXUtility.h"
#include "common/ScreenPicturesAndColours.h"
#include "common/transfer/AssetsPickerGrid.h"
#include "oldgen/screens/pickers/KMAssetsSupplementaryView.h"
#include "oldgen/screens/pickers/KMAssetsViewCell.h"
#include "oldgen/screens/pickers/openAssetsPickerController.h"
#include "oldgen/store/KMData.h"
#include "platform/uikit/NavigationBar.h"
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

void KMAssetsViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  setupButtons();
  view()->setBackgroundColor(ui::Color(1, 1, 1, 1));

  collectionView_ = assetspicker::makeGridView(oldGridStandardBarHeight());
  auto self = sharedAs<KMAssetsViewController>();
  collectionView_->setDelegate(std::static_pointer_cast<ui::CollectionViewDelegate>(self));
  collectionView_->setDataSource(std::static_pointer_cast<ui::CollectionViewDataSource>(self));
  view()->addSubview(collectionView_);
  collectionView_->registerClass_forCellWithReuseIdentifier<KMAssetsViewCell>(kOldAssetsCellIdentifier);
  collectionView_->registerClass_forSupplementaryViewOfKind_withReuseIdentifier<KMAssetsSupplementaryView>(
      ui::UICollectionElementKindSectionFooter, kOldAssetsFooterIdentifier);

  setEdgesForExtendedLayout(ui::RectEdge::None);
  setPreferredContentSize({320, 480});
  setupViews();
  setToolBar();
  collectionView_->setContentInset({0, 0, 60, 0});
  shouldScrollToBottom_ = true;
}

void KMAssetsViewController::setupButtons() {
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true);
  navigationBar_ = KMNavigationBar::initWithWidth(ui::Screen::mainScreen().bounds().size.width);
  view()->addSubview(navigationBar_);
  auto self = sharedAs<KMAssetsViewController>();
  auto back = PXUtility::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      std::nullopt, imageNamedForScreenScale("back"), true, self, &KMAssetsViewController::backOriginalController_, 0,
      "backOriginalController:");
  selectAllButton_ = PXUtility::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      oldGridText("全选"), nullptr, false, self, &KMAssetsViewController::chooseAll, 0, "chooseAll");
  selectNotAllButton_ = PXUtility::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      oldGridText("全不选"), nullptr, false, self, &KMAssetsViewController::chooseAll, 0, "chooseAll");
  navigationBar_->setLeftBarButtonItems({back});
  navigationBar_->setRightBarButtonItems({selectAllButton_});
}

void KMAssetsViewController::setupViews() { collectionView_->setBackgroundColor(ui::Color(1, 1, 1, 1)); }

void KMAssetsViewController::setToolBar() {
  auto foot = assetspicker::makeUploadStrip(view()->bounds(), oldGridText("上传"));
  buttomView_ = foot.strip;
  uploadBtn_ = foot.button;
  uploadBtn_->addTarget_action_forControlEvents(sharedAs<KMAssetsViewController>(),
                                                &KMAssetsViewController::finishPickingAssets_,
                                                ui::ControlEvents::TouchUpInside, "finishPickingAssets:");
  view()->addSubview(buttomView_);
}

void KMAssetsViewController::showTitle(const std::string& text) {
  navigationBar_->setTitleView(KMUtil::customLabel_inNavigationBar(text, picker() ? picker()->navigationBar() : nullptr));
}

void KMAssetsViewController::showGroupName() {
  showTitle(assetsGroup_ ? assetsGroup_->valueForProperty(ph::kAssetsGroupPropertyName).stringValue() : std::string());
}

void KMAssetsViewController::setupAssets() {
  numberOfPhotos_ = numberOfVideos_ = numberOfOthers_ = 0;
  setTitleWithSelectedIndexPaths({});
  assets_.clear();
  if (!assetsGroup_) return;
  std::weak_ptr<KMAssetsViewController> weak = sharedAs<KMAssetsViewController>();
  assetsGroup_->enumerateAssetsUsingBlock([weak](ph::LibraryAssetPtr asset, std::size_t, bool*) {
    auto grid = weak.lock();
    if (!grid) return;
    if (!asset) {
      if (grid->assets_.empty()) return;
      grid->collectionView_->reloadData();
      grid->scrollToLastItem(true);
      return;
    }
    grid->assets_.push_back(asset);
    const std::string type = asset->valueForProperty(ph::kAssetPropertyType).stringValue();
    if (type == ph::kAssetTypePhoto)
      ++grid->numberOfPhotos_;
    else if (type == ph::kAssetTypeVideo)
      ++grid->numberOfVideos_;
    else
      ++grid->numberOfOthers_;
  });
}

void KMAssetsViewController::scrollToLastItem(bool animated) {
  if (assets_.empty()) return;
  collectionView_->scrollToItemAtIndexPath_atScrollPosition_animated(
      ui::IndexPath::indexPathForItem_inSection(static_cast<std::int64_t>(assets_.size()) - 1, 0),
      ui::CollectionViewScrollPosition::Top, animated);
}

void KMAssetsViewController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  setupAssets();
}

void KMAssetsViewController::viewDidLayoutSubviews() {
  ui::ViewController::viewDidLayoutSubviews();
  if (!shouldScrollToBottom_) return;
  shouldScrollToBottom_ = false;
  if (collectionView_->numberOfItemsInSection(0) > 0) scrollToLastItem(false);
}

void KMAssetsViewController::viewWillDisappear(bool animated) {
  ui::ViewController::viewWillDisappear(animated);
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false);
}

void KMAssetsViewController::viewDidDisappear(bool animated) {
  ui::ViewController::viewDidDisappear(animated);
  if (buttomView_) buttomView_->removeFromSuperview();
}

void KMAssetsViewController::backOriginalController_() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void KMAssetsViewController::chooseAll() {
  collectionView_->reloadData();
  assetspicker::selectEveryItem(*collectionView_, static_cast<std::int64_t>(assets_.size()), alreadyChooseAll_);
  setTitleWithSelectedIndexPaths(collectionView_->indexPathsForSelectedItems());
}

void KMAssetsViewController::setTitleWithSelectedIndexPaths(const std::vector<ui::IndexPath>& indexPaths) {
  std::vector<assetspicker::AssetKind> kinds;
  for (const ui::IndexPath& p : indexPaths) {
    const auto index = static_cast<std::size_t>(p.item());
    if (index >= assets_.size()) continue;
    const std::string type = assets_[index]->valueForProperty(ph::kAssetPropertyType).stringValue();
    kinds.push_back(type == ph::kAssetTypePhoto   ? assetspicker::AssetKind::Photo
                    : type == ph::kAssetTypeVideo ? assetspicker::AssetKind::Video
                                                  : assetspicker::AssetKind::Other);
  }
  alreadyChooseAll_ = assetspicker::showSelection(
      {navigationBar_, selectAllButton_, selectNotAllButton_, uploadBtn_}, kinds, indexPaths.size(),
      {numberOfPhotos_, numberOfVideos_, numberOfOthers_}, [](std::string_view key) { return oldGridText(key); },
      [this](const std::optional<std::string>& title) {
        if (title)
          showTitle(*title);
        else
          showGroupName();
      });
}

void KMAssetsViewController::finishPickingAssets_() {
  if (buttomView_) buttomView_->removeFromSuperview();
  std::vector<ph::LibraryAssetPtr> picked;
  for (const ui::IndexPath& p : collectionView_->indexPathsForSelectedItems()) {
    const auto index = static_cast<std::size_t>(p.item());
    if (index < assets_.size()) picked.push_back(assets_[index]);
  }
  if (auto owner = picker()) owner->finishPickingAssets(picked);
}

std::int64_t KMAssetsViewController::collectionView_numberOfItemsInSection(ui::CollectionView&, std::int64_t) {
  return static_cast<std::int64_t>(assets_.size());
}

std::shared_ptr<ui::CollectionViewCell> KMAssetsViewController::collectionView_cellForItemAtIndexPath(
    ui::CollectionView& collectionView, const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<KMAssetsViewCell>(
      collectionView.dequeueReusableCellWithReuseIdentifier_forIndexPath(kOldAssetsCellIdentifier, indexPath));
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

bool KMAssetsViewController::collectionView_shouldSelectItemAtIndexPath(ui::CollectionView& collectionView,
                                                                        const ui::IndexPath&) {
  auto owner = picker();
  return assetspicker::maySelectAnother(collectionView.indexPathsForSelectedItems().size(),
                                        owner ? owner->maximumNumberOfSelection() : INT64_MAX);
}

void KMAssetsViewController::collectionView_didSelectItemAtIndexPath(ui::CollectionView& collectionView,
                                                                     const ui::IndexPath&) {
  setTitleWithSelectedIndexPaths(collectionView.indexPathsForSelectedItems());
}

void KMAssetsViewController::collectionView_didDeselectItemAtIndexPath(ui::CollectionView& collectionView,
                                                                       const ui::IndexPath&) {
  setTitleWithSelectedIndexPaths(collectionView.indexPathsForSelectedItems());
}
